/*
 * Reads .bai files into a skinned mesh with its bone tree and into keyframed clips.
 * AnimationSet::LoadMesh drives the work: it parses the mesh file, maps bone names to their
 * matrices, loads the stand clip into slot 0, copies the bone weights onto the vertices and then
 * creates the buffers. The parsers share a reader that only moves forward, so fields must be read
 * in file order. The first refused value stops a parse with a reason, and the target is left
 * cleared rather than half filled. Clips are stored in the mesh object, so LoadAnimation loads
 * nothing until LoadMesh has created it.
 */
#include "characters/AnimationSet.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// An entry's position is its animation id, so inserting or reordering names shifts the ids after
// them. Entries without an initialiser are empty strings.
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
    // Keeps a reference, not a copy: the string must outlive the reader and must not change while
    // it is being read.
    explicit ByteReader(const std::string& data) : mData(data) {}

    bool Int(int32_t& value) { return Raw(&value, 4); }
    bool Float(float& value) { return Raw(&value, 4); }
    size_t Remaining() const { return mData.size() - mOffset; }
    bool Skip(size_t count)
    {
        // mOffset never passes mData.size(), so this subtraction cannot wrap. Comparing against
        // the remainder also avoids the overflow that adding a huge count to mOffset could cause.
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
        // One byte larger than the longest name and zero-filled, so the text is terminated even
        // when the file stores no zero byte.
        char buffer[kMaxBaiNameLength + 1] = {};
        if (!Raw(buffer, static_cast<size_t>(length)))
        {
            return false;
        }
        // The copy stops at the first zero byte, but the full stored length has been consumed. A
        // length of 8 holding "arm", a zero and four more bytes gives "arm", and the next read
        // starts after all 8.
        name = buffer;
        return true;
    }
    // A count that is not negative and whose records (each at least
    // recordSize bytes) fit in what is left.
    bool Count(int32_t& count, size_t recordSize)
    {
        // Dividing the remainder instead of multiplying the count avoids overflow. With 100 bytes
        // left and 32-byte records, 100 / 32 = 3, so a count of 4 is refused before anyone
        // allocates for it.
        return Int(count) && count >= 0 && static_cast<size_t>(count) <= (mData.size() - mOffset) / recordSize;
    }

private:
    // Every typed read ends here. On a short read neither the target nor the offset changes.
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

// Why a value read is refused: "<what> is <value>" for a number that is
// not finite, which would carry into every pose.
bool FiniteOrSay(float value, const std::string& what, std::string& error)
{
    if (std::isfinite(value))
    {
        return true;
    }
    error = what + " is " + LoggedNumber(value);
    return false;
}

// Reads count keys, each stored as a time followed by its values. The caller must have checked
// that the keys fit in the file and must pass arrays of at least count entries.
bool ReadKeys(ByteReader& reader, int32_t count, int32_t values, float* times, Vector4* keys, const std::string& what,
              std::string& error)
{
    for (int32_t k = 0; k < count; ++k)
    {
        // Zeroed for each key, so the fourth component of a position or scale key, which the file
        // does not store, is 0.
        float v[4] = {};
        const std::string key = what + " key " + std::to_string(k);
        if (!reader.Float(times[k]))
        {
            error = "cut short in its keys";
            return false;
        }
        if (!FiniteOrSay(times[k], key + " time", error))
        {
            return false;
        }
        for (int32_t i = 0; i < values; ++i)
        {
            if (!reader.Float(v[i]))
            {
                error = "cut short in its keys";
                return false;
            }
            if (!FiniteOrSay(v[i], key + " value " + std::to_string(i), error))
            {
                return false;
            }
        }
        keys[k] = {v[0], v[1], v[2], v[3]};
    }
    return true;
}

