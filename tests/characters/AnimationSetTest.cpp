// The readers of the skinned mesh and clip files, and the AnimId-to-clip
// table that a full load builds.

#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "core/files/FileSystem.h"
#include "characters/GO_Character.h"

#include "support/LogCapture.h"
#include "BaiBytes.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace
{
// One channel with the given key lists, all keys starting at start.
std::string Clip(float duration, float start, int positions, int rotations, int scales)
{
    Bai bai;
    bai.Int(0).Float(duration).Int(1).Name("Bip01").Int(positions).Int(rotations).Int(scales);
    for (int k = 0; k < positions; ++k)
    {
        bai.Key(start + 0.5f * k, 3);
    }
    for (int k = 0; k < rotations; ++k)
    {
        bai.Key(start + 0.25f * k, 4);
    }
    for (int k = 0; k < scales; ++k)
    {
        bai.Key(start + 0.5f * k, 3);
    }
    return bai.Bytes();
}

// A node record: its name, a matrix and the children's records.
std::string Node(const std::string& name, const std::vector<std::string>& children = {})
{
    Bai bai;
    bai.Int(0).Int(0).Name(name).Matrix().Int(static_cast<int32_t>(children.size()));
    std::string bytes = bai.Bytes();
    for (const std::string& child : children)
    {
        bytes += child;
    }
    return bytes;
}

// A mesh of `vertices` vertices, one triangle, and bones that each weight
// vertex 0; a bare node tree unless one is given.
std::string Mesh(int vertices, int bones, int32_t lastIndex = 2, const std::string& tree = "")
{
    Bai bai;
    bai.Int(vertices);
    for (int v = 0; v < vertices * 8; ++v)
    {
        bai.Float(static_cast<float>(v));
    }
    bai.Int(1).Int(0).Int(1).Int(lastIndex);
    bai.Int(bones);
    for (int b = 0; b < bones; ++b)
    {
        bai.Matrix().Name("Bone" + std::to_string(b)).Int(1).Int(0).Float(0.1f * (b + 1));
    }
    if (tree.empty())
    {
        bai.Int(0).Int(0).Name("Root").Matrix().Int(0);
        return bai.Bytes();
    }
    return bai.Bytes() + tree;
}
} // namespace

TEST(AnimationClip, ALateFirstKeyIsRebasedToZero)
{
    AnimationClip clip;
    ASSERT_TRUE(ParseAnimationClip(Clip(2.0f, 0.5f, 3, 0, 0), clip));
    EXPECT_FLOAT_EQ(clip.mDuration, 1.5f);
    EXPECT_FLOAT_EQ(clip.mKeyTimes[0][0], 0.0f);
    EXPECT_FLOAT_EQ(clip.mKeyTimes[0][2], 1.0f);

    for (float start : {0.0f, -0.5f})
    {
        ASSERT_TRUE(ParseAnimationClip(Clip(2.0f, start, 2, 0, 0), clip));
        EXPECT_FLOAT_EQ(clip.mDuration, 2.0f) << start;
        EXPECT_FLOAT_EQ(clip.mKeyTimes[0][0], start);
    }
}

TEST(AnimationClip, LaterKeyListsOverwriteTheSharedTimes)
{
    AnimationClip clip;
    ASSERT_TRUE(ParseAnimationClip(Clip(1.0f, 0.0f, 2, 4, 0), clip));
    EXPECT_EQ(clip.mChannelNames[0], "Bip01");
    EXPECT_EQ(clip.mRotationKeyCount[0], 4);
    // The rotation keys' times (0.25 apart) replaced the position keys' times.
    EXPECT_FLOAT_EQ(clip.mKeyTimes[0][1], 0.25f);
    EXPECT_FLOAT_EQ(clip.mKeyTimes[0][3], 0.75f);
    EXPECT_FLOAT_EQ(clip.mRotationKeys[0][1].y, 0.25f);
}

