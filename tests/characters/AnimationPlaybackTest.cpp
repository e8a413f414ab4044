// Clip playback over the blend layers, posing the skeleton, the hand and
// foot points, and the climbing sounds, on a small skeleton of the test's own
// loaded through the game's definition loader.

#include "BaiBytes.h"

#include "audio/SoundManager.h"
#include "support/LoadedSounds.h"
#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/LinePoint.h"
#include "world/GameObject.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace
{
constexpr int32_t kCherry = 2;
constexpr float kHalfTurn = 0.70710678f; // cos and sin of 45 degrees

struct Placement
{
    const char* name;
    int parent; // -1: under the scene root
    float x, y;
};

// The root bone 2 above the feet, the hands and feet around it.
const Placement kBones[] = {{"Bip01", -1, 0.0f, 2.0f},
                            {"Bip01_R_Hand", 0, 1.0f, 0.0f},
                            {"Bip01_L_Hand", 0, -1.0f, 0.0f},
                            {"Bip01_R_Foot", 0, 0.5f, -2.0f},
                            {"Bip01_L_Foot", 0, -0.5f, -2.0f}};

std::string SkeletonMesh()
{
    Bai bai;
    bai.Int(3);
    for (int v = 0; v < 3; ++v)
    {
        bai.Float(static_cast<float>(v)).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(-1.0f).Float(0.0f).Float(0.0f);
    }
    bai.Int(1).Int(0).Int(1).Int(2);
    bai.Int(5);
    for (const Placement& bone : kBones)
    {
        bai.Matrix().Name(bone.name).Int(1).Int(0).Float(1.0f);
    }
    bai.Int(0).Int(0).Name("Scene_Root").Matrix().Int(1);
    bai.Int(0).Int(0).Name("Bip01").Matrix(0.0f, 2.0f, 0.0f).Int(4);
    for (int b = 1; b < 5; ++b)
    {
        bai.Int(0).Int(0).Name(kBones[b].name).Matrix(kBones[b].x, kBones[b].y, 0.0f).Int(0);
    }
    return bai.Bytes();
}

struct RootKey
{
    float time;
    float y;       // the root's height
    float turn;    // the root's turn about z, radians
};

// One channel, the root bone's, with the keys in all three lists.
std::string RootClip(float duration, const std::vector<RootKey>& keys)
{
    Bai bai;
    const auto count = static_cast<int32_t>(keys.size());
    bai.Int(0).Float(duration).Int(1).Name("Bip01").Int(count).Int(count).Int(count);
    for (const RootKey& k : keys)
    {
        bai.Key(k.time, 0.0f, k.y, 0.0f);
    }
    for (const RootKey& k : keys)
    {
        bai.Key(k.time, std::cos(k.turn * 0.5f), 0.0f, 0.0f, std::sin(k.turn * 0.5f));
    }
    for (const RootKey& k : keys)
    {
        bai.Key(k.time, 1.0f, 1.0f, 1.0f);
    }
    return bai.Bytes();
}

bool Finite(const Matrix4x4& m)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!std::isfinite(m.m[i / 4][i % 4]))
        {
            return false;
        }
    }
    return true;
}

// AnimIds of the clips the fixture writes.
constexpr int32_t kStand = 0;
constexpr int32_t kRun = 1;
constexpr int32_t kDance = 4;
constexpr int32_t kJumpUp = 9;    // all keys at one time: duration 0
constexpr int32_t kJumpDown = 10; // two keys at time 0
constexpr int32_t kJumpLand = 11;
constexpr int32_t kRopeClimb = 28;
} // namespace

class AnimationPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string dir = mAssets / "Animations/cherry";
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(mAssets / "Characters");
        WriteText(mAssets / "Characters/character_cherry.xml", "<character><name string=\"cherry\"/></character>");
        WriteText(dir + "/cherry_mesh.bai", SkeletonMesh());
        WriteText(dir + "/cherry_stand.bai", RootClip(2.0f, {{0.0f, 2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}}));
        WriteText(dir + "/cherry_run.bai", RootClip(1.0f, {{0.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 0.0f}}));
        WriteText(dir + "/cherry_dance.bai",
                  RootClip(1.0f, {{0.0f, 2.0f, 1.5707963f}, {1.0f, 2.0f, 1.5707963f}}));
        WriteText(dir + "/cherry_jumpup.bai", RootClip(0.5f, {{0.5f, 3.0f, 0.0f}, {0.5f, 5.0f, 0.0f}}));
        WriteText(dir + "/cherry_jumpdown.bai",
                  RootClip(1.0f, {{0.0f, 3.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, {1.0f, 7.0f, 0.0f}}));
        WriteText(dir + "/cherry_jumpland.bai", RootClip(0.5f, {{0.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}}));
        WriteText(dir + "/cherry_ropeclimb.bai", RootClip(1.0f, {{0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}}));
        FileSystem::Instance()->SetPaths(mAssets.Path() + "/", "");
        ResetDefinition();
        ASSERT_EQ(LoadCharacterDefinitions(kCherry, 1), kCherry);
        mSet = &gCharacterDefs[kCherry].mAnimationSet;
        ASSERT_TRUE(mSet->HasUsableMesh());
        ASSERT_EQ(mSet->mClipSlots[kRun], kRun);
    }
    void TearDown() override
    {
        ResetDefinition();
        FileSystem::Instance()->InitAssetsPath();
    }
    static void ResetDefinition()
    {
        CharacterDef& def = gCharacterDefs[kCherry];
        def.mDefinitionLoaded = 0;
        def.mAllAnimationsLoaded = 0;
        def.mAnimationSet.mClipSlots.clear();
    }
    // Starts a clip the way the game's callers do: by AnimId through the table.
    void Play(GO_Character& ch, int32_t anim, float blend, int32_t next = -1, float speed = 1.0f,
              float chainBlend = 0.25f)
    {
        mSet->PlayClip(&ch, mSet->mClipSlots[static_cast<size_t>(anim)], anim, blend, next, speed, 0.0f, chainBlend);
    }
    const BlendLayer& Layer(int32_t index) const { return mSet->mMesh->mLayers[index]; }
    const Bone& BoneNamed(const char* name) const
    {
        return mSet->mMesh->mBones[mSet->mMesh->mBoneIndex.at(name) - 1];
    }
    int ActiveLayers() const
    {
        int count = 0;
        for (const BlendLayer& layer : mSet->mMesh->mLayers)
        {
            count += layer.mActive;
        }
        return count;
    }

    TempFolder mAssets;
    AnimationSet* mSet = nullptr;
    GO_Character mCherry{kCherry, 4, false};
    GO_Character mSecond{kCherry, 5, false};
};

TEST_F(AnimationPlaybackTest, TheSameAnimIdOnlyChangesTheSpeedUnlessTheBlendIsNegative)
{
    Play(mCherry, kRun, 0.0f);
    mSet->Update(0.25f, &mCherry);
    const int32_t ring = mCherry.mLayerRing;

    Play(mCherry, kRun, 0.2f, -1, 2.0f);
    EXPECT_FLOAT_EQ(mCherry.mAnimSpeed, 2.0f);
    EXPECT_FLOAT_EQ(mCherry.mAnimTime, 0.25f);
    EXPECT_EQ(mCherry.mLayerRing, ring);

    Play(mCherry, kRun, -1.0f, -1, 1.0f);
    EXPECT_FLOAT_EQ(mCherry.mAnimTime, 0.0f) << "restarted";
    EXPECT_EQ(mCherry.mLayerRing, (ring + 1) % 4);
    mSet->Update(0.0f, &mCherry);
    EXPECT_EQ(ActiveLayers(), 1) << "no fade: the blend window is empty";
    EXPECT_FLOAT_EQ(Layer(mCherry.mLayerRing).mWeight, 1.0f);
}

TEST_F(AnimationPlaybackTest, ACrossFadeWeighsTheOutgoingClipDownOverItsBlendTime)
{
    Play(mCherry, kStand, -1.0f);
    mSet->Update(1.0f, &mCherry);
    ASSERT_FLOAT_EQ(mCherry.mAnimTime, 1.0f);
    Play(mCherry, kRun, 0.3f);
    mSet->Update(0.15f, &mCherry);
    EXPECT_NEAR(Layer(mCherry.mBlendLayer).mWeight, 0.5f, 1e-4f);
    EXPECT_NEAR(Layer(mCherry.mLayerRing).mWeight, 0.5f, 1e-4f);
    EXPECT_NEAR(Layer(mCherry.mBlendLayer).mTime, 0.999f, 1e-4f) << "frozen where the fade began";
    EXPECT_EQ(Layer(mCherry.mBlendLayer).mClipSlot, 0);
    EXPECT_EQ(ActiveLayers(), 2);

    mSet->Update(0.15f, &mCherry);
    EXPECT_EQ(Layer(mCherry.mBlendLayer).mActive, 0) << "the fade is over";
    EXPECT_EQ(ActiveLayers(), 1);
    EXPECT_FLOAT_EQ(Layer(mCherry.mLayerRing).mWeight, 1.0f);
}

