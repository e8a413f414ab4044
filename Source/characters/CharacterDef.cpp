#include "characters/CharacterDef.h"

#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "world/Level.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <string>

CharacterDef gCharacterDefs[kCharacterDefCount];

static_assert(sizeof(Level::mLoadedTypes) / sizeof(int32_t) == kCharacterTypeCount,
              "the level keeps one loaded flag per character type");

namespace
{
const char* const kCharacterTypeNames[kCharacterTypeCount] = {
    "coconut", "kiwi", "cherry", "carrot", "banana", "pineapple", "hotdog",
    "cheddarchunk", "meatball", "hamshank", "steak", "cheesewedge", "gorgonzola", "babycheese",
};

struct PowerConstants
{
    float interval, aimSpeed, aimAccel, aimRange, radius, drain;
};

// Types 7..13 share the last row.
const PowerConstants kPowerConstants[8] = {
    {0.2f, 18.0f, 3.0f, 30.0f, 4.5f, 3.0f},  // coconut
    {0.01f, 60.0f, 0.3f, 10.0f, 4.0f, 8.0f}, // kiwi
    {0.2f, 50.0f, 0.3f, 10.0f, 4.0f, 5.0f},  // cherry
    {0.25f, 50.0f, 0.3f, 10.0f, 4.0f, 2.0f}, // carrot
    {0.2f, 50.0f, 0.3f, 10.0f, 4.0f, 5.0f},  // banana
    {0.2f, 7.0f, 0.3f, 28.0f, 3.5f, 40.0f},  // pineapple
    {1.8f, 7.0f, 0.3f, 10.0f, 4.0f, 0.0f},   // hotdog
    {1.0f, 50.0f, 0.3f, 10.0f, 4.0f, 0.0f},  // the other enemies
};

// What a definition value may hold: ten times past the shipped heroes and
// enemies either way, so that a value far outside it (a jump of 1e30 turns
// into infinity once scaled to the gravity) is taken as the nearest bound.
struct AttributeRange
{
    const char* name;
    float CharacterDef::*member;
    float low;
    float high;
};
const AttributeRange kAttributeRanges[] = {
    {"weight", &CharacterDef::mWeight, 0.05f, 50.0f},
    {"speed", &CharacterDef::mSpeed, 0.0f, 1000.0f},
    {"jump", &CharacterDef::mJump, 0.0f, 5000.0f},
    {"jump_air", &CharacterDef::mJumpAir, 0.0f, 500.0f},
    {"height", &CharacterDef::mHeight, 0.2f, 50.0f},
    {"max_speed", &CharacterDef::mMaxSpeed, 0.0f, 200.0f},
    {"turn", &CharacterDef::mTurn, 0.0f, 200.0f},
    {"rope_mass", &CharacterDef::mRopeMass, 0.0f, 20.0f},
    {"rope_force", &CharacterDef::mRopeForce, 0.0f, 1000.0f},
    {"strength", &CharacterDef::mStrength, 0.0f, 20.0f},
    {"defense", &CharacterDef::mDefense, 0.0f, 20.0f},
    {"runanimspeed", &CharacterDef::mRunAnimSpeed, 0.05f, 10.0f},
};

// Reads one float attribute when present; a value that is not a finite
// number is refused and the member keeps its value, one out of its range
// takes the nearest bound. Either is logged with the file and the value.
bool ReadAttribute(const tinyxml2::XMLElement* element, const AttributeRange& range, const std::string& file,
                   CharacterDef& def)
{
    float value = 0.0f;
    if (element->QueryFloatAttribute(range.name, &value) != tinyxml2::XML_SUCCESS)
    {
        return false;
    }
    if (!std::isfinite(value))
    {
        LogString(1, file + ": " + range.name + " " + element->Attribute(range.name) +
                         " is not a finite number; it keeps its value");
        return false;
    }
    if (value < range.low || value > range.high)
    {
        const float nearest = value < range.low ? range.low : range.high;
        LogString(1, file + ": " + range.name + " " + element->Attribute(range.name) + " is outside " +
                         std::to_string(range.low) + " to " + std::to_string(range.high) + "; taking " +
                         std::to_string(nearest));
        value = nearest;
    }
    def.*range.member = value;
    return true;
}

void ReadAttributes(const tinyxml2::XMLElement* element, const std::string& file, CharacterDef& def)
{
    for (const AttributeRange& range : kAttributeRanges)
    {
        const bool read = ReadAttribute(element, range, file, def);
        if (read && range.member == &CharacterDef::mJump)
        {
            // Jump strengths are tuned for a gravity of 45.
            def.mJump *= gGravity / 45.0f;
        }
        if (!read && range.member == &CharacterDef::mRunAnimSpeed && def.mRunAnimSpeed == 0.0f)
        {
            // Older files lack it; the run animations then play at their own speed.
            def.mRunAnimSpeed = 1.0f;
        }
    }
}
} // namespace

