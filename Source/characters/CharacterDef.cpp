#include "characters/CharacterDef.h"

#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "world/Level.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>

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

// Reads one float attribute when present; a value that is not a finite
// number is refused and the member keeps its value.
bool ReadAttribute(const tinyxml2::XMLElement* element, const char* attribute, float& member)
{
    float value = 0.0f;
    if (element->QueryFloatAttribute(attribute, &value) != tinyxml2::XML_SUCCESS)
    {
        return false;
    }
    if (!std::isfinite(value))
    {
        LogString(1, std::string("character definition: bad value for ") + attribute);
        return false;
    }
    member = value;
    return true;
}

void ReadAttributes(const tinyxml2::XMLElement* element, CharacterDef& def)
{
    ReadAttribute(element, "weight", def.mWeight);
    ReadAttribute(element, "speed", def.mSpeed);
    if (ReadAttribute(element, "jump", def.mJump))
    {
        // Jump strengths are tuned for a gravity of 45.
        def.mJump *= gGravity / 45.0f;
    }
    ReadAttribute(element, "jump_air", def.mJumpAir);
    ReadAttribute(element, "height", def.mHeight);
    ReadAttribute(element, "max_speed", def.mMaxSpeed);
    ReadAttribute(element, "turn", def.mTurn);
    ReadAttribute(element, "rope_mass", def.mRopeMass);
    ReadAttribute(element, "rope_force", def.mRopeForce);
    ReadAttribute(element, "strength", def.mStrength);
    ReadAttribute(element, "defense", def.mDefense);
    if (!ReadAttribute(element, "runanimspeed", def.mRunAnimSpeed) && def.mRunAnimSpeed == 0.0f)
    {
        // Older files lack it; the run animations then play at their own speed.
        def.mRunAnimSpeed = 1.0f;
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

bool ParseCharacterDefinition(const std::string& text, CharacterDef& def)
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
            ReadAttributes(child, def);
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
    if (!ParseCharacterDefinition(text, def))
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
