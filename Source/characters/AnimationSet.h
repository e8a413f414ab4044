#pragma once

#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class GO_Character;

// An index into gAnimNames; a character's current AnimId is also its move state.
using AnimId = int32_t;

constexpr int32_t kAnimIdCount = 100;    // ids 80..99 have empty suffixes
constexpr int32_t kNamedAnimCount = 80;
constexpr int32_t kMaxClipChannels = 64;
constexpr int32_t kMaxClipSlots = 100;
constexpr int32_t kMaxSkinnedBones = 64;
constexpr int32_t kMaxBaiNameLength = 63;
// The skinning shader holds 50 bone matrices (vertex registers 40 to 236);
// a skeleton with more bones is refused at load.
constexpr int32_t kMaxDrawnBones = 50;
constexpr int32_t kBoneRegisterBase = 40;
constexpr int32_t kBlendLayerCount = 4;

// File-name suffixes of the animations, indexed by AnimId ("_stand" ...).
extern const std::string gAnimNames[kAnimIdCount];

// One skinned vertex: position, normal, texture coordinates from the file,
// then four bone weights and four bone numbers (as floats), the order of
// vertex declaration 9.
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

// A skeleton node. The bones the mesh file lists are nodes too; their
// matrices keep the translation in the fourth column (elements 3, 7 and 11)
// and combine as parent x child, the column-vector way, unlike the rest of
// the game's matrices.
struct Bone
{
    int32_t mIsMeshBone = 0;
    std::string mName;
    int32_t mWeightCount = 0;
    std::vector<int32_t> mWeightVertices;
    std::vector<float> mWeights;
    Matrix4x4 mBindLocal;
    Matrix4x4 mOffset;
    Matrix4x4 mLocal;
    Matrix4x4 mLayerPose[kBlendLayerCount];
    Matrix4x4 mGlobal;
    int32_t mChildCount = 0;
    Bone* mParent = nullptr;
    std::vector<Bone*> mChildren;
};

// One of the four layers a cross-fade samples.
struct BlendLayer
{
    int32_t mActive = 0;
    int32_t mClipSlot = 0;
    float mWeight = 0.0f;
    float mRate = 1.0f;
    float mTime = 0.0f;
};

// A type's skinned mesh, skeleton and clips.
struct SkinnedMesh
{
    SkinnedMesh() = default;
    ~SkinnedMesh();
    SkinnedMesh(const SkinnedMesh&) = delete;
    SkinnedMesh& operator=(const SkinnedMesh&) = delete;

    // Empties vertices, triangles, bones and the node tree (not the clips).
    void ClearGeometry();

    int32_t mVertexCount = 0;
    int32_t mTriangleCount = 0;
    int32_t mIndexCount = 0;
    int32_t mBoneCount = 0;
    Bone* mRootNode = nullptr;
    Bone mBones[kMaxSkinnedBones];
    std::map<std::string, int32_t> mBoneIndex; // bone number + 1; 0 = no such bone
    AnimationClip mClips[kMaxClipSlots];
    BlendLayer mLayers[kBlendLayerCount];
    std::vector<SkinnedVertex> mVertices;
    std::vector<int32_t> mIndices;
    // Nodes of the tree that are not mesh bones.
    std::vector<std::unique_ptr<Bone>> mTreeNodes;

    // The GPU side: the vertex buffer's CPU copy, the 16-bit indices and the
    // two GL buffers (0 until a GL context made them). The type meshes
    // outlive a game start, so the buffers remember the context that made
    // them: a later start in a new context remakes them rather than drawing
    // from (or deleting) names that now belong to someone else.
    void* mVertexShadow = nullptr;
    std::vector<uint16_t> mIndices16;
    uint32_t mVertexBuffer = 0;
    uint32_t mIndexBuffer = 0;
    void* mBufferContext = nullptr;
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
    // Copies the bones' weights into the vertices' four slots.
    void BindVertexWeights();
    // Makes the GL vertex and index buffers once a GL context exists.
    void CreateBuffers();