const char* CharacterTypeName(int32_t type)
{
    return type >= 0 && type < kCharacterTypeCount ? kCharacterTypeNames[type] : "";
}

void CharacterDef::SetPowerConstants(int32_t type)
{
    if (type < 0 || type >= kCharacterTypeCount)
    {
        return;
    }
    const PowerConstants& constants = kPowerConstants[type < 7 ? type : 7];
    mPowerInterval = constants.interval;
    mAimSpeed = constants.aimSpeed;
    mAimAccel = constants.aimAccel;
    mAimRange = constants.aimRange;
    mPowerRadius = constants.radius;
    if (type <= 5)
    {
        mPowerDrain = constants.drain;
    }
}

bool ParseCharacterDefinition(const std::string& text, CharacterDef& def, const std::string& file)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr)
    {
        return false;
    }
    for (const tinyxml2::XMLElement* child = document.RootElement()->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        const char* element = child->Name();
        if (std::strcmp(element, "name") == 0)
        {
            if (const char* name = child->Attribute("string"))
            {
                def.name = name;
            }
        }
        else if (std::strcmp(element, "attributes") == 0)
        {
            ReadAttributes(child, file, def);
        }
        // "mesh" and anything else are not used.
    }
    return true;
}

int32_t LoadCharacterDefinitions(int32_t type, int32_t loadAllAnimations)
{
    // Only the fourteen types have files; any other number would index past
    // the definitions the game uses.
    if (type < 0 || type >= kCharacterTypeCount)
    {
        LogString(1, "LoadCharacterDefinitions: no character type " + std::to_string(type));
        return -1;
    }
    CharacterDef& def = gCharacterDefs[type];
    const std::string name = kCharacterTypeNames[type];
    AnimationSet& animations = def.mAnimationSet;

    if (def.mDefinitionLoaded == 0)
    {
        def.SetPowerConstants(type);
        animations.Load(name + "/" + name + gAnimNames[0]);
        animations.mClipSlots.clear();
        animations.mClipSlots.push_back(0);
        def.mAllAnimationsLoaded = 0;
    }
    if (loadAllAnimations != 0 && def.mAllAnimationsLoaded == 0)
    {
        // A repeated start-up (or a second full load) must not grow the
        // table past one entry per AnimId.
        animations.mClipSlots.resize(1);
        for (int32_t id = 1; id < kAnimIdCount; ++id)
        {
            animations.mClipSlots.push_back(animations.AddAnimation(name + "/" + name + gAnimNames[id], id));
        }
        def.mAllAnimationsLoaded = 1;
    }
    if (def.mDefinitionLoaded == 1)
    {
        return type;
    }
    if (def.mDefinitionDamaged == 1)
    {
        return -1;
    }

    const std::string file = "Characters/character_" + name + ".xml";
    std::string text;
    try
    {
        text = FileSystem::Instance()->ReadWholeFile(file, true);
    }
    catch (const char*)
    {
        LogString(1, "cannot read " + file);
        throw "Failed to load charecter";
    }
    if (!ParseCharacterDefinition(text, def, file))
    {
        // A definition has no values to fall back on: the game goes on
        // without this character rather than not starting at all.
        LogString(1, file + " cannot be parsed; the game goes on without the " + name);
        def.mDefinitionDamaged = 1;
        return -1;
    }
    def.mDefinitionLoaded = 1;
    if (gLevel != nullptr)
    {
        gLevel->mLoadedTypes[type] = 1;
    }
    return type;
}