TEST_F(AnimationPlaybackTest, AThirdClipEarlyInAFadeKeepsTheFirstOutgoing)
{
    Play(mCherry, kStand, -1.0f);
    Play(mCherry, kRun, 0.4f);
    mSet->Update(0.1f, &mCherry);
    EXPECT_NEAR(mCherry.mBlendProgress, 0.25f, 1e-4f);
    Play(mCherry, kDance, 0.4f);
    mSet->Update(0.0f, &mCherry);
    EXPECT_EQ(mCherry.mPrevClipSlot, mSet->mClipSlots[kStand]) << "the first clip still fades out";
    EXPECT_NEAR(Layer(mCherry.mBlendLayer).mWeight, 0.6f, 1e-4f);
    EXPECT_NEAR(Layer(mCherry.mLayerRing).mWeight, 0.4f, 1e-4f);
}

TEST_F(AnimationPlaybackTest, LoopsWrapChainsBlendAndZeroLengthClipsHold)
{
    // A 1 s loop after 2.5 s stands at 0.5.
    Play(mCherry, kRun, -1.0f);
    EXPECT_EQ(mSet->Update(2.5f, &mCherry), 0);
    EXPECT_NEAR(mCherry.mAnimTime, 0.5f, 1e-5f);

    // A clip chaining to _stand starts it at 0 with the chain blend, loops
    // it, and the next chain blend is 0.25.
    Play(mSecond, kJumpLand, -1.0f, kStand, 1.0f, 0.4f);
    EXPECT_EQ(mSet->Update(0.3f, &mSecond), 0);
    EXPECT_EQ(mSet->Update(0.3f, &mSecond), 1);
    EXPECT_EQ(mSecond.mCurrentAnim, kStand);
    EXPECT_EQ(mSecond.mClipSlot, 0);
    EXPECT_EQ(mSecond.mPrevClipSlot, kJumpLand);
    EXPECT_EQ(mSecond.mNextAnim, -1);
    EXPECT_FLOAT_EQ(mSecond.mChainBlend, 0.25f);
    EXPECT_FLOAT_EQ(mSecond.mAnimTime, 0.0f);
    EXPECT_NEAR(mSecond.mBlendEnd - mSecond.mBlendStart, 0.4f, 1e-5f) << "blended over the chain blend";
    EXPECT_NEAR(mSecond.mBlendStart, 0.5f, 1e-5f) << "from the end of the clip";
    EXPECT_EQ(mSet->Update(2.25f, &mSecond), 0);
    EXPECT_NEAR(mSecond.mAnimTime, 0.25f, 1e-4f) << "the stand clip loops";
}

// Duration 0 (all keys at one time) and two keys at one time: the poses stay
// finite and show the first key.
TEST_F(AnimationPlaybackTest, ZeroLengthClipsAndRepeatedKeyTimesGiveFinitePoses)
{
    EXPECT_FLOAT_EQ(mSet->mClipDurations[kJumpUp], 0.0f);
    Play(mCherry, kJumpUp, -1.0f, -1);
    for (int frame = 0; frame < 3; ++frame)
    {
        mSet->Update(0.1f, &mCherry);
        EXPECT_TRUE(Finite(BoneNamed("Bip01").mGlobal));
        EXPECT_FLOAT_EQ(BoneNamed("Bip01").mGlobal.m[1][3], 3.0f) << "the first pose";
        EXPECT_FLOAT_EQ(mCherry.mAnimTime, 0.0f);
    }
    EXPECT_TRUE(mCherry.mAnimHolding) << "a clip without length cannot loop";

    const AnimationClip& repeated = mSet->mMesh->mClips[kJumpDown];
    const KeySample at0 = FindKeys(repeated, 0, 0.0f);
    EXPECT_EQ(at0.mPositionPair[0], 0);
    EXPECT_EQ(at0.mPositionPair[1], 1);
    EXPECT_EQ(at0.mFactor, 0.0f) << "a zero gap takes the first key";
    Play(mSecond, kJumpDown, -1.0f);
    mSet->Update(0.0f, &mSecond);
    const Matrix4x4& root = BoneNamed("Bip01").mGlobal;
    ASSERT_TRUE(Finite(root));
    EXPECT_FLOAT_EQ(root.m[1][3], 3.0f);
    EXPECT_TRUE(std::isfinite(mSecond.mHandsPoint.x));
    mSet->Update(0.5f, &mSecond);
    EXPECT_NEAR(BoneNamed("Bip01").mGlobal.m[1][3], 6.0f, 1e-4f) << "between the second and the third key";
}

