#pragma once
// The random-source seam. Game code seeds the C library's rand() through seedRandom()
// with the value its own rule picks (the wall clock); a host that was asked for a fixed
// seed (the headless host's --seed) replaces that value, so a scripted run deals the
// same boards every time and another seed deals others. The n-th seeding after the
// seed was fixed uses seed + n, so successive deals still differ from each other.
namespace engine {

void seedRandom(unsigned ruleSeed);
void setFixedRandomSeed(unsigned seed);
void clearFixedRandomSeed();
bool hasFixedRandomSeed();

}  // namespace engine
