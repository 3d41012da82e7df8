// rand() and srand() as the desktop's C library (glibc) defines them, in place of the
// browser C library's own: the game deals its boards from rand() after seeding it, and
// a replay or a fixed seed must deal the same board in the browser as on the desktop
// and the headless host. The additive generator of glibc's random(): 34 words seeded by
// a multiplicative step, 310 outputs dropped, then r[i] = r[i-3] + r[i-31], giving the
// top 31 bits. Defining both here keeps the library's rand.o out of the link.
#include <cstdint>
#include <cstdlib>

namespace {

std::uint32_t state[34];
int front = 0;  // the position of r[i-3] in the ring of the last 34 words
bool seeded = false;

void seed(unsigned value) {
    std::int32_t word = value == 0 ? 1 : std::int32_t(value);
    state[0] = std::uint32_t(word);
    for (int i = 1; i < 31; ++i) {
        // 16807 * word % 2147483647 without overflow (Schrage's method), as glibc does it.
        const std::int32_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        state[i] = std::uint32_t(word);
    }
    for (int i = 31; i < 34; ++i) state[i] = state[i - 31];
    front = 0;
    seeded = true;
    for (int i = 0; i < 310; ++i) std::rand();
}

}  // namespace

extern "C" void srand(unsigned value) { seed(value); }

extern "C" int rand() {
    if (!seeded) seed(1);
    // The ring holds r[i-34] .. r[i-1]; front is r[i-34], so r[i-31] is front + 3 and
    // r[i-3] is front + 31. The new word takes the place of r[i-34].
    const std::uint32_t next = state[(front + 31) % 34] + state[(front + 3) % 34];
    state[front] = next;
    front = (front + 1) % 34;
    return int(next >> 1);
}