TEST(AnimationClip, BrokenFilesAreRefusedWithoutReadingPastTheirEnd)
{
    const std::string good = Clip(1.0f, 0.0f, 2, 2, 2);
    Bai tooManyChannels;
    tooManyChannels.Int(0).Float(1.0f).Int(65);
    Bai hugeKeys;
    hugeKeys.Int(0).Float(1.0f).Int(1).Name("Bip01").Int(0x7fffffff).Int(0).Int(0);
    Bai longName;
    longName.Int(0).Float(1.0f).Int(1).Name(std::string(64, 'x')).Int(0).Int(0).Int(0);
    const std::string cases[] = {good.substr(0, good.size() - 1), good.substr(0, 6), tooManyChannels.Bytes(),
                                 hugeKeys.Bytes(), longName.Bytes(), ""};
    for (const std::string& bytes : cases)
    {
        AnimationClip clip;
        EXPECT_FALSE(ParseAnimationClip(bytes, clip)) << bytes.size();
        EXPECT_EQ(clip.mChannelCount, 0);
        EXPECT_EQ(clip.mDuration, 0.0f);
    }
}

TEST(SkinnedMesh, ReadsVerticesTrianglesAndBindsAtMostFourWeights)
{
    SkinnedMesh mesh;
    ASSERT_TRUE(ParseSkinnedMesh(Mesh(3, 6), mesh));
    EXPECT_EQ(mesh.mVertexCount, 3);
    EXPECT_EQ(mesh.mTriangleCount, 1);
    EXPECT_EQ(mesh.mIndexCount, 3);
    EXPECT_EQ(mesh.mBoneCount, 6);
    EXPECT_FLOAT_EQ(mesh.mVertices[1].position[0], 8.0f);
    EXPECT_FLOAT_EQ(mesh.mVertices[1].uv[1], 15.0f);
    // The weights stay with the bones until they are bound.
    EXPECT_EQ(mesh.mBones[5].mWeightCount, 1);
    EXPECT_FLOAT_EQ(mesh.mVertices[0].weights[0], 0.0f);

    BindVertexWeights(mesh);
    // Five or more bones on one vertex: the first four in bone order stay,
    // bone 0's among them; bones 4 and 5 are dropped.
    const SkinnedVertex& v = mesh.mVertices[0];
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_FLOAT_EQ(v.bones[slot], static_cast<float>(slot)) << slot;
        EXPECT_FLOAT_EQ(v.weights[slot], 0.1f * (slot + 1)) << slot;
    }
    EXPECT_FLOAT_EQ(mesh.mVertices[1].weights[0], 0.0f) << "an unweighted vertex stays free";
}

TEST(SkinnedMesh, ABoneZeroWeightKeepsItsSlotWhenALaterBoneWeightsTheVertex)
{
    SkinnedMesh mesh;
    ASSERT_TRUE(ParseSkinnedMesh(Mesh(3, 2), mesh));
    BindVertexWeights(mesh);
    const SkinnedVertex& v = mesh.mVertices[0];
    EXPECT_FLOAT_EQ(v.bones[0], 0.0f);
    EXPECT_FLOAT_EQ(v.weights[0], 0.1f) << "bone 0's weight";
    EXPECT_FLOAT_EQ(v.bones[1], 1.0f);
    EXPECT_FLOAT_EQ(v.weights[1], 0.2f);
}

TEST(SkinnedMesh, BrokenFilesLeaveAnEmptyMesh)
{
    const std::string good = Mesh(3, 1);
    const std::string cases[] = {Mesh(3, 1, 3), Mesh(3, 65), good.substr(0, good.size() - 4), std::string(4, '\xff')};
    for (const std::string& bytes : cases)
    {
        SkinnedMesh mesh;
        EXPECT_FALSE(ParseSkinnedMesh(bytes, mesh));
        EXPECT_EQ(mesh.mVertexCount, 0);
        EXPECT_TRUE(mesh.mVertices.empty());
        EXPECT_TRUE(mesh.mIndices.empty());
    }
}

