// The readers of the skinned mesh and clip files, and the AnimId-to-clip
// table that a full load builds.

#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "core/files/FileSystem.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Little-endian output in the layout of the animation files.
class Bai
{
public:
    Bai& Int(int32_t v) { return Raw(&v, 4); }
    Bai& Float(float v) { return Raw(&v, 4); }
    Bai& Name(const std::string& name)
    {
        Int(static_cast<int32_t>(name.size()));
        mBytes.append(name);
        return *this;
    }
    Bai& Matrix()
    {
        for (int i = 0; i < 16; ++i)
        {
            Float(i % 5 == 0 ? 1.0f : 0.0f);
        }
        return *this;
    }
    Bai& Key(float time, int values)
    {
        Float(time);
        for (int i = 0; i < values; ++i)
        {
            Float(0.25f * i);
        }
        return *this;
    }
    const std::string& Bytes() const { return mBytes; }

private:
    Bai& Raw(const void* data, size_t size)
    {
        mBytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    std::string mBytes;
};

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

// A mesh of `vertices` vertices, one triangle, and bones that each weight
// vertex 0; a bare node tree.
std::string Mesh(int vertices, int bones, int32_t lastIndex = 2)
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
    bai.Int(0).Int(0).Name("Root").Matrix().Int(0);
    return bai.Bytes();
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
        SkinnedMesh mesh;
        EXPECT_TRUE(ParseSkinnedMesh(ReadText(root + "Animations/" + name + "/" + name + "_mesh.bai"), mesh));
        EXPECT_GT(mesh.mTriangleCount, 0);
        AnimationClip clip;
        EXPECT_TRUE(ParseAnimationClip(ReadText(root + "Animations/" + name + "/" + name + "_stand.bai"), clip));
        EXPECT_GT(clip.mDuration, 0.0f);

        CharacterDef def;
        EXPECT_TRUE(ParseCharacterDefinition(ReadText(root + "Characters/character_" + name + ".xml"), def));
        EXPECT_EQ(def.name, name);
        EXPECT_GT(def.mWeight, 0.0f);
        EXPECT_GT(def.mMaxSpeed, 0.0f);
        EXPECT_GT(def.mRunAnimSpeed, 0.0f);
    }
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
