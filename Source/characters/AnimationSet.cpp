#include "characters/AnimationSet.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"

#include <algorithm>
#include <cstring>

const std::string gAnimNames[kAnimIdCount] = {
    "_stand", "_run", "_runfast", "_sneak", "_dance", "_lookaround", "_stand2", "_victory", "_jumpstart",
    "_jumpup", "_jumpdown", "_jumpland", "_jumpstompdown", "_jumpstompland", "_jumpkickoff", "_pull", "_push",
    "_pickup", "_drop", "_hold", "_throw", "_runhold", "_underhangclimb", "_underhanghang", "_wallclimb",
    "_ledgehang", "_ledgeclimb", "_ropehang", "_ropeclimb", "_ropepull", "_slideclimb", "_slideforward",
    "_slidebackward", "_hitforward", "_hitbackward", "_change", "_portalin", "_portalout", "_specialstraight",
    "_specialup", "_specialdown", "_specialstarpower", "_specialstarpowerstand", "_specialfail", "_hotsurface",
    "_floating", "_swimtop", "_swimdive", "_swimtread", "_swimsplash", "_swimwade", "_flyhover", "_flyforward",
    "_flyturn", "_firestraight", "_fireup", "_firedown", "_look1", "_look2", "_idle1", "_idle2", "_idle3",
    "_idle4", "_drowning", "_rollstart", "_roll", "_punchjab", "_punchhook", "_punchquickhook",
    "_punchuppercut", "_punchstep", "_punchdash", "_flystand", "_flyrun", "_flyfirestraight", "_flyfireup",
    "_flyfiredown", "_flyjumpup", "_flyjumpdown", "_flyvictory",
    // 80..99 stay empty
};

namespace
{
// Little-endian reads that never run past the end of the data.
class ByteReader
{
public:
    explicit ByteReader(const std::string& data) : mData(data) {}

    bool Int(int32_t& value) { return Raw(&value, 4); }
    bool Float(float& value) { return Raw(&value, 4); }
    size_t Remaining() const { return mData.size() - mOffset; }
    bool Skip(size_t count)
    {
        if (mData.size() - mOffset < count)
        {
            return false;
        }
        mOffset += count;
        return true;
    }
    // A name of at most 63 bytes, ending at its first zero byte.
    bool Name(std::string& name)
    {
        int32_t length = 0;
        if (!Int(length) || length < 0 || length > kMaxBaiNameLength)
        {
            return false;
        }
        char buffer[kMaxBaiNameLength + 1] = {};
        if (!Raw(buffer, static_cast<size_t>(length)))
        {
            return false;
        }
        name = buffer;
        return true;
    }
    // A count that is not negative and whose records (each at least
    // recordSize bytes) fit in what is left.
    bool Count(int32_t& count, size_t recordSize)
    {
        return Int(count) && count >= 0 && static_cast<size_t>(count) <= (mData.size() - mOffset) / recordSize;
    }

private:
    bool Raw(void* target, size_t count)
    {
        if (mData.size() - mOffset < count)
        {
            return false;
        }
        // The files are little-endian, as is every machine the game runs on.
        std::memcpy(target, mData.data() + mOffset, count);
        mOffset += count;
        return true;
    }

