#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>
#include <vector>

// An index into gAnimNames; a character's current AnimId is also its move state.
using AnimId = int32_t;

constexpr int32_t kAnimIdCount = 100;    // ids 80..99 have empty suffixes
constexpr int32_t kNamedAnimCount = 80;
constexpr int32_t kMaxClipChannels = 64;
constexpr int32_t kMaxClipSlots = 100;
constexpr int32_t kMaxSkinnedBones = 64;
constexpr int32_t kMaxBaiNameLength = 63;

// File-name suffixes of the animations, indexed by AnimId ("_stand" ...).
extern const std::string gAnimNames[kAnimIdCount];

// One skinned vertex: position, normal, texture coordinates from the file,
// then four bone weights and four bone numbers (as floats).
struct SkinnedVertex
{
    float position[3];
    float normal[3];
    float uv[2];
    float weights[4];
    float bones[4];
};
static_assert(sizeof(SkinnedVertex) == 64, "skinned vertices are 64 bytes");

// One animation clip: per channel (a bone name) a shared time array and the
// position, rotation (w, x, y, z as read) and scale keys.
struct AnimationClip
{
    AnimationClip() = default;
    ~AnimationClip();
    AnimationClip(const AnimationClip&) = delete;
    AnimationClip& operator=(const AnimationClip&) = delete;

    // Drops every channel.
    void Clear();

    int32_t mChannelCount = 0;
    float mDuration = 0.0f;
    std::string mChannelNames[kMaxClipChannels];
    int32_t mPositionKeyCount[kMaxClipChannels] = {};
    int32_t mRotationKeyCount[kMaxClipChannels] = {};
    int32_t mScaleKeyCount[kMaxClipChannels] = {};
    float* mKeyTimes[kMaxClipChannels] = {};
    Vector4* mPositionKeys[kMaxClipChannels] = {};
    Vector4* mRotationKeys[kMaxClipChannels] = {};
    Vector4* mScaleKeys[kMaxClipChannels] = {};
};

// A type's skinned mesh and its clips.
struct SkinnedMesh
{
    int32_t mVertexCount = 0;
    int32_t mTriangleCount = 0;
    int32_t mIndexCount = 0;
    int32_t mBoneCount = 0;
    AnimationClip mClips[kMaxClipSlots];
    std::vector<SkinnedVertex> mVertices;
    std::vector<int32_t> mIndices;
};

// The animation data of one character type, shared by every character of it.
class AnimationSet
{
public:
    AnimationSet() = default;
    ~AnimationSet();
    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    // Loads the mesh and the stand clip; standPath is name + "/" + name + "_stand".
    void Load(const std::string& standPath);
    // Builds mMesh from "Animations/" + name + "/" + name + "_mesh.bai",
    // falling back to "Animations/Coconut_mesh.bai".
    void LoadMesh(const std::string& standPath);
    // Loads "Animations/" + clipPath + ".bai" into a clip slot; returns the
    // slot when the file opened, else 0 (the stand clip plays instead).
    int32_t AddAnimation(const std::string& clipPath, int32_t slot);
    int32_t LoadAnimation(const std::string& clipPath, int32_t slot);

    SkinnedMesh* mMesh = nullptr;
    std::vector<int32_t> mClipSlots; // clip slot per AnimId
    float mClipDurations[kMaxClipSlots] = {};
    bool mHolding = false;
};

// Reads one clip file's bytes into a clip. False (with the clip left empty)
// when the data is cut short or breaks the limits.
bool ParseAnimationClip(const std::string& data, AnimationClip& clip);
// Reads the vertices and triangles of a mesh file. False (mesh left empty)
// when the data is cut short, breaks the limits or indexes past the vertices.
bool ParseSkinnedMesh(const std::string& data, SkinnedMesh& mesh);
