#include "AssetWriter.h"

#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The character definition files, and for every type a small skinned mesh and
// its stand clip, so that each type loads with a body of its own size.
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

// Little-endian byte output in the layout of the animation files.
class BaiWriter
{
public:
    void Int(int32_t value) { Raw(&value, 4); }
    void Float(float value) { Raw(&value, 4); }
    void Name(const std::string& name)
    {
        Int(static_cast<int32_t>(name.size()));
        Raw(name.data(), name.size());
    }
    void Matrix(float tx, float ty, float tz)
    {
        // Translation in the fourth column, as the skeleton keeps it.
        const float m[16] = {1, 0, 0, tx, 0, 1, 0, ty, 0, 0, 1, tz, 0, 0, 0, 1};
        for (float f : m)
        {
            Float(f);
        }
    }
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    void Raw(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
    }
    std::vector<uint8_t> mBytes;
};

struct BoneSpot
{
    const char* name;
    float x, y;
};

std::vector<BoneSpot> Bones(const CharacterValues& v)
{
    return {{"Bip01", 0.0f, v.height * 0.5f},
            {"Bip01_R_Foot", v.size * 0.4f, 0.0f},
            {"Bip01_L_Foot", -v.size * 0.4f, 0.0f},
            {"Bip01_R_Hand", v.size * 0.9f, v.height * 0.55f},
            {"Bip01_L_Hand", -v.size * 0.9f, v.height * 0.55f}};
}

// A box as tall as the character and as wide as its body, bound to the root
// bone, with a root bone and four limb bones below it.
std::vector<uint8_t> MeshFile(const CharacterValues& v)
{
    BaiWriter out;
    const float w = v.size;
    const float h = v.height;
    const float d = v.size * 0.6f;
    out.Int(8);
    for (int i = 0; i < 8; ++i)
    {
        const float x = (i & 1) ? w : -w;
        const float y = (i & 2) ? h : 0.0f;
        const float z = (i & 4) ? d : -d;
        const float length = std::sqrt(x * x + (y - h * 0.5f) * (y - h * 0.5f) + z * z);
        out.Float(x);
        out.Float(y);
        out.Float(z);
        out.Float(x / length);
        out.Float((y - h * 0.5f) / length);
        out.Float(z / length);
        out.Float((i & 1) ? 1.0f : 0.0f);
        out.Float((i & 2) ? 0.0f : 1.0f);
    }
    const int32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                  {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    out.Int(12);
    for (const auto& face : faces)
    {
        for (int32_t index : face)
        {
            out.Int(index);
        }
    }
    const std::vector<BoneSpot> bones = Bones(v);
    out.Int(static_cast<int32_t>(bones.size()));
    for (size_t b = 0; b < bones.size(); ++b)
    {
        out.Matrix(-bones[b].x, -bones[b].y, 0.0f); // inverse bind: back to the bone's origin
        out.Name(bones[b].name);
        if (b == 0)
        {
            out.Int(8);
            for (int32_t i = 0; i < 8; ++i)
            {
                out.Int(i);
                out.Float(1.0f);
            }
        }
        else
        {
            out.Int(0);
        }
    }
    // Node tree: the scene root, the root bone, then the four limbs.
    out.Int(0);
    out.Int(0);
    out.Name("Scene_Root");
    out.Matrix(0.0f, 0.0f, 0.0f);
    out.Int(1);
    out.Int(0);
    out.Int(0);
    out.Name(bones[0].name);
    out.Matrix(bones[0].x, bones[0].y, 0.0f);
    out.Int(static_cast<int32_t>(bones.size() - 1));
    for (size_t b = 1; b < bones.size(); ++b)
    {
        out.Int(0);
        out.Int(0);
        out.Name(bones[b].name);
        out.Matrix(bones[b].x - bones[0].x, bones[b].y - bones[0].y, 0.0f);
        out.Int(0);
    }
    return out.Bytes();
}

// A one-second stand clip: every bone holds its rest place, with a slight
// breathing bob of the root.
std::vector<uint8_t> StandClip(const CharacterValues& v)
{
    BaiWriter out;
    const std::vector<BoneSpot> bones = Bones(v);
    out.Int(0);
    out.Float(1.0f);
    out.Int(static_cast<int32_t>(bones.size()));
    for (size_t b = 0; b < bones.size(); ++b)
    {
        const float x = b == 0 ? bones[b].x : bones[b].x - bones[0].x;
        const float y = b == 0 ? bones[b].y : bones[b].y - bones[0].y;
        out.Name(bones[b].name);
        out.Int(3);
        out.Int(2);
        out.Int(2);
        const float times[3] = {0.0f, 0.5f, 1.0f};
        for (float t : times)
        {
            out.Float(t);
            out.Float(x);
            out.Float(y + (b == 0 && t == 0.5f ? 0.05f * v.height : 0.0f));
            out.Float(0.0f);
        }
        for (float t : {0.0f, 1.0f})
        {
            out.Float(t);
            out.Float(1.0f);
            out.Float(0.0f);
            out.Float(0.0f);
            out.Float(0.0f);
        }
        for (float t : {0.0f, 1.0f})
        {
            out.Float(t);
            out.Float(1.0f);
            out.Float(1.0f);
            out.Float(1.0f);
        }
    }
    return out.Bytes();
}
} // namespace

ASSET_GENERATOR(CharacterAssets)
{
    for (int32_t type = 0; type < kCharacterTypeCount; ++type)
    {
        const std::string name = CharacterTypeName(type);
        const CharacterValues& values = kValues[type];
        writer.WriteText("Characters/character_" + name + ".xml", DefinitionXml(name.c_str(), values));

        const std::vector<uint8_t> mesh = MeshFile(values);
        writer.WriteBytes("Animations/" + name + "/" + name + "_mesh.bai", mesh.data(), mesh.size());
        if (type == 0)
        {
            // The mesh any type without its own falls back to.
            writer.WriteBytes("Animations/Coconut_mesh.bai", mesh.data(), mesh.size());
        }
        const std::vector<uint8_t> stand = StandClip(values);
        writer.WriteBytes("Animations/" + name + "/" + name + gAnimNames[0] + ".bai", stand.data(), stand.size());
    }
}