TEST(AnimationSet, AFullLoadMapsEveryAnimIdAndMissingClipsToTheStandClip)
{
    TempFolder assets;
    std::filesystem::create_directories(assets / "Characters");
    std::filesystem::create_directories(assets / "Animations/cherry");
    WriteText(assets / "Characters/character_cherry.xml", "<character><name string=\"cherry\"/></character>");
    WriteText(assets / "Animations/Coconut_mesh.bai", Mesh(3, 1));
    WriteText(assets / "Animations/cherry/cherry_stand.bai", Clip(2.0f, 0.0f, 2, 0, 0));
    WriteText(assets / "Animations/cherry/cherry_jumpup.bai", Clip(0.8f, 0.0f, 2, 0, 0));
    FileSystem::Instance()->SetPaths(assets.Path() + "/", "");
    gCharacterDefs[2].mDefinitionLoaded = 0;
    gCharacterDefs[2].mAllAnimationsLoaded = 0;

    EXPECT_EQ(LoadCharacterDefinitions(2, 1), 2);
    const AnimationSet& set = gCharacterDefs[2].mAnimationSet;
    ASSERT_EQ(set.mClipSlots.size(), 100u);
    EXPECT_EQ(set.mClipSlots[0], 0);
    EXPECT_EQ(set.mClipSlots[1], 0) << "no _run clip: the stand clip plays";
    EXPECT_EQ(set.mClipSlots[9], 9) << "_jumpup";
    EXPECT_FLOAT_EQ(set.mClipDurations[9], 0.8f);
    EXPECT_FLOAT_EQ(set.mClipDurations[0], 2.0f);
    // The mesh came from the shared fallback file.
    ASSERT_NE(set.mMesh, nullptr);
    EXPECT_EQ(set.mMesh->mVertexCount, 3);
    EXPECT_EQ(gCharacterDefs[2].mAllAnimationsLoaded, 1);

    // Asking again does not grow the table.
    LoadCharacterDefinitions(2, 1);
    EXPECT_EQ(set.mClipSlots.size(), 100u);
}

