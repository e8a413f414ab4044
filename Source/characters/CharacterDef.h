#pragma once

#include "characters/AnimationSet.h"

#include <cstdint>
#include <string>

// 0 coconut, 1 kiwi, 2 cherry, 3 carrot, 4 banana, 5 pineapple, 6 hotdog,
// 7 cheddarchunk, 8 meatball, 9 hamshank, 10 steak, 11 cheesewedge,
// 12 gorgonzola, 13 babycheese. Types 0..5 are heroes, 6..13 enemies.
using CharacterType = int32_t;
constexpr int32_t kCharacterTypeCount = 14;
constexpr int32_t kFirstEnemyType = 6;
constexpr int32_t kCharacterDefCount = 50;

// The type's name, also the stem of its definition and animation files;
// empty for any number that is not a character type.
const char* CharacterTypeName(int32_t type);

// The per-type definition: values from "Characters/character_<name>.xml",
// the power constants and the type's animations.
class CharacterDef
{
public:
    // Sets the power constants of a type (nothing for other numbers).
    void SetPowerConstants(int32_t type);

    std::string name;
    int32_t mDefinitionLoaded = 0;
    // The file was there but could not be parsed: it is not read again and
    // the type takes no part in the game.
    int32_t mDefinitionDamaged = 0;
    int32_t mAllAnimationsLoaded = 0;
    AnimationSet mAnimationSet;

    float mWeight = 0.0f;
    float mHeight = 0.0f;
    float mSpeed = 0.0f;
    float mJump = 0.0f;
    float mJumpAir = 0.0f;
    float mTurn = 0.0f;
    float mRopeMass = 0.0f;
    float mRopeForce = 0.0f;
    float mMaxSpeed = 0.0f;
    float mStrength = 0.0f;
    float mDefense = 0.0f;
    float mRunAnimSpeed = 0.0f;

    float mPowerInterval = 0.0f; // seconds between shots or attacks
    float mAimSpeed = 0.0f;
    float mAimAccel = 0.0f;
    float mAimRange = 0.0f;
    float mPowerRadius = 0.0f;
    float mPowerDrain = 0.0f;    // magic per second while a power runs
};

extern CharacterDef gCharacterDefs[kCharacterDefCount];

// Loads a type's definition file, mesh and stand clip once, and with
// loadAllAnimations every other clip too. Returns the type, or -1 (with a
// log line) for a number that is not a character type, or (logged once,
// naming the file) for a definition file that cannot be parsed. A definition
// file that cannot be read throws "Failed to load charecter".
int32_t LoadCharacterDefinitions(int32_t type, int32_t loadAllAnimations);

// Reads the child elements of a definition document into def; false when
// the text is not a well-formed XML document. A value that is not a number
// keeps the member's value and one outside its range takes the nearest
// bound, each logged with the file's name.
bool ParseCharacterDefinition(const std::string& text, CharacterDef& def,
                              const std::string& file = "character definition");
