#pragma once

#include <cstdint>
#include <string>

// The fixed table that gives every SoundId its file under "Audio/" and its
// loop flag. Ids 0..989 are chunks held in memory, 990..1007 streamed music;
// every id past that stays empty.
constexpr int32_t kSoundTableSize = 2000;     // valid ids 0..1999
constexpr int32_t kFirstMusicSoundId = 990;
constexpr int32_t kSoundTableFilled = 1008;   // ids 0..1007 name a file
constexpr int32_t kLoopingSoundCount = 47;

// The file of an id relative to "Audio/", e.g. "SFX/ACID_ENTER.wav"; empty
// for an id without a file. Built on first use, then never changed.
const std::string& SoundTableFileName(int32_t id);
// 1 for the ids that repeat until stopped.
int32_t SoundTableLoops(int32_t id);
// The looping ids, in rising order.
const int32_t* SoundTableLoopIds();
