#include "AssetWriter.h"
#include "CharacterSkin.h"

#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The character definition files, and for every type its skinned mesh, its
// clips and its large picture, so that each type loads with a body of its own
// size and look.
namespace
{
struct CharacterValues
{
    float weight;
    float height;
    float speed;
    float maxSpeed;
    float jumpSpeed; // the take-off speed the jump should give
    float jumpAir;
    float turn;
    float ropeMass;
    float ropeForce;
    float strength;
    float defense;
    float runAnimSpeed;
    float size;      // half the width of the stand-in mesh
};

// Heroes are light and quick, enemies heavier and slower; the heights follow
// the bodies the characters are built with.
const CharacterValues kValues[kCharacterTypeCount] = {
    {1.4f, 4.0f, 55.0f, 12.0f, 24.0f, 18.0f, 10.0f, 0.6f, 45.0f, 1.5f, 1.5f, 1.0f, 1.8f}, // coconut
    {0.8f, 3.0f, 70.0f, 15.0f, 25.0f, 25.0f, 14.0f, 0.4f, 40.0f, 1.0f, 0.8f, 1.1f, 1.1f}, // kiwi
    {0.7f, 2.0f, 65.0f, 14.0f, 25.0f, 22.0f, 14.0f, 0.4f, 40.0f, 1.0f, 0.8f, 1.2f, 0.9f}, // cherry
    {1.0f, 4.2f, 60.0f, 13.0f, 24.0f, 20.0f, 12.0f, 0.5f, 45.0f, 1.2f, 1.0f, 1.0f, 0.9f}, // carrot
    {1.0f, 3.0f, 65.0f, 14.0f, 24.0f, 20.0f, 12.0f, 0.5f, 45.0f, 1.1f, 1.0f, 1.0f, 1.0f}, // banana
    {1.6f, 4.5f, 50.0f, 11.0f, 22.0f, 16.0f, 10.0f, 0.7f, 50.0f, 1.6f, 1.6f, 0.9f, 1.8f}, // pineapple
    {2.0f, 4.5f, 40.0f, 9.0f, 18.0f, 12.0f, 8.0f, 0.8f, 50.0f, 1.3f, 1.2f, 0.9f, 2.5f},  // hotdog
    {1.8f, 4.5f, 40.0f, 9.0f, 18.0f, 12.0f, 8.0f, 0.8f, 50.0f, 1.3f, 1.2f, 0.9f, 1.8f},  // cheddarchunk
    {1.2f, 3.5f, 50.0f, 11.0f, 22.0f, 16.0f, 10.0f, 0.6f, 45.0f, 1.1f, 1.0f, 1.0f, 1.4f}, // meatball
    {2.0f, 3.8f, 38.0f, 8.5f, 18.0f, 12.0f, 8.0f, 0.8f, 50.0f, 1.4f, 1.4f, 0.9f, 2.0f},  // hamshank
    {3.0f, 6.5f, 32.0f, 7.5f, 16.0f, 10.0f, 6.0f, 1.0f, 60.0f, 1.8f, 2.0f, 0.8f, 3.0f},  // steak
    {1.2f, 4.2f, 50.0f, 11.0f, 23.0f, 16.0f, 10.0f, 0.6f, 45.0f, 1.1f, 1.0f, 1.0f, 1.5f}, // cheesewedge
    {1.5f, 3.5f, 42.0f, 9.5f, 19.0f, 14.0f, 9.0f, 0.7f, 45.0f, 1.2f, 1.2f, 0.9f, 1.8f},  // gorgonzola
    {0.8f, 2.5f, 55.0f, 12.0f, 20.0f, 16.0f, 12.0f, 0.4f, 40.0f, 0.9f, 0.8f, 1.1f, 1.2f}, // babycheese
};

// A kick of 5 x jump for one 1/60 s step gives the take-off speed jump x 12 /
// mass; files hold the value for a gravity of 45, which loading rescales.
float JumpFor(const CharacterValues& v)
{
    return std::round(v.jumpSpeed * v.weight * 12.0f * 45.0f / 53.0f);
}

std::string DefinitionXml(const char* name, const CharacterValues& v)
{
    char attributes[1024];
    std::snprintf(attributes, sizeof(attributes),
                  "<attributes weight=\"%f\" speed=\"%f\" max_speed=\"%f\" jump=\"%f\" jump_air=\"%f\" "
                  "turn=\"%f\" height=\"%f\" rope_mass=\"%f\" rope_force=\"%f\" strength=\"%f\" "
                  "defense=\"%f\" runanimspeed=\"%f\"/>",
                  v.weight, v.speed, v.maxSpeed, JumpFor(v), v.jumpAir, v.turn, v.height, v.ropeMass,
                  v.ropeForce, v.strength, v.defense, v.runAnimSpeed);
    return std::string("<?xml version=\"1.0\" ?>\n<character>\n    <name string=\"") + name +
           "\" />\n    <mesh name=\"\" />\n    " + attributes + "\n</character>\n";
}

} // namespace

ASSET_GENERATOR(CharacterAssets)
{
    for (int32_t type = 0; type < kCharacterTypeCount; ++type)
    {
        const std::string name = CharacterTypeName(type);
        const CharacterValues& values = kValues[type];
        writer.WriteText("Characters/character_" + name + ".xml", DefinitionXml(name.c_str(), values));

        const CharacterSkin skin = MakeCharacterSkin(type, values.height, values.size);
        writer.WriteBytes("Animations/" + name + "/" + name + "_mesh.bai", skin.mMesh.data(), skin.mMesh.size());
        if (type == 0)
        {
            // The mesh any type without its own falls back to.
            writer.WriteBytes("Animations/Coconut_mesh.bai", skin.mMesh.data(), skin.mMesh.size());
        }
        for (size_t anim = 0; anim < skin.mClips.size(); ++anim)
        {
            const std::vector<uint8_t>& clip = skin.mClips[anim];
            if (!clip.empty())
            {
                writer.WriteBytes("Animations/" + name + "/" + name + gAnimNames[anim] + ".bai", clip.data(),
                                  clip.size());
            }
        }
        WriteCharacterPicture(writer, type);
    }
}
