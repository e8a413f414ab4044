#pragma once

// Shared by the character definition's fuzz target and the corpus replay:
// the bytes are read as "Characters/character_fuzz.xml" into a fresh
// definition. Whatever the bytes, every value the definition ends with is
// finite, a jump included once scaled to the gravity.

#include "characters/CharacterDef.h"
#include "core/tables/Globals.h"

#include <cmath>
#include <cstdint>
#include <string>

struct CharacterDefOutcome
{
    // The text was a well-formed document.
    bool mParsed = false;
    float mWeight = 0.0f;
    float mHeight = 0.0f;
    float mSpeed = 0.0f;
    float mJump = 0.0f;
    float mJumpAir = 0.0f;
    float mMaxSpeed = 0.0f;
    float mRunAnimSpeed = 0.0f;
    std::string mName;
};

constexpr char kFuzzCharacterFile[] = "Characters/character_fuzz.xml";

inline CharacterDefOutcome RunCharacterDefInput(const uint8_t* data, size_t size)
{
    CharacterDef def;
    CharacterDefOutcome outcome;
    // The gravity the start-up sets before it reads the definitions: the
    // jump is scaled by it.
    const float savedGravity = gGravity;
    gGravity = 53.0f;
    outcome.mParsed =
        ParseCharacterDefinition(std::string(reinterpret_cast<const char*>(data), size), def, kFuzzCharacterFile);
    gGravity = savedGravity;
    const float values[] = {def.mWeight,   def.mHeight,   def.mSpeed,    def.mJump,
                            def.mJumpAir,  def.mTurn,     def.mRopeMass, def.mRopeForce,
                            def.mMaxSpeed, def.mStrength, def.mDefense,  def.mRunAnimSpeed};
    for (float value : values)
    {
        if (!std::isfinite(value) || value < 0.0f)
        {
            __builtin_trap();
        }
    }
    outcome.mWeight = def.mWeight;
    outcome.mHeight = def.mHeight;
    outcome.mSpeed = def.mSpeed;
    outcome.mJump = def.mJump;
    outcome.mJumpAir = def.mJumpAir;
    outcome.mMaxSpeed = def.mMaxSpeed;
    outcome.mRunAnimSpeed = def.mRunAnimSpeed;
    outcome.mName = def.name;
    return outcome;
}