// The hold belongs to the character: one holds its last pose while a second
// of the same type goes on, and each is posed from its own state.
TEST_F(AnimationPlaybackTest, AHoldKeepsOneCharactersPoseWhileAnotherGoesOn)
{
    Play(mCherry, kRun, -1.0f, -2);
    Play(mSecond, kRun, -1.0f, -1);
    mSet->Update(1.2f, &mCherry);
    ASSERT_TRUE(mCherry.mAnimHolding);
    const Vector4 held = mCherry.mHandsPoint;
    const float heldHeight = BoneNamed("Bip01").mGlobal.m[1][3];
    EXPECT_GT(heldHeight, 3.9f) << "at the run's end";

    mSet->Update(0.25f, &mSecond);
    EXPECT_NEAR(mSecond.mAnimTime, 0.25f, 1e-5f) << "the second character is not held";
    EXPECT_NEAR(BoneNamed("Bip01").mGlobal.m[1][3], 2.5f, 1e-4f);

    mSet->Update(0.25f, &mCherry);
    EXPECT_NEAR(BoneNamed("Bip01").mGlobal.m[1][3], heldHeight, 1e-4f) << "its own pose is back";
    EXPECT_FLOAT_EQ(mCherry.mHandsPoint.y, held.y);
    EXPECT_FLOAT_EQ(mCherry.mAnimTime, 1.2f);

    mSet->Update(0.25f, &mSecond);
    EXPECT_NEAR(mSecond.mAnimTime, 0.5f, 1e-5f);
    // A new clip for the held character ends its hold.
    Play(mCherry, kStand, -1.0f);
    EXPECT_FALSE(mCherry.mAnimHolding);
}

// Child global = parent local x child local, translation in the fourth
// column; the hand and foot points follow, turned by the facing.
TEST_F(AnimationPlaybackTest, APoseChainsParentAndChildAndGivesTheHandAndFootPoints)
{
    mCherry.mPosition = VectorSet(10.0f, 20.0f, 0.0f, 1.0f);
    Play(mCherry, kDance, -1.0f);
    mSet->Update(0.5f, &mCherry);
    const Bone& root = BoneNamed("Bip01");
    const Bone& hand = BoneNamed("Bip01_R_Hand");
    const Matrix4x4 expected = root.mLocal * hand.mLocal;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(hand.mGlobal.m[i / 4][i % 4], expected.m[i / 4][i % 4], 1e-5f) << i;
    }
    // The root turned a quarter about z: the right hand (1, 0) goes to (0, 1).
    EXPECT_NEAR(hand.mGlobal.m[0][3], 0.0f, 1e-5f);
    EXPECT_NEAR(hand.mGlobal.m[1][3], 3.0f, 1e-5f);

    EXPECT_NEAR(mCherry.mRightHandPoint.x, 10.0f, 1e-4f);
    EXPECT_NEAR(mCherry.mRightHandPoint.y, 23.0f, 1e-4f);
    EXPECT_NEAR(mCherry.mLeftHandPoint.y, 21.0f, 1e-4f);
    // The feet (0.5, -2) and (-0.5, -2) turn to (2, 0.5) and (2, -0.5).
    EXPECT_NEAR(mCherry.mFeetPoint.x, 12.0f, 1e-4f);
    EXPECT_NEAR(mCherry.mFeetPoint.y, 22.0f, 1e-4f);
    EXPECT_NEAR(mCherry.mHandsPoint.x, 10.0f, 1e-4f);
    EXPECT_NEAR(mCherry.mHandsPoint.y, 22.0f, 1e-4f);
    EXPECT_EQ(mCherry.mHandsPoint.z, 0.0f);
    EXPECT_NEAR(mCherry.mHandsOffset.y, 2.0f, 1e-4f);
    EXPECT_EQ(mCherry.mHandsOffset.w, 0.0f);

    // Facing +x or -x, the feet's sideways offset turns out of the play plane.
    for (float facing : {-1.5707963f, 1.5707963f})
    {
        mCherry.mCurrentFacing = facing;
        mSet->Update(0.0f, &mCherry);
        EXPECT_NEAR(mCherry.mFeetPoint.x, 10.0f, 1e-4f) << facing;
        EXPECT_NEAR(mCherry.mFeetPoint.y, 22.0f, 1e-4f) << facing;
    }
}