TEST(AnimationSet, TheGeneratedFilesOfEveryTypeLoad)
{
    FileSystem::Instance()->InitAssetsPath();
    const std::string root = FileSystem::Instance()->GetAssetsPath();
    for (int32_t type = 0; type < kCharacterTypeCount; ++type)
    {
        const std::string name = CharacterTypeName(type);
        SCOPED_TRACE(name);
        CharacterDef def;
        EXPECT_TRUE(ParseCharacterDefinition(ReadText(root + "Characters/character_" + name + ".xml"), def));
        EXPECT_EQ(def.name, name);
        EXPECT_GT(def.mWeight, 0.0f);
        EXPECT_GT(def.mMaxSpeed, 0.0f);
        EXPECT_GT(def.mRunAnimSpeed, 0.0f);

        SkinnedMesh mesh;
        ASSERT_TRUE(ParseSkinnedMesh(ReadText(root + "Animations/" + name + "/" + name + "_mesh.bai"), mesh));
        EXPECT_GT(mesh.mTriangleCount, 0);
        EXPECT_LE(mesh.mBoneCount, kMaxDrawnBones);
        // The four hand and foot bones, each placed in the node tree under
        // its limb, the limbs under the root bone.
        for (const char* bone : {"Bip01_R_Foot", "Bip01_L_Foot", "Bip01_R_Hand", "Bip01_L_Hand"})
        {
            const auto found = mesh.mBoneIndex.find(bone);
            ASSERT_NE(found, mesh.mBoneIndex.end()) << bone;
            const Bone& b = mesh.mBones[found->second - 1];
            EXPECT_EQ(b.mIsMeshBone, 1) << bone;
            ASSERT_NE(b.mParent, nullptr) << bone;
            ASSERT_NE(b.mParent->mParent, nullptr) << bone;
            EXPECT_EQ(b.mParent->mParent->mName, "Bip01") << bone;
        }
        ASSERT_NE(mesh.mRootNode, nullptr);
        EXPECT_EQ(mesh.mRootNode->mIsMeshBone, 0);
        EXPECT_EQ(mesh.mRootNode->mChildren.at(0)->mName, "Bip01");
        EXPECT_GT(mesh.mBones[0].mWeightCount, 0) << "bone 0 carries the body";

        // Bound: every vertex has one to four weights that sum to 1.
        BindVertexWeights(mesh);
        float top = 0.0f;
        for (const SkinnedVertex& v : mesh.mVertices)
        {
            EXPECT_NEAR(v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3], 1.0f, 1e-5f);
            top = std::max(top, v.position[1]);
        }
        // Standing on its feet at the origin, as tall as its body.
        const Bone& right = mesh.mBones[mesh.mBoneIndex["Bip01_R_Foot"] - 1];
        const Bone& left = mesh.mBones[mesh.mBoneIndex["Bip01_L_Foot"] - 1];
        EXPECT_NEAR(right.mOffset.m[1][3] + left.mOffset.m[1][3], 0.0f, 1e-5f);
        EXPECT_NEAR(right.mOffset.m[0][3] + left.mOffset.m[0][3], 0.0f, 1e-5f);
        EXPECT_NEAR(top, def.mHeight, def.mHeight * 0.15f);

        // Clips: every named AnimId for the fully loaded types, the stand
        // clip alone for banana, pineapple and the baby cheese; each with
        // the same key times in all three lists, from 0, at least two keys.
        const bool all = type != 4 && type != 5 && type != 13;
        for (int32_t anim = 0; anim < kNamedAnimCount; ++anim)
        {
            const std::string path = root + "Animations/" + name + "/" + name + gAnimNames[anim] + ".bai";
            ASSERT_EQ(Exists(path), anim == 0 || all) << gAnimNames[anim];
            if (!Exists(path))
            {
                continue;
            }
            AnimationClip clip;
            ASSERT_TRUE(ParseAnimationClip(ReadText(path), clip)) << gAnimNames[anim];
            EXPECT_GT(clip.mDuration, 0.0f);
            ASSERT_EQ(clip.mChannelCount, mesh.mBoneCount);
            for (int32_t c = 0; c < clip.mChannelCount; ++c)
            {
                const int32_t keys = clip.mPositionKeyCount[c];
                EXPECT_GE(keys, 2);
                EXPECT_EQ(clip.mRotationKeyCount[c], keys);
                EXPECT_EQ(clip.mScaleKeyCount[c], keys);
                EXPECT_EQ(clip.mKeyTimes[c][0], 0.0f);
                for (int32_t k = 1; k < keys; ++k)
                {
                    EXPECT_GT(clip.mKeyTimes[c][k], clip.mKeyTimes[c][k - 1]) << gAnimNames[anim];
                }
            }
        }
    }
    // The fallback mesh is there too.
    SkinnedMesh fallback;
    EXPECT_TRUE(ParseSkinnedMesh(ReadText(root + "Animations/Coconut_mesh.bai"), fallback));
}

// A node named like a bone is that bone; a second node of the same name
// stays a plain node, so the tree cannot loop back on itself.
TEST(SkinnedMesh, TheNodeTreeGivesTheBonesTheirParents)
{
    const std::string tree =
        Node("Root", {Node("Bone0", {Node("Bone1", {Node("Bone0")}), Node("Helper", {Node("Bone2")})})});
    SkinnedMesh mesh;
    ASSERT_TRUE(ParseSkinnedMesh(Mesh(3, 3, 2, tree), mesh));
    const Bone& b0 = mesh.mBones[0];
    const Bone& b1 = mesh.mBones[1];
    const Bone& b2 = mesh.mBones[2];
    EXPECT_EQ(mesh.mRootNode->mName, "Root");
    EXPECT_EQ(mesh.mRootNode->mIsMeshBone, 0);
    EXPECT_EQ(b0.mParent, mesh.mRootNode);
    EXPECT_EQ(b1.mParent, &b0);
    ASSERT_NE(b2.mParent, nullptr);
    EXPECT_EQ(b2.mParent->mName, "Helper");
    EXPECT_EQ(b2.mParent->mIsMeshBone, 0);
    EXPECT_EQ(b0.mChildCount, 2);
    ASSERT_EQ(b1.mChildren.size(), 1u);
    EXPECT_NE(b1.mChildren[0], &b0) << "the second Bone0 node is not the bone";
    EXPECT_EQ(b1.mChildren[0]->mIsMeshBone, 0);
    for (const Bone* bone : {&b0, &b1, &b2})
    {
        EXPECT_EQ(bone->mIsMeshBone, 1);
    }
}