    // Starts a clip for one character (cross-fading from the one it plays).
    void PlayClip(GO_Character* ch, int32_t clipSlot, int32_t animId, float blendTime, int32_t nextAnim,
                  float speed, float startTime, float chainBlend);
    // Advances the character's clip, poses the skeleton and takes the hand
    // and foot points; 1 when the clip chained to its next one.
    int32_t Update(float dt, GO_Character* ch);
    // Samples the active layers into the bones' local matrices.
    void Pose(GO_Character* ch);
    void ComputeGlobalMatrix(Bone* node);
    void UpdateBoneTree(Bone* node);
    void Draw(GO_Character* ch, float glow, float glowPulse, float glowSpread, int32_t mode);
    // The skinned mesh in two passes: the shaded body, then the outline shell.
    void DrawMesh(GO_Character* ch, float glow, float glowPulse, float glowSpread, int32_t mode);
    void PlayStepSounds(GO_Character* ch);
    // kind 0 a climbing step, 1 grabbing the surface.
    void PlayClimbSound(GO_Character* ch, GameObject* surface, int32_t kind);

    // The global matrix of a bone by name; null when the type has no usable
    // mesh or no such bone.
    const Matrix4x4* FindBoneMatrix(const std::string& name) const;
    // A mesh that can be posed and drawn: read whole, with triangles.
    bool HasUsableMesh() const;

    SkinnedMesh* mMesh = nullptr;
    std::map<std::string, Matrix4x4*> mBoneMatrices; // bone name -> its global matrix
    std::vector<int32_t> mClipSlots; // clip slot per AnimId
    float mClipDurations[kMaxClipSlots] = {};
    bool mMeshUsable = false;

private:
    // Update's steps: the clip's time with its chain, loop or hold, and the
    // layers of the current and the outgoing clip.
    int32_t AdvanceClip(float dt, GO_Character* ch);
    int32_t ChainToNext(GO_Character* ch);
    void SettleLayers(GO_Character* ch);
    void SampleClip(int32_t clipSlot, float time, int32_t poseIndex);
    void SetDrawConstants(GO_Character* ch, float glow, float glowSpread);
    void DrawTriangles();
    // Sets ch->mPictureBox to the viewport pixels this pose, pushed out by
    // extrusion along the normals, can cover through the active camera.
    void MeasurePictureBox(GO_Character* ch, float extrusion) const;
};

// The animation set of a character's type; null for a number that is not a
// character type.
AnimationSet* AnimationSetOf(const GO_Character* ch);

// The key pair and the interpolation factor of one sample time over a
// channel's shared time array; a zero gap between the two times takes the
// first key (factor 0).
struct KeySample
{
    int32_t mPositionPair[2] = {};
    int32_t mRotationPair[2] = {};
    int32_t mScalePair[2] = {};
    float mFactor = 0.0f;
};
KeySample FindKeys(const AnimationClip& clip, int32_t channel, float time);

// Reads one clip file's bytes into a clip. False (with the clip left empty,
// the reason in error when given) when the data is cut short, breaks the
// limits or holds a value that is not a finite number.
bool ParseAnimationClip(const std::string& data, AnimationClip& clip, std::string* error = nullptr);
// Reads a mesh file: vertices, triangles, bones with their offsets, names
// and weights, and the node tree (a node named like a bone becomes that
// bone). The weights stay with the bones until BindVertexWeights. False
// (mesh left empty, the reason in error when given) when the data is cut
// short, breaks the limits, indexes past the vertices, has more bones
// than the shader takes or holds a value that is not a finite number.
bool ParseSkinnedMesh(const std::string& data, SkinnedMesh& mesh, std::string* error = nullptr);
// Lets the mesh's GL buffers and their CPU copy go (a mesh read again).
void ReleaseSkinnedBuffers(SkinnedMesh& mesh);
// Fills the vertices' weight slots from the bones, in bone order: each
// weight takes the first slot not yet used, a fifth one is dropped. A slot
// is used by a mark of its own, so bone 0's weights keep their slots.
void BindVertexWeights(SkinnedMesh& mesh);