// Climbing and grabbing sounds by the surface's material category, through
// the sound manager, with the game's random source picking among four.
TEST_F(AnimationPlaybackTest, ClimbAndGrabSoundsFollowTheSurfacesMaterial)
{
    InitMaterialTypes();
    SoundManager& sounds = LoadedSounds();
    SoundManager* before = gSoundManager;
    gSoundManager = &sounds;
    auto withCategory = [](int32_t category) {
        for (int32_t id = 1; id < kMaterialTypeCount; ++id)
        {
            if (id != 48 && gMaterialTypes[id].category == category)
            {
                return id;
            }
        }
        return -1;
    };
    struct Case
    {
        const char* what;
        int32_t material; // -1: no surface
        int32_t anim;
        int32_t kind;
        int32_t first; // the id, or the first of four
        int32_t spread;
        float volume;
    };
    const Case cases[] = {
        {"earth grab", 0, kStand, 1, 927, 1, 1.3f},
        {"earth 48 climb", 48, kStand, 0, 923, 4, 1.6f},
        {"rock grab", withCategory(0), kStand, 1, 929, 1, 1.3f},
        {"rock climb", withCategory(0), kStand, 0, 935, 4, 1.6f},
        {"metal grab", withCategory(1), kStand, 1, 928, 1, 1.3f},
        {"metal climb", withCategory(1), kStand, 0, 931, 4, 1.6f},
        {"wood grab", withCategory(2), kStand, 1, 930, 1, 1.3f},
        {"wood climb", withCategory(2), kStand, 0, 939, 4, 1.6f},
        {"other category climbs on earth", withCategory(3), kStand, 0, 923, 4, 1.6f},
        {"no surface", -1, kStand, 0, 923, 1, 1.3f},
        {"a rope climb sounds like earth, grab too", withCategory(1), kRopeClimb, 1, 923, 4, 1.2f},
    };
    GameObject surface;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.material >= -1);
        surface.mMaterialType = c.material;
        mCherry.mCurrentAnim = c.anim;
        const uint32_t state = gRandomState;
        const int32_t requests = sounds.CountRecords(-1);
        mSet->PlayClimbSound(&mCherry, c.material >= 0 ? &surface : nullptr, c.kind);
        ASSERT_EQ(sounds.CountRecords(-1), requests + 1);
        int32_t expected = c.first;
        if (c.spread == 4)
        {
            gRandomState = state;
            expected += GameRand() % 4;
        }
        EXPECT_EQ(sounds.NewestRecord()->mSoundId, expected);
        EXPECT_FLOAT_EQ(sounds.NewestRecord()->mVolume, c.volume); // at the default setting
    }

    // A climbing step at phase 0.2 on a surface that the first surface point names.
    GameObject wall;
    wall.mMaterialType = withCategory(2);
    LinePoint point;
    point.mOwner = &wall;
    mCherry.mSurfacePoints[0] = &point;
    Play(mCherry, 24, -1.0f); // _wallclimb, the stand clip in this set
    mCherry.mAnimPhase = 0.25f;
    mCherry.mPrevAnimPhase = 0.15f;
    const int32_t requests = sounds.CountRecords(-1);
    mSet->PlayStepSounds(&mCherry);
    ASSERT_EQ(sounds.CountRecords(-1), requests + 1);
    EXPECT_GE(sounds.NewestRecord()->mSoundId, 939);
    EXPECT_LE(sounds.NewestRecord()->mSoundId, 942);
    mCherry.mSurfacePoints[0] = nullptr;
    gSoundManager = before;
}
