#pragma once

#include <cstdint>

// A sound the character code chose and the factor its volume is scaled by.
struct SoundChoice
{
    int32_t mSoundId = -1; // -1: nothing
    float mFactor = 0.0f;
};

constexpr int32_t kVoiceEventCount = 19; // voice events 1..19

// The voice line of the event for the character type, picked with the
// game's generator (one draw for a cell of several lines, none for a single
// line or an empty cell); -1 when the type has no line for the event.
SoundChoice PickVoiceLine(int32_t type, int32_t event);

// The second landing sound by the impact-sound kind of the ground's material.
SoundChoice LandingImpactSound(float kind);