// Reads one channel into index c: its name, three key counts, then the position, rotation and
// scale keys. It allocates arrays that the clip owns. After a failure part way through,
// ParseAnimationClip's Clear frees them.
bool ReadChannel(ByteReader& reader, AnimationClip& clip, int32_t c, std::string& error)
{
    int32_t counts[3] = {};
    if (!reader.Name(clip.mChannelNames[c]) || !reader.Int(counts[0]) || !reader.Int(counts[1]) ||
        !reader.Int(counts[2]))
    {
        error = "cut short in channel " + std::to_string(c);
        return false;
    }
    // The keys must fit in what is left of the file.
    if (counts[0] < 0 || counts[1] < 0 || counts[2] < 0 ||
        static_cast<uint64_t>(counts[0]) * 16 + static_cast<uint64_t>(counts[1]) * 20 +
                static_cast<uint64_t>(counts[2]) * 16 >
            reader.Remaining())
    {
        // A position or scale key takes 16 bytes (a time and three floats) and a rotation key 20
        // (a time and four). Counts of 2, 3 and 1 need 32 + 60 + 16 = 108 bytes. The sum is done
        // in 64 bits so that large counts cannot wrap and pass, which would lead to huge
        // allocations below.
        error = "channel " + clip.mChannelNames[c] + " counts keys past the end of the file";
        return false;
    }
    clip.mChannelCount = c + 1;
    clip.mPositionKeyCount[c] = counts[0];
    clip.mRotationKeyCount[c] = counts[1];
    clip.mScaleKeyCount[c] = counts[2];
    // The three key lists share one time array, so it is sized for the longest. The minimum of 1
    // keeps entry 0 present for a channel without keys; the trailing parentheses on the
    // allocations zero the entries.
    const int32_t longest = std::max({counts[0], counts[1], counts[2], 1});
    clip.mKeyTimes[c] = new float[longest]();
    clip.mPositionKeys[c] = new Vector4[std::max(counts[0], 1)]();
    clip.mRotationKeys[c] = new Vector4[std::max(counts[1], 1)]();
    clip.mScaleKeys[c] = new Vector4[std::max(counts[2], 1)]();
    // Later key lists overwrite the times written by earlier ones.
    const std::string channel = "channel " + clip.mChannelNames[c];
    // The order must match the file, and && stops at the first list that fails, so error keeps
    // that list's reason.
    return ReadKeys(reader, counts[0], 3, clip.mKeyTimes[c], clip.mPositionKeys[c], channel + " position", error) &&
           ReadKeys(reader, counts[1], 4, clip.mKeyTimes[c], clip.mRotationKeys[c], channel + " rotation", error) &&
           ReadKeys(reader, counts[2], 3, clip.mKeyTimes[c], clip.mScaleKeys[c], channel + " scale", error);
}