    const std::string& mData;
    size_t mOffset = 0;
};

bool ReadKeys(ByteReader& reader, int32_t count, int32_t values, float* times, Vector4* keys)
{
    for (int32_t k = 0; k < count; ++k)
    {
        float v[4] = {};
        if (!reader.Float(times[k]))
        {
            return false;
        }
        for (int32_t i = 0; i < values; ++i)
        {
            if (!reader.Float(v[i]))
            {
                return false;
            }
        }
        keys[k] = {v[0], v[1], v[2], v[3]};
    }
    return true;
}

bool ParseClip(const std::string& data, AnimationClip& clip)
{
    ByteReader reader(data);
    int32_t unused = 0;
    int32_t channels = 0;
    if (!reader.Int(unused) || !reader.Float(clip.mDuration) || !reader.Int(channels) || channels < 0 ||
        channels > kMaxClipChannels)
    {
        return false;
    }
    for (int32_t c = 0; c < channels; ++c)
    {
        int32_t counts[3] = {};
        if (!reader.Name(clip.mChannelNames[c]) || !reader.Int(counts[0]) || !reader.Int(counts[1]) ||
            !reader.Int(counts[2]))
        {
            return false;
        }
        // The keys must fit in what is left of the file.
        if (counts[0] < 0 || counts[1] < 0 || counts[2] < 0 ||
            static_cast<uint64_t>(counts[0]) * 16 + static_cast<uint64_t>(counts[1]) * 20 +
                    static_cast<uint64_t>(counts[2]) * 16 >
                reader.Remaining())
        {
            return false;
        }
        clip.mChannelCount = c + 1;
        clip.mPositionKeyCount[c] = counts[0];
        clip.mRotationKeyCount[c] = counts[1];
        clip.mScaleKeyCount[c] = counts[2];
        const int32_t longest = std::max({counts[0], counts[1], counts[2], 1});
        clip.mKeyTimes[c] = new float[longest]();
        clip.mPositionKeys[c] = new Vector4[std::max(counts[0], 1)]();
        clip.mRotationKeys[c] = new Vector4[std::max(counts[1], 1)]();
        clip.mScaleKeys[c] = new Vector4[std::max(counts[2], 1)]();
        // Later key lists overwrite the times written by earlier ones.
        if (!ReadKeys(reader, counts[0], 3, clip.mKeyTimes[c], clip.mPositionKeys[c]) ||
            !ReadKeys(reader, counts[1], 4, clip.mKeyTimes[c], clip.mRotationKeys[c]) ||
            !ReadKeys(reader, counts[2], 3, clip.mKeyTimes[c], clip.mScaleKeys[c]))
        {
            return false;
        }
    }

    // Clips exported with a late first key start at 0.
    if (clip.mChannelCount > 0 && std::max({clip.mPositionKeyCount[0], clip.mRotationKeyCount[0],
                                            clip.mScaleKeyCount[0]}) > 0 && clip.mKeyTimes[0][0] > 0.0f)
    {
        const float start = clip.mKeyTimes[0][0];
        for (int32_t c = 0; c < clip.mChannelCount; ++c)
        {
            const int32_t longest =
                std::max({clip.mPositionKeyCount[c], clip.mRotationKeyCount[c], clip.mScaleKeyCount[c]});
            for (int32_t k = 0; k < longest; ++k)
            {
                clip.mKeyTimes[c][k] -= start;
            }
        }
        clip.mDuration -= start;
    }
    return true;
}

bool SkipNode(ByteReader& reader, int32_t depth)
{
    std::string name;
    int32_t children = 0;
    // A node record is at least 80 bytes; deeper than the bone limit allows
    // cannot be a real skeleton.
    if (depth > kMaxSkinnedBones * 4 || !reader.Skip(8) || !reader.Name(name) || !reader.Skip(64) ||
        !reader.Count(children, 80))
    {
        return false;
    }
    for (int32_t i = 0; i < children; ++i)
    {
        if (!SkipNode(reader, depth + 1))
        {
            return false;
        }
    }
    return true;
}

bool ParseMesh(const std::string& data, SkinnedMesh& mesh)
{
    ByteReader reader(data);
    int32_t vertices = 0;
    if (!reader.Count(vertices, 32))
    {
        return false;
    }
    mesh.mVertices.assign(static_cast<size_t>(vertices), SkinnedVertex{});
    for (SkinnedVertex& vertex : mesh.mVertices)
    {
        float* fields[8] = {&vertex.position[0], &vertex.position[1], &vertex.position[2], &vertex.normal[0],
                            &vertex.normal[1],   &vertex.normal[2],   &vertex.uv[0],       &vertex.uv[1]};
        for (float* field : fields)
        {
            if (!reader.Float(*field))
            {
                return false;
            }
        }
    }
    int32_t triangles = 0;
    if (!reader.Count(triangles, 12))
    {
        return false;
    }
    mesh.mIndices.resize(static_cast<size_t>(triangles) * 3);
    for (int32_t& index : mesh.mIndices)
    {
        if (!reader.Int(index) || index < 0 || index >= vertices)
        {
            return false;
        }
    }
    int32_t bones = 0;
    if (!reader.Int(bones) || bones < 0 || bones > kMaxSkinnedBones)
    {
        return false;
    }
    for (int32_t b = 0; b < bones; ++b)
    {
        std::string name;
        int32_t weights = 0;
        if (!reader.Skip(64) || !reader.Name(name) || !reader.Count(weights, 8))
        {
            return false;
        }
        for (int32_t w = 0; w < weights; ++w)
        {
            int32_t vertex = 0;
            float weight = 0.0f;
            if (!reader.Int(vertex) || !reader.Float(weight) || vertex < 0 || vertex >= vertices)
            {
                return false;
            }
            // The first slot whose bone number is 0.0 is free; a fifth weight is dropped.
            SkinnedVertex& target = mesh.mVertices[static_cast<size_t>(vertex)];
            for (int32_t slot = 0; slot < 4; ++slot)
            {
                if (target.bones[slot] == 0.0f)
                {
                    target.bones[slot] = static_cast<float>(b);
                    target.weights[slot] = weight;
                    break;
                }
            }
        }
    }
    if (!SkipNode(reader, 0))
    {
        return false;
    }
    mesh.mVertexCount = vertices;
    mesh.mTriangleCount = triangles;
    mesh.mIndexCount = triangles * 3;
    mesh.mBoneCount = bones;
    return true;
}

// The whole file under the assets root; false when it cannot be read.
bool ReadAssetFile(const std::string& name, std::string& data)
{
    try
    {
        data = FileSystem::Instance()->ReadWholeFile(name, true);
        return true;
    }
    catch (const char*)
    {
        return false;
    }
}
} // namespace