namespace
{
std::string WithFloatAt(std::string bytes, size_t at, float value)
{
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
}

struct DamagedAnimationCase
{
    const char* name;
    std::string mesh; // the cherry's mesh file
    std::string stand; // its stand clip
    int32_t triangles; // the mesh's afterwards
    const char* logged; // the line the load gives
};
} // namespace

// Every damaged mesh or clip the game meets at a type's load gives a line
// naming the file and, for a value that is not a number, the value and
// where it sits; the type is left drawing nothing or holding its pose.
TEST(AnimationSet, ADamagedMeshOrClipIsNamedWithItsFileAndWhatIsWrong)
{
    const float nan = std::nanf("");
    const std::string mesh = Mesh(3, 1);
    const std::string stand = Clip(2.0f, 0.0f, 2, 2, 0);
    Bai bare;
    bare.Int(0).Int(0).Int(0).Int(0).Int(0).Name("Root").Matrix().Int(0);
    Bai zeroDuration;
    zeroDuration.Int(0).Float(0.0f).Int(1).Name("Bip01").Int(2).Int(0).Int(0).Key(0.0f, 3).Key(0.0f, 3);
    Bai tooManyChannels;
    tooManyChannels.Int(0).Float(1.0f).Int(65);
    const std::string meshFile = "Animations/cherry/cherry_mesh.bai";
    const std::string clipFile = "Animations/cherry/cherry_stand.bai";
    // Offsets in Mesh(3, 1): vertices from 4, 32 bytes each; bone 0's weight
    // at 201; the root node's matrix at 221.
    const DamagedAnimationCase cases[] = {
        {"empty mesh", "", stand, 0, "skinned mesh Animations/cherry/cherry_mesh.bai refused: the file is empty"},
        {"no triangles", bare.Bytes(), stand, 0,
         "skinned mesh Animations/cherry/cherry_mesh.bai holds no triangles; the type draws nothing"},
        {"nan vertex", WithFloatAt(mesh, 4 + 32 + 4, nan), stand, 0,
         "skinned mesh Animations/cherry/cherry_mesh.bai refused: vertex 1 position y is nan"},
        {"cut short", mesh.substr(0, 50), stand, 0,
         "skinned mesh Animations/cherry/cherry_mesh.bai refused: cut short in its vertices"},
        {"nan weight", WithFloatAt(mesh, 201, nan), stand, 0,
         "skinned mesh Animations/cherry/cherry_mesh.bai refused: bone 0 weight 0 is nan"},
        {"infinite node", WithFloatAt(mesh, 221 + 12, INFINITY), stand, 0,
         "skinned mesh Animations/cherry/cherry_mesh.bai refused: node Root matrix value 3 is inf"},
        {"nan key", mesh, WithFloatAt(stand, stand.size() - 8, nan), 1,
         "bad animation file Animations/cherry/cherry_stand.bai: channel Bip01 rotation key 1 value 2 is nan"},
        {"nan duration", mesh, WithFloatAt(stand, 4, nan), 1,
         "bad animation file Animations/cherry/cherry_stand.bai: the duration is nan"},
        {"65 channels", mesh, tooManyChannels.Bytes(), 1,
         "bad animation file Animations/cherry/cherry_stand.bai: a channel count of 65, outside 0 to 64"},
        {"zero duration", mesh, zeroDuration.Bytes(), 1,
         "animation file Animations/cherry/cherry_stand.bai lasts 0 s; it holds its first pose"},
    };
    for (const DamagedAnimationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder assets;
        std::filesystem::create_directories(assets / "Animations/cherry");
        WriteText(assets / meshFile, c.mesh);
        WriteText(assets / clipFile, c.stand);
        FileSystem::Instance()->SetPaths(assets.Path() + "/", "");
        LogCapture log;
        AnimationSet set;
        set.Load("cherry/cherry_stand");
        ASSERT_NE(set.mMesh, nullptr);
        EXPECT_EQ(set.mMesh->mTriangleCount, c.triangles);
        EXPECT_EQ(set.HasUsableMesh(), c.triangles > 0);
        EXPECT_EQ(log.LinesWith(std::string("1 ") + c.logged).size(), 1u);
        EXPECT_EQ(log.Lines().size(), 1u) << "one line for one fault";
    }
}