bool ParseClip(const std::string& data, AnimationClip& clip, std::string& error)
{
    ByteReader reader(data);
    // The first integer of the file is read only to step over it; its value is not used.
    int32_t unused = 0;
    int32_t channels = 0;
    if (!reader.Int(unused) || !reader.Float(clip.mDuration) || !reader.Int(channels))
    {
        error = "cut short in its head";
        return false;
    }
    if (!FiniteOrSay(clip.mDuration, "the duration", error))
    {
        return false;
    }
    // The channel number indexes fixed-size arrays in the clip, so the count must be checked
    // before the loop.
    if (channels < 0 || channels > kMaxClipChannels)
    {
        error = "a channel count of " + std::to_string(channels) + ", outside 0 to 64";
        return false;
    }
    for (int32_t c = 0; c < channels; ++c)
    {
        if (!ReadChannel(reader, clip, c, error))
        {
            return false;
        }
    }

    // Clips exported with a late first key start at 0.
    if (clip.mChannelCount > 0 && std::max({clip.mPositionKeyCount[0], clip.mRotationKeyCount[0],
                                            clip.mScaleKeyCount[0]}) > 0 && clip.mKeyTimes[0][0] > 0.0f)
    {
        // Copied first because the loop sets this very entry to 0 on its first step. Channel 0
        // decides the shift for the whole clip: with a first key at 0.5 and a duration of 2.0,
        // times drop by 0.5 and the duration becomes 1.5.
        const float start = clip.mKeyTimes[0][0];
        for (int32_t c = 0; c < clip.mChannelCount; ++c)
        {
            // Covers the times written by any of the three lists, and shifts each shared entry
            // once.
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

bool ReadMatrix(ByteReader& reader, Matrix4x4& matrix, const std::string& what, std::string& error)
{
    for (int32_t i = 0; i < 16; ++i)
    {
        // The file stores the matrix row by row in terms of m: value 6 goes to m[1][2].
        float& value = matrix.m[i / 4][i % 4];
        if (!reader.Float(value))
        {
            error = "cut short in " + what;
            return false;
        }
        if (!FiniteOrSay(value, what + " value " + std::to_string(i), error))
        {
            return false;
        }
    }
    return true;
}

// One node and, depth first, its children. A node named like a mesh bone is
// that bone; a bone already placed in the tree is not placed twice (a second
// node of its name stays a plain node), so the tree never loops.
Bone* ReadNodeTree(ByteReader& reader, SkinnedMesh& mesh, Bone* parent, int32_t depth, std::string& error)
{
    std::string name;
    // A node record is at least 80 bytes; deeper than the bone limit allows
    // cannot be a real skeleton.
    if (depth > kMaxSkinnedBones * 4 || !reader.Skip(8) || !reader.Name(name))
    {
        error = "a broken node tree";
        return nullptr;
    }
    Bone* node = nullptr;
    const auto bone = mesh.mBoneIndex.find(name);
    // mBoneIndex holds the bone number plus one, so 1 means mBones[0]. ParseMesh must have filled
    // it before the tree is read. mIsMeshBone is 0 until a node claims the bone.
    if (bone != mesh.mBoneIndex.end() && mesh.mBones[bone->second - 1].mIsMeshBone == 0)
    {
        // The bone stays in mBones and is only linked into the tree, so the bone numbers used by
        // the vertex weights remain correct.
        node = &mesh.mBones[bone->second - 1];
        node->mIsMeshBone = 1;
    }
    else
    {
        // Each extra node is a separate heap object, so parent and child pointers stay valid when
        // the vector grows.
        mesh.mTreeNodes.push_back(std::make_unique<Bone>());
        node = mesh.mTreeNodes.back().get();
        node->mName = name;
    }
    node->mParent = parent;
    int32_t children = 0;
    if (!ReadMatrix(reader, node->mBindLocal, "node " + name + " matrix", error))
    {
        return nullptr;
    }
    // 80 is the smallest node record: 8 skipped bytes, a 4-byte name length, a 64-byte matrix and
    // a 4-byte child count. This bounds the child list by what the file can still hold.
    if (!reader.Count(children, 80))
    {
        error = "a broken node tree";
        return nullptr;
    }
    // Until an animation poses it, the node stands in its bind pose.
    node->mLocal = node->mBindLocal;
    node->mGlobal = Matrix4x4();
    node->mChildCount = children;
    // Sized once before the recursion. Deeper calls work on other nodes, since this one is already
    // claimed, so the child references in the loop below stay valid.
    node->mChildren.assign(static_cast<size_t>(children), nullptr);
    for (Bone*& child : node->mChildren)
    {
        child = ReadNodeTree(reader, mesh, node, depth + 1, error);
        // A null from any depth travels up to ParseMesh, which gives up the whole mesh.
        if (child == nullptr)
        {
            return nullptr;
        }
    }
    return node;
}

// Reads eight floats per vertex. The bone and weight slots are not part of this record;
// BindVertexWeights fills them from the bones later.
bool ReadVertices(ByteReader& reader, SkinnedMesh& mesh, int32_t vertices, std::string& error)
{
    static const char* const kFieldNames[8] = {"position x", "position y", "position z", "normal x",
                                               "normal y",   "normal z",   "u",          "v"};
    mesh.mVertices.assign(static_cast<size_t>(vertices), SkinnedVertex{});
    for (size_t v = 0; v < mesh.mVertices.size(); ++v)
    {
        SkinnedVertex& vertex = mesh.mVertices[v];
        float* fields[8] = {&vertex.position[0], &vertex.position[1], &vertex.position[2], &vertex.normal[0],
                            &vertex.normal[1],   &vertex.normal[2],   &vertex.uv[0],       &vertex.uv[1]};
        for (int32_t f = 0; f < 8; ++f)
        {
            if (!reader.Float(*fields[f]))
            {
                error = "cut short in its vertices";
                return false;
            }
            if (!FiniteOrSay(*fields[f], "vertex " + std::to_string(v) + " " + kFieldNames[f], error))
            {
                return false;
            }
        }
    }
    return true;
}

// Reads a bone's offset matrix, name and weight list. It leaves the parent, children and
// mIsMeshBone alone: those belong to ReadNodeTree, which runs after all bones are read.
bool ReadBone(ByteReader& reader, Bone& bone, int32_t b, int32_t vertices, std::string& error)
{
    int32_t weights = 0;
    const std::string what = "bone " + std::to_string(b);
    if (!ReadMatrix(reader, bone.mOffset, what + " offset", error))
    {
        return false;
    }
    // A weight record is 8 bytes: a vertex number and a float.
    if (!reader.Name(bone.mName) || !reader.Count(weights, 8))
    {
        error = "cut short in its bones";
        return false;
    }
    bone.mGlobal = Matrix4x4();
    bone.mLocal = Matrix4x4();
    bone.mWeightCount = weights;
    bone.mWeightVertices.assign(static_cast<size_t>(weights), 0);
    bone.mWeights.assign(static_cast<size_t>(weights), 0.0f);
    for (int32_t w = 0; w < weights; ++w)
    {
        int32_t& vertex = bone.mWeightVertices[static_cast<size_t>(w)];
        float& weight = bone.mWeights[static_cast<size_t>(w)];
        if (!reader.Int(vertex) || !reader.Float(weight))
        {
            error = "cut short in its bones";
            return false;
        }
        // BindVertexWeights uses this number as an index into the vertices, so a number outside
        // them refuses the mesh.
        if (vertex < 0 || vertex >= vertices)
        {
            error = what + " weights vertex " + std::to_string(vertex) + " of " + std::to_string(vertices);
            return false;
        }
        if (!FiniteOrSay(weight, what + " weight " + std::to_string(w), error))
        {
            return false;
        }
    }
    return true;
}

// The file holds vertices, triangles, bones and then the node tree, and each part checks itself
// against earlier ones: triangles and weights against the vertex count, tree nodes against the
// bone names.
bool ParseMesh(const std::string& data, SkinnedMesh& mesh, std::string& error)
{
    ByteReader reader(data);
    int32_t vertices = 0;
    int32_t triangles = 0;
    // 32 bytes is one vertex, eight floats; the 12 used for triangles below is three 4-byte
    // indices.
    if (!reader.Count(vertices, 32))
    {
        error = "cut short in its vertices";
        return false;
    }
    if (!ReadVertices(reader, mesh, vertices, error))
    {
        return false;
    }
    if (!reader.Count(triangles, 12))
    {
        error = "cut short in its triangles";
        return false;
    }
    mesh.mIndices.resize(static_cast<size_t>(triangles) * 3);
    for (int32_t& index : mesh.mIndices)
    {
        if (!reader.Int(index) || index < 0 || index >= vertices)
        {
            error = "a triangle past its vertices";
            return false;
        }
    }
    int32_t bones = 0;
    // Checked before the loop because b indexes mBones directly.
    if (!reader.Int(bones) || bones < 0 || bones > kMaxSkinnedBones)
    {
        error = "a bone count outside 0 to 64";
        return false;
    }
    if (bones > kMaxDrawnBones)
    {
        // The skinning shader has registers for 50 bones only.
        error = "a skeleton of " + std::to_string(bones) + " bones, more than the 50 the shader takes";
        return false;
    }
    for (int32_t b = 0; b < bones; ++b)
    {
        if (!ReadBone(reader, mesh.mBones[b], b, vertices, error))
        {
            return false;
        }
        // Stored one-based, and ReadNodeTree subtracts the one again. If two bones share a name,
        // the later one takes the entry.
        mesh.mBoneIndex[mesh.mBones[b].mName] = b + 1;
    }
    mesh.mBoneCount = bones;
    mesh.mRootNode = ReadNodeTree(reader, mesh, nullptr, 0, error);
    if (mesh.mRootNode == nullptr)
    {
        return false;
    }
    // The counts are set only once everything has parsed, so a nonzero mTriangleCount tells
    // LoadMesh that the mesh was accepted.
    mesh.mVertexCount = vertices;
    mesh.mTriangleCount = triangles;
    mesh.mIndexCount = triangles * 3;
    return true;
}

// The whole file under the assets root; false when it cannot be read.
bool ReadAssetFile(const std::string& name, std::string& data)
{
    // The file system reports failure by throwing a C string; it becomes a plain false here. Other
    // exception types pass through to the caller.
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

// Walks every channel slot, not just mChannelCount, so arrays of a partly read clip are freed too.
// Nulling the pointers lets Clear run again, as it does from the destructor, without freeing
// anything twice.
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

// Clearing first frees the old arrays, which ReadChannel would otherwise overwrite and leak.
// Clearing again on failure means a refused clip has no channels and a duration of 0. The error
// pointer may be null.
bool ParseAnimationClip(const std::string& data, AnimationClip& clip, std::string* error)
{
    clip.Clear();
    std::string reason;
    if (!ParseClip(data, clip, reason))
    {
        clip.Clear();
        if (error != nullptr)
        {
            *error = reason;
        }
        return false;
    }
    return true;
}

// The first clear also resets mIsMeshBone on the bones; without it, ReadNodeTree would take the
// bones of an earlier mesh as already placed. On failure the mesh ends up empty, and error may be
// null.
bool ParseSkinnedMesh(const std::string& data, SkinnedMesh& mesh, std::string* error)
{
    mesh.ClearGeometry();
    std::string reason;
    if (!ParseMesh(data, mesh, reason))
    {
        mesh.ClearGeometry();
        if (error != nullptr)
        {
            *error = reason;
        }
        return false;
    }
    return true;
}

// Turns the per-bone weight lists into per-vertex slots. Slots fill in bone order, not by size of
// weight: a vertex weighted by bones 0, 2, 3, 5 and 9 keeps the first four and drops 9. The
// weights kept are not rescaled.
void BindVertexWeights(SkinnedMesh& mesh)
{
    // How many of each vertex's four slots are taken; a slot's bone number
    // alone cannot tell, since bone 0 is stored as 0.0.
    std::vector<uint8_t> used(mesh.mVertices.size(), 0);
    for (int32_t b = 0; b < mesh.mBoneCount; ++b)
    {
        const Bone& bone = mesh.mBones[b];
        for (int32_t w = 0; w < bone.mWeightCount; ++w)
        {
            const auto vertex = static_cast<size_t>(bone.mWeightVertices[static_cast<size_t>(w)]);
            if (vertex >= mesh.mVertices.size() || used[vertex] >= 4)
            {
                continue;
            }
            SkinnedVertex& target = mesh.mVertices[vertex];
            target.bones[used[vertex]] = static_cast<float>(b);
            target.weights[used[vertex]] = bone.mWeights[static_cast<size_t>(w)];
            ++used[vertex];
        }
    }
}

SkinnedMesh::~SkinnedMesh()
{
    // Type meshes live until the process ends, after the GL context: only
    // the CPU copy is let go here.
    std::free(mVertexShadow);
}

// Empties the geometry and the skeleton but leaves clips and layers in place. Bones are reset
// where they stand, so addresses into mBones still point at bones afterwards. mRootNode must be
// nulled because it may point into mTreeNodes, whose nodes are destroyed here.
void SkinnedMesh::ClearGeometry()
{
    mVertices.clear();
    mIndices.clear();
    mIndices16.clear();
    mVertexCount = mTriangleCount = mIndexCount = mBoneCount = 0;
    for (Bone& bone : mBones)
    {
        bone = Bone();
    }
    mBoneIndex.clear();
    mTreeNodes.clear();
    mRootNode = nullptr;
    ReleaseSkinnedBuffers(*this);
}

// The set owns its mesh, and with it the clips stored there.
AnimationSet::~AnimationSet()
{
    delete mMesh;
}

void AnimationSet::Load(const std::string& standPath)
{
    LoadMesh(standPath);
}

// May be called again: the mesh object is reused. The usable flag and the matrix map are reset
// first, so bone queries answer null until the new mesh has been accepted.
void AnimationSet::LoadMesh(const std::string& standPath)
{
    if (mMesh == nullptr)
    {
        mMesh = new SkinnedMesh();
    }
    mMeshUsable = false;
    mBoneMatrices.clear();
    // The mesh file sits beside the stand clip: drop "_stand", add "_mesh".
    const std::string stem = standPath.size() >= 6 ? standPath.substr(0, standPath.size() - 6) : standPath;
    // "Coconut_stand" loses its last 6 characters and gives "Animations/Coconut_mesh.bai". The
    // ending is not compared with "_stand", so the caller must pass a path that has it.
    std::string name = "Animations/" + stem + "_mesh.bai";
    std::string data;
    std::string error;
    bool read = ReadAssetFile(name, data);
    if (!read)
    {
        name = "Animations/Coconut_mesh.bai";
        read = ReadAssetFile(name, data);
        if (!read)
        {
            LogString(1, "no skinned mesh for Animations/" + stem + "_mesh.bai");
        }
    }
    // A refused mesh leaves the type drawing nothing, its bone queries
    // answering its position.
    if (read && data.empty())
    {
        // The parser is not run for an empty file, so the old geometry has to be cleared here.
        mMesh->ClearGeometry();
        LogString(1, "skinned mesh " + name + " refused: the file is empty");
    }
    else if (read && !ParseSkinnedMesh(data, *mMesh, &error))
    {
        LogString(1, "skinned mesh " + name + " refused: " + error);
    }
    else if (read && mMesh->mTriangleCount == 0)
    {
        LogString(1, "skinned mesh " + name + " holds no triangles; the type draws nothing");
    }
    for (int32_t i = 0; i < mMesh->mBoneCount; ++i)
    {
        // Points at the live matrix inside the bone, so later pose changes are seen without
        // refilling the map. Only mesh bones are entered; plain tree nodes cannot be found by
        // name.
        mBoneMatrices[mMesh->mBones[i].mName] = &mMesh->mBones[i].mGlobal;
    }
    // Slot 0 is the stand clip, which missing animations fall back to. The mesh object must exist
    // by now, since the clip is stored in it.
    LoadAnimation(standPath, 0);
    // The first update settles the layers.
    mMesh->mLayers[0] = BlendLayer{};
    for (int32_t layer = 1; layer < kBlendLayerCount; ++layer)
    {
        mMesh->mLayers[layer] = BlendLayer{1, 0, 0.0f, 1.0f, 0.0f};
    }
    BindVertexWeights();
    // 16-bit indices run from 0 to 65535, so exactly 65536 vertices still fit. A refused mesh has
    // no triangles and so stays unusable.
    mMeshUsable = mMesh->mTriangleCount > 0 && mMesh->mVertexCount <= 65536;
    if (mMesh->mVertexCount > 65536)
    {
        LogString(1, "skinned mesh " + name + " has more vertices than 16-bit indices reach");
    }
    CreateBuffers();
}

// The leading :: in the call picks the free function; without it the name would find this member,
// which takes no arguments.
void AnimationSet::BindVertexWeights()
{
    if (mMesh != nullptr)
    {
        ::BindVertexWeights(*mMesh);
    }
}

bool AnimationSet::HasUsableMesh() const
{
    return mMesh != nullptr && mMeshUsable;
}

// Returns null for an unusable mesh or an unknown name, so callers must check. The matrix belongs
// to the mesh and must not be kept beyond the life of this set.
const Matrix4x4* AnimationSet::FindBoneMatrix(const std::string& name) const
{
    if (!HasUsableMesh())
    {
        return nullptr;
    }
    const auto found = mBoneMatrices.find(name);
    return found != mBoneMatrices.end() ? found->second : nullptr;
}

int32_t AnimationSet::AddAnimation(const std::string& clipPath, int32_t slot)
{
    return LoadAnimation(clipPath, slot);
}

// Loads a clip into a slot, replacing what was there. It returns 0 for a bad slot, a missing mesh
// object or a missing file; 0 is also the stand clip's slot, so using the result plays the stand
// clip.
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
    std::string error;
    if (!ParseAnimationClip(data, clip, &error))
    {
        LogString(1, "bad animation file Animations/" + clipPath + ".bai: " + error);
    }
    else if (clip.mChannelCount > 0 && !(clip.mDuration > 0.0f))
    {
        // Only logged, not refused: the clip keeps its channels and its duration is stored as
        // read.
        LogString(1, "animation file Animations/" + clipPath + ".bai lasts " + LoggedNumber(clip.mDuration) +
                         " s; it holds its first pose");
    }
    // Taken after parsing, so it already includes the shift for a late first key. After a refused
    // file it is 0, because the clip was cleared.
    mClipDurations[slot] = clip.mDuration;
    return slot;
}
