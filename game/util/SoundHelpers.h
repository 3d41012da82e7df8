#pragma once
// Background music and sound effects that honour the game's two volume levels.
// Sound on means music 0.5 and effects 1.0; off means both 0. A volume below 0.1
// (compared in double precision) is silent. The state lives for the process only;
// the persistent switch is the progress record's sfx_switch.

// Returned by PlayEffect when effects are silent.
constexpr unsigned kNoEffect = 0xFFFFFFFFu;

float GetSfxVol();
float GetMusVol();
void SetSfxVol(float volume);
void SetMusVol(float volume);
void PlayMusic(const char* file, bool loop);
void ResumeMusic();
void StopMusic();
unsigned PlayEffect(const char* file);

// Back to the state at library load (effects 1.0, music 0.5, no current music); for tests.
void ResetSoundState();
