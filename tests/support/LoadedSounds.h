#pragma once

class SoundManager;

// A sound manager with the mixer opened and the game's sound table loaded
// from the shipped assets, made once per test program: the dummy audio
// driver's channels run in real time, and loading the table is the slow part.
// Every call starts the caller from silence: every channel and the music
// halted, no record left, the loop bookkeeping and ambience cleared, the
// volume settings at their defaults. Tests ask what the game played through
// its records (CountRecords, NewestRecord) and the mixer.
SoundManager& LoadedSounds();
