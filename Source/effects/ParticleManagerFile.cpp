// The behaviours file "FX/particle_behaviors.xml": one "emitter" element per
// behaviour id, in id order, with the 45 fields as attributes.

#include "effects/ParticleManager.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Loads the particle behaviour records from XML and saves them back. Both directions walk the name
// table below and the float array from Fields() with one shared index, so a name and its float are
// tied by position alone. An emitter element has no id attribute that is read: its place among the
// emitter elements decides which mBehaviors record it fills, and SaveBehaviors writes the records
// in that same order. A file that cannot be read stops the load with a throw, while one that
// cannot be parsed leaves the records as they are.
const char* const kParticleBehaviorsFile = "FX/particle_behaviors.xml";

// Entry f names Fields()[f], so this order must match the order of the floats; a swap would load
// values into the wrong fields without an error. The spellings are the attribute names in the
// file: correcting one here makes existing files read 0 for that field.
const char* const kParticleBehaviorNames[ParticleBehavior::kFieldCount] = {
    "mOffsetRandom.x",     "mOffsetRandom.y",      "mOffsetRandom.z",      "mOffsetRandom.w",
    "mVelocityRandom.x",   "mVelocityRandom.y",    "mVelocityRandom.z",    "mVelocityRandom.w",
    "mStartColor.x",       "mStartColor.y",        "mStartColor.z",        "mStartColor.w",
    "mColorChange.x",      "mColorChange.y",       "mColorChange.z",       "mColorChange.w",
    "mStartColorRandom",   "mColorChangeRandom",   "mStartSize",           "mStartSizeRandom",
    "mScale",              "mScaleRandom",         "mAccelleration",       "mAccellerationRandom",
    "mGravity",            "mGravityRandom",       "mStartRotation",       "mStartRotationRandom",
    "mRotationSpeed",      "mRotationSpeedRandom", "mRotationSlow",        "mRotationSlowRandom",
    "mTextureCount",       "mTextureSpeedorFrame", "mTextureWidth",        "mTextureY",
    "mMorphTexture",       "mOutlineEffect",       "mRefract",             "mNormalMap",
    "mRandomFrame",        "mCollideable",         "mForce",               "mDirectional",
    "mDamage",
};

void ParticleManager::LoadBehaviors()
{
    std::string text;
    try
    {
        text = FileSystem::Instance()->ReadWholeFile(kParticleBehaviorsFile, true);
    }
    catch (const char*)
    {
        // Throws a string literal, so a caller has to catch const char* to handle it.
        throw "Failed to load particle_materials: FX/particle_behaviors.xml cannot be read";
    }
    tinyxml2::XMLDocument document;
    // The second test covers text that parses but has no element, such as a lone comment; root
    // below would be null.
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || document.FirstChildElement() == nullptr)
    {
        // A damaged file costs the effects their looks, not the game: every
        // behaviour keeps its default record and the start goes on.
        Log(1, "FX/particle_behaviors.xml cannot be parsed; every particle behaviour keeps its default values");
        return;
    }
    // The root's own name is not examined; only "emitter" children count.
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    // Counts emitter elements only, so other elements use up no id. Removing an emitter from the
    // middle of the file moves each later one down an id. Records past the last emitter are not
    // touched.
    int32_t id = 0;
    for (const tinyxml2::XMLElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        if (std::strcmp(element->Value(), "emitter") != 0)
        {
            continue;
        }
        if (id >= kBehaviorCount)
        {
            Log(1, "FX/particle_behaviors.xml holds more than 200 emitter elements; the rest are left out");
            break;
        }
        ReadBehavior(element, mBehaviors[id]);
        ++id;
    }
}

void ParticleManager::ReadBehavior(const tinyxml2::XMLElement* element, ParticleBehavior& behavior)
{
    float* fields = behavior.Fields();
    for (int32_t f = 0; f < ParticleBehavior::kFieldCount; ++f)
    {
        const char* text = element->Attribute(kParticleBehaviorNames[f]);
        // A missing attribute gives 0, not the record's default, and so does text that atof cannot
        // read as a number. Words such as "nan" or "inf" do convert, which is why the result is
        // tested next.
        const float value = text != nullptr ? static_cast<float>(std::atof(text)) : 0.0f;
        if (!std::isfinite(value))
        {
            Log(1, "FX/particle_behaviors.xml: a value that is not a finite number reads as 0");
            fields[f] = 0.0f;
            continue;
        }
        fields[f] = value;
    }
}

void ParticleManager::WriteBehavior(tinyxml2::XMLElement* element, const ParticleBehavior& behavior)
{
    const float* fields = behavior.Fields();
    for (int32_t f = 0; f < ParticleBehavior::kFieldCount; ++f)
    {
        char value[64];
        // Six decimals are kept, so 0.0000001 is saved as 0.000000. The largest float takes 39
        // digits before the point, 47 characters with sign and decimals, which fits the buffer.
        std::snprintf(value, sizeof(value), "%f", static_cast<double>(fields[f]));
        element->SetAttribute(kParticleBehaviorNames[f], value);
    }
}

bool ParticleManager::SaveBehaviors()
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("emitters");
    document.InsertEndChild(root);
    for (int32_t id = 0; id < kBehaviorCount; ++id)
    {
        tinyxml2::XMLElement* element = document.NewElement("emitter");
        WriteBehavior(element, mBehaviors[id]);
        root->InsertEndChild(element);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    const std::string path = FileSystem::Instance()->GetAssetsPath() + kParticleBehaviorsFile;
    // CStrSize counts the terminating null, which must not end up in the file.
    if (!WriteFileReplacing(path, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)))
    {
        LogString(1, "Failed to save " + path);
        return false;
    }
    return true;
}