AnimationClip::~AnimationClip()
{
    Clear();
}

void AnimationClip::Clear()
{
    for (int32_t c = 0; c < kMaxClipChannels; ++c)
    {
        delete[] mKeyTimes[c];
        delete[] mPositionKeys[c];
        delete[] mRotationKeys[c];
        delete[] mScaleKeys[c];
        mKeyTimes[c] = nullptr;
        mPositionKeys[c] = nullptr;
        mRotationKeys[c] = nullptr;
        mScaleKeys[c] = nullptr;
        mPositionKeyCount[c] = 0;
        mRotationKeyCount[c] = 0;
        mScaleKeyCount[c] = 0;
        mChannelNames[c].clear();
    }
    mChannelCount = 0;
    mDuration = 0.0f;
}

bool ParseAnimationClip(const std::string& data, AnimationClip& clip)
{
    clip.Clear();
    if (!ParseClip(data, clip))
    {
        clip.Clear();
        return false;
    }
    return true;
}

bool ParseSkinnedMesh(const std::string& data, SkinnedMesh& mesh)
{
    if (!ParseMesh(data, mesh))
    {
        mesh.mVertices.clear();
        mesh.mIndices.clear();
        mesh.mVertexCount = mesh.mTriangleCount = mesh.mIndexCount = mesh.mBoneCount = 0;
        return false;
    }
    return true;
}

AnimationSet::~AnimationSet()
{
    delete mMesh;
}

void AnimationSet::Load(const std::string& standPath)
{
    LoadMesh(standPath);
}

void AnimationSet::LoadMesh(const std::string& standPath)
{
    if (mMesh == nullptr)
    {
        mMesh = new SkinnedMesh();
    }
    // The mesh file sits beside the stand clip: drop "_stand", add "_mesh".
    const std::string stem = standPath.size() >= 6 ? standPath.substr(0, standPath.size() - 6) : standPath;
    const std::string name = "Animations/" + stem + "_mesh.bai";
    std::string data;
    if (!ReadAssetFile(name, data) && !ReadAssetFile("Animations/Coconut_mesh.bai", data))
    {
        LogString(1, "no skinned mesh for " + name);
    }
    else if (!ParseSkinnedMesh(data, *mMesh))
    {
        LogString(1, "bad skinned mesh file " + name);
    }
    LoadAnimation(standPath, 0);
}

int32_t AnimationSet::AddAnimation(const std::string& clipPath, int32_t slot)
{
    return LoadAnimation(clipPath, slot);
}

int32_t AnimationSet::LoadAnimation(const std::string& clipPath, int32_t slot)
{
    if (slot < 0 || slot >= kMaxClipSlots || mMesh == nullptr)
    {
        return 0;
    }
    AnimationClip& clip = mMesh->mClips[slot];
    std::string data;
    if (!ReadAssetFile("Animations/" + clipPath + ".bai", data))
    {
        // A missing clip is normal: its AnimId plays the stand clip.
        clip.Clear();
        mClipDurations[slot] = 0.0f;
        return 0;
    }
    if (!ParseAnimationClip(data, clip))
    {
        LogString(1, "bad animation file Animations/" + clipPath + ".bai");
    }
    mClipDurations[slot] = clip.mDuration;
    return slot;
}