// The cherry's own mesh file is read, not the shared fallback.
TEST(AnimationSet, TheCherrysMeshIsReadFromItsOwnFolder)
{
    TempFolder assets;
    std::filesystem::create_directories(assets / "Animations/cherry");
    WriteText(assets / "Animations/Coconut_mesh.bai", Mesh(3, 1));
    WriteText(assets / "Animations/cherry/cherry_mesh.bai", Mesh(5, 1));
    FileSystem::Instance()->SetPaths(assets.Path() + "/", "");
    AnimationSet set;
    set.Load("cherry/cherry_stand");
    ASSERT_NE(set.mMesh, nullptr);
    EXPECT_EQ(set.mMesh->mVertexCount, 5);
    EXPECT_TRUE(set.HasUsableMesh());
    ASSERT_NE(set.FindBoneMatrix("Bone0"), nullptr);
    EXPECT_EQ(set.FindBoneMatrix("Bone0"), &set.mMesh->mBones[0].mGlobal);
}

// The shader takes 50 bone matrices: 50 bones load, 51 are refused with a
// log line, and the type then has no usable mesh; its bone queries answer
// the character's position.
TEST(AnimationSet, ASkeletonOfMoreThanFiftyBonesIsRefused)
{
    for (int bones : {50, 51, 64})
    {
        SCOPED_TRACE(bones);
        TempFolder assets;
        std::filesystem::create_directories(assets / "Animations/kiwi");
        WriteText(assets / "Animations/kiwi/kiwi_mesh.bai", Mesh(3, bones));
        FileSystem::Instance()->SetPaths(assets.Path() + "/", "");
        LogCapture log;
        AnimationSet& set = gCharacterDefs[1].mAnimationSet;
        set.mClipSlots.clear();
        set.Load("kiwi/kiwi_stand");
        const bool refused = bones > kMaxDrawnBones;
        EXPECT_EQ(set.HasUsableMesh(), !refused);
        EXPECT_EQ(set.mMesh->mBoneCount, refused ? 0 : bones);
        const auto lines = log.LinesWith(std::to_string(bones) + " bones");
        if (refused)
        {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("1 ", 0), 0u) << lines[0];
            GO_Character kiwi(1, 4, false);
            kiwi.mPosition = VectorSet(3.0f, 4.0f, 0.0f, 1.0f);
            EXPECT_EQ(kiwi.GetRightHandPosition().x, 3.0f);
            EXPECT_EQ(kiwi.GetFeetPosition().y, 4.0f);
            EXPECT_EQ(set.FindBoneMatrix("Bone0"), nullptr);
        }
        else
        {
            EXPECT_TRUE(lines.empty());
        }
    }
    gCharacterDefs[1].mAnimationSet.mClipSlots.clear();
    gCharacterDefs[1].mDefinitionLoaded = 0;
}

// Every cut-short copy of a good file is refused; none reads past its end.
TEST(AnimationSet, EveryTruncatedFileIsRefused)
{
    FileSystem::Instance()->InitAssetsPath();
    const std::string root = FileSystem::Instance()->GetAssetsPath();
    const std::string mesh = ReadText(root + "Animations/coconut/coconut_mesh.bai");
    const std::string clip = ReadText(root + "Animations/coconut/coconut_stand.bai");
    ASSERT_FALSE(mesh.empty());
    ASSERT_FALSE(clip.empty());
    for (size_t length = 0; length < mesh.size(); ++length)
    {
        SkinnedMesh parsed;
        ASSERT_FALSE(ParseSkinnedMesh(mesh.substr(0, length), parsed)) << length;
    }
    for (size_t length = 0; length < clip.size(); ++length)
    {
        AnimationClip parsed;
        ASSERT_FALSE(ParseAnimationClip(clip.substr(0, length), parsed)) << length;
    }
}
