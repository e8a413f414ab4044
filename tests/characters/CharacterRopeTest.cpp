// Ropes and vines: who may grab and from how far, taking the same rope again,
// how many ends of a rope are fixed, the climbing step, the kick-off when
// letting go, stepping off at the bottom, the cherry's rope look, the ledge
// reach test and the line search's window at the grid's edge.

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/LoadedSounds.h"
#include "support/ShapeDrawingWorld.h"

#include "CharacterWorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Tests how a character takes hold of a rope, hangs, climbs and lets go, and how it searches for
// ledges and lines. MakeRope stacks block meshes, joins them with link meshes and then lets the
// grid job enter their outline points, so a rope has to be complete before the grab that searches
// the grid. GrabRope starts from a point between the hands and the centre; the tests therefore
// read SearchPoint after placing the character and hang the rope relative to it. UpdateRopeHang,
// the climbing calls and ReleaseRope work on the state a grab left in the character. Level, sound
// manager and point grid are globals shared by the cases.
constexpr int32_t kKiwi = 1;
constexpr int32_t kCherry = 2;
constexpr int32_t kSoundGrab = 14;
constexpr int32_t kRopeNumber = 7;

// A rope as a level file holds it: pieces 0.96 apart straight down from the
// top, a link between each two, and a fixed link (joint strength 1.0) above
// the first piece and, when asked, below the last.
struct Rope
{
    std::vector<GO_Mesh*> pieces;
    std::vector<GO_Mesh*> links; // links[i] joins pieces i and i + 1
    GO_Mesh* top = nullptr;
    GO_Mesh* bottom = nullptr;
};

struct CharacterRope : RunningLevelTest
{
    CharacterRope()
    {
        for (int32_t type : {kKiwi, kCherry})
        {
            LoadCharacterDefinitions(type, 1);
        }
        gSoundManager = &sounds;
    }
    ~CharacterRope() override
    {
        gSoundManager = previousSounds;
    }

    GO_Mesh* Link(Vector4 at, float strength)
    {
        auto* link = new GO_Mesh();
        link->mMeshType = kMeshPart;
        link->mJointStrength = strength;
        link->mRopeNumber = kRopeNumber;
        link->mPosition = at;
        gLevel->mObjects.push_back(link);
        return link;
    }

    Rope MakeRope(float x, float topY, int32_t count, bool fixedBottom, int32_t ropeType = 0, bool fixedTop = true)
    {
        Rope rope;
        for (int32_t i = 0; i < count; ++i)
        {
            // A piece is 1.0 high but the step is 0.96, so neighbours overlap by 0.04. With topY
            // 10 the centres are at 9.5, 8.54 and 7.58.
            const float y = topY - 0.5f - 0.96f * static_cast<float>(i);
            GO_Mesh* piece = Block(x - 0.4f, y - 0.5f, x + 0.4f, y + 0.5f);
            piece->mIsRope = true;
            piece->mRopeType = ropeType;
            piece->mRopeNumber = kRopeNumber;
            rope.pieces.push_back(piece);
        }
        // Each piece lists the link toward the top first.
        if (fixedTop)
        {
            rope.top = Link(VectorSet(x, topY, 0.0f, 1.0f), 1.0f);
            rope.top->LinkMutual(rope.pieces.front());
        }
        // Going down from the top enters link i in piece i + 1 before link i + 1 gets there, which
        // keeps the upward link first. The strength of 2.0 keeps these links from counting as
        // fixed ends, which have 1.0.
        for (int32_t i = 0; i + 1 < count; ++i)
        {
            GO_Mesh* link = Link((rope.pieces[i]->mPosition + rope.pieces[i + 1]->mPosition) * 0.5f, 2.0f);
            link->LinkMutual(rope.pieces[i]);
            link->LinkMutual(rope.pieces[i + 1]);
            rope.links.push_back(link);
        }
        if (fixedBottom)
        {
            rope.bottom = Link(rope.pieces.back()->mPosition - VectorSet(0.0f, 0.5f, 0.0f, 0.0f), 1.0f);
            rope.bottom->LinkMutual(rope.pieces.back());
        }
        FillGrid();
        return rope;
    }

    // The grid job enters the outline points as it does every frame.
    void FillGrid()
    {
        world.mWater.Update();
    }

    std::unique_ptr<GO_Character> Make(int32_t type, float x, float y)
    {
        auto c = std::make_unique<GO_Character>(type, 4, true);
        c->PlaceAt(VectorSet(x, y, 0.0f, 1.0f), 0.0f);
        // Well past the wait before the same rope may be taken again: the tests below expect 0.3
        // to be too early and 0.5 to be enough.
        c->mRopeReleaseTime = 5.0f;
        return c;
    }

    // Where GrabRope searches from.
    static Vector4 SearchPoint(const GO_Character& c)
    {
        return (c.mHandsPoint + c.mCentre) * 0.5f;
    }

    // A fresh level with a kiwi at (20, 20) and a rope of three pieces, free
    // at the bottom, hanging just ahead of and above where it searches from.
    std::unique_ptr<GO_Character> KiwiBesideRope(int32_t ropeType = 0)
    {
        NewLevel();
        auto c = Make(kKiwi, 20.0f, 20.0f);
        const Vector4 s = SearchPoint(*c);
        // The grip points, 0.5 above the piece centres, end up 1.0 above, 0.04 above and 0.92
        // below the search point. The middle one is about 0.5 away, inside a player's reach of at
        // least 0.9.
        MakeRope(s.x + 0.5f, s.y + 1.0f, 3, false, ropeType);
        return c;
    }

    SoundManager& sounds = LoadedSounds();
    // Member initialisers run before the constructor body, so this still holds the manager from
    // before the fixture put its own in; the destructor hands it back.
    SoundManager* previousSounds = gSoundManager;
};
} // namespace

TEST_F(CharacterRope, TheGrabReachesByControllerHeightAndStick)
{
    struct Case
    {
        const char* name;
        bool ai;
        float dx;    // the rope piece's grip point from the search point
        float dyAboveHalfHeight; // NaN: dy = 0; else dy = 0.5 x height + this
        bool onGround;
        float stickY;
        float clearance;
        float rising;
        bool grabs;
    };
    const float flat = std::nanf("");
    // Rows come in groups on either side of a limit. Clearance 999 keeps the ground rule out of
    // the reach rows, and the ground rows hang the rope just 0.3 away, so there the reach cannot
    // be what refuses the grab.
    const Case cases[] = {
        {"a player reaches 0.9", false, 0.9f, flat, false, 0.0f, 999.0f, 0.0f, true},
        {"a player does not reach 1.1", false, 1.1f, flat, false, 0.0f, 999.0f, 0.0f, false},
        {"an AI reaches 1.4", true, 1.4f, flat, false, 0.0f, 999.0f, 0.0f, true},
        {"an AI does not reach 1.6", true, 1.6f, flat, false, 0.0f, 999.0f, 0.0f, false},
        {"above within 0.5 h + 1.0, farther than the reach", false, 0.6f, 0.9f, false, 0.0f, 999.0f, 0.0f, true},
        {"above beyond 0.5 h + 1.0", false, 0.6f, 1.1f, false, 0.0f, 999.0f, 0.0f, false},
        {"on the ground with the stick at 0.6", false, 0.3f, flat, true, 0.6f, 0.0f, 0.0f, false},
        {"on the ground with the stick at 0.7", false, 0.3f, flat, true, 0.7f, 0.0f, 0.0f, true},
        {"2.0 above the ground without input", false, 0.3f, flat, false, 0.0f, 2.0f, 0.0f, true},
        {"1.9 above the ground without input", false, 0.3f, flat, false, 0.0f, 1.9f, 0.0f, false},
        {"1.0 above the ground rising at 10", false, 0.3f, flat, false, 0.0f, 1.0f, 10.0f, true},
        {"1.0 above the ground rising at 9", false, 0.3f, flat, false, 0.0f, 1.0f, 9.0f, false},
        {"0.9 above the ground rising at 10", false, 0.3f, flat, false, 0.0f, 0.9f, 10.0f, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        NewLevel();
        auto c = Make(kKiwi, 20.0f, 20.0f);
        c->mIsAI = k.ai ? 1 : 0;
        c->mOnGround = k.onGround ? 1 : 0;
        c->mMoveInput = VectorSet(0.0f, k.stickY, 0.0f, 0.0f);
        c->mFeetClearance = k.clearance;
        c->mVelocity = VectorSet(0.0f, k.rising, 0.0f, 0.0f);
        Vector4 grip = SearchPoint(*c);
        if (k.onGround)
        {
            // On the ground the search point moves up with the stick: at 0.7 by 0.7 x 1.8 + 0.2 =
            // 1.46. The rope is moved along with it, so these rows test the stick's limit and not
            // the reach.
            grip.y += k.stickY * 1.8f + 0.2f;
        }
        grip.x += k.dx;
        if (!std::isnan(k.dyAboveHalfHeight))
        {
            grip.y += 0.5f * c->mHeight + k.dyAboveHalfHeight;
        }
        // The piece's grip point is 0.5 above its position.
        MakeRope(grip.x, grip.y, 1, false);
        const int32_t grabSounds = sounds.CountRecords(kSoundGrab);
        EXPECT_EQ(c->GrabRope(0), k.grabs);
        EXPECT_EQ(c->mHoldingRope, k.grabs ? 1 : 0);
        EXPECT_EQ(c->mRopeObject != nullptr, k.grabs);
        EXPECT_EQ(sounds.CountRecords(kSoundGrab) - grabSounds, k.grabs ? 1 : 0);
        if (k.grabs)
        {
            EXPECT_EQ(c->mCurrentAnim, 27);
            ASSERT_NE(c->mSurfacePoints[0], nullptr);
            EXPECT_TRUE(c->mSurfacePoints[0]->mOwner->mIsRope);
        }
    }
}

TEST_F(CharacterRope, TheRopeJustLetGoOfIsTakenAgainOnlyLaterOrForced)
{
    struct Case
    {
        const char* name;
        float sinceRelease;
        Vector4 stick;
        Vector4 velocity;
        int32_t force;
        bool grabs;
    };
    // The rope hangs 0.5 to the right, so a velocity of 5 leads toward it and -5 away. The wait
    // ends somewhere between 0.3 and 0.5, and force 1 skips it.
    const Case cases[] = {
        {"at once, moving toward it", 0.3f, VectorSet(1.0f, 0.0f, 0, 0), VectorSet(5.0f, 0.0f, 0, 0), 0, false},
        {"at once, forced", 0.3f, VectorSet(0.0f, 0.0f, 0, 0), VectorSet(0.0f, 0.0f, 0, 0), 1, true},
        {"later, stick up above 0.8 without moving", 0.5f, VectorSet(0.0f, 0.9f, 0, 0), VectorSet(0, 0, 0, 0), 0, true},
        {"later, stick up at 0.7 without moving", 0.5f, VectorSet(0.0f, 0.7f, 0, 0), VectorSet(0, 0, 0, 0), 0, false},
        {"later, moving toward it", 0.5f, VectorSet(1.0f, 0.0f, 0, 0), VectorSet(5.0f, 0.0f, 0, 0), 0, true},
        {"later, moving away from it", 0.5f, VectorSet(-1.0f, 0.0f, 0, 0), VectorSet(-5.0f, 0.0f, 0, 0), 0, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto c = KiwiBesideRope();
        ASSERT_TRUE(c->GrabRope(0));
        ASSERT_TRUE(c->ReleaseRope(0));
        EXPECT_EQ(c->mLastRopeNumber, kRopeNumber);
        EXPECT_EQ(c->mHoldingRope, 0);
        // Set after the release, because ReleaseRope puts this time back to 0.
        c->mRopeReleaseTime = k.sinceRelease;
        c->mMoveInput = k.stick;
        c->mVelocity = k.velocity;
        EXPECT_EQ(c->GrabRope(k.force), k.grabs);
        EXPECT_EQ(c->mHoldingRope, k.grabs ? 1 : 0);
    }
}

TEST_F(CharacterRope, AnchorsCountPiecesToTheNearerFixedEnd)
{
    struct Case
    {
        const char* name;
        int32_t pieces;
        bool fixedTop;
        bool fixedBottom;
        int32_t heldLink;
        int32_t result;
        int32_t side;
        int32_t pieceCount;
    };
    // The count is the pieces between the held link and the chosen end, plus one. Link 7 has
    // pieces 0 to 7 above it, so 8 + 1 = 9; link 3 gives 4 + 1 = 5. At link 4 with both ends
    // fixed, five pieces lie each way, and the bottom end, side 1, is expected with 5 + 1 = 6.
    const Case cases[] = {
        {"long rope held low swings from its top", 10, true, false, 7, 1, 0, 9},
        {"held near the top counts as fixed at both ends", 10, true, false, 3, 2, 0, 5},
        {"fixed at both ends", 10, true, true, 4, 2, 1, 6},
        {"no fixed end", 10, false, false, 4, 0, -1, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        world.NewLevel();
        auto c = Make(kKiwi, 40.0f, 20.0f);
        const Rope rope = MakeRope(20.0f, 40.0f, k.pieces, k.fixedBottom, 0, k.fixedTop);
        // 5 is not a side the table expects, so each row shows that the call writes a value, -1
        // included.
        int32_t side = 5;
        EXPECT_EQ(c->CountRopeAnchors(rope.links[k.heldLink], &side), k.result);
        EXPECT_EQ(side, k.side);
        EXPECT_EQ(c->mRopePieceCount, k.pieceCount);
        EXPECT_EQ(c->mRopeAnchorKind, k.result);
        if (k.fixedTop && k.fixedBottom)
        {
            EXPECT_NEAR(c->mRopeAnchorDir.y, 1.0f, 1e-5f) << "from the bottom end toward the top end";
        }
    }
}

TEST_F(CharacterRope, ARopeWithoutAFixedEndIsLetGo)
{
    auto c = Make(kKiwi, 20.0f, 20.0f);
    const Vector4 s = SearchPoint(*c);
    MakeRope(s.x + 0.5f, s.y + 2.0f, 4, false, 0, false);
    ASSERT_TRUE(c->GrabRope(0));
    // The grab itself succeeds on a loose rope; it is the first hang update that finds no fixed
    // end and lets go.
    c->UpdateRopeHang();
    EXPECT_EQ(c->mHoldingRope, 0);
    EXPECT_EQ(c->mRopeObject, nullptr);
}

// A level file can close pieces and links into a ring without any fixed
// link; counting its ends must come back.
TEST_F(CharacterRope, AClosedRingWithoutAnchorCountsAsNothingFixed)
{
    auto c = Make(kKiwi, 40.0f, 20.0f);
    Rope rope = MakeRope(20.0f, 40.0f, 6, false, 0, false);
    // Joins piece 5 back to piece 0. Each of the six pieces now has two links, none of strength
    // 1.0, so a walk from links[2] meets no end and has to stop by itself.
    GO_Mesh* closing = Link(VectorSet(20.0f, 37.0f, 0.0f, 1.0f), 2.0f);
    closing->LinkMutual(rope.pieces.back());
    closing->LinkMutual(rope.pieces.front());
    int32_t side = 5;
    EXPECT_EQ(c->CountRopeAnchors(rope.links[2], &side), 0);
    EXPECT_EQ(side, -1);
    EXPECT_EQ(c->mRopePieceCount, 0);
}

TEST_F(CharacterRope, TheClimbStepFollowsTheGrabVelocity)
{
    struct Case
    {
        const char* name;
        Vector4 grabVelocity;
        float speedTimer;
        float step;
    };
    // No rope is needed, since the step comes from the stored grab velocity and the timer. The
    // direction shifts 0.17 by up to 0.03: straight down gives 0.20, straight up 0.14. A running
    // speed timer multiplies the step by 1.5, here to 0.255.
    const Case cases[] = {
        {"grabbed moving sideways", VectorSet(6.0f, 0.0f, 0, 0), 0.0f, 0.17f},
        {"grabbed falling straight down", VectorSet(0.0f, -6.0f, 0, 0), 0.0f, 0.20f},
        {"grabbed rising straight up", VectorSet(0.0f, 6.0f, 0, 0), 0.0f, 0.14f},
        {"sideways with the speed power-up", VectorSet(6.0f, 0.0f, 0, 0), 3.0f, 0.17f * 1.5f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto c = Make(kKiwi, 20.0f, 20.0f);
        c->mRopeGrabVelocity = k.grabVelocity;
        c->mSpeedTimer = k.speedTimer;
        EXPECT_NEAR(c->RopeClimbStep(), k.step, 1e-5f);
    }
}

TEST_F(CharacterRope, ClimbingMovesTheHandsAlongTheRope)
{
    auto c = Make(kKiwi, 20.0f, 20.0f);
    const Vector4 s = SearchPoint(*c);
    MakeRope(s.x + 0.3f, s.y + 4.0f, 8, false);
    // A sideways grab velocity gives the step of 0.17, so ten steps climb about 1.7. The rope
    // reaches from 4.0 above the search point to 3.72 below it, which leaves room for both climbs.
    c->mVelocity = VectorSet(6.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(c->GrabRope(0));
    const Vector4 start = c->mAttachPoint;
    c->mMoveInput = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < 10; ++i)
    {
        c->ClimbRopeUp();
    }
    const float up = c->mAttachPoint.y - start.y;
    EXPECT_GT(up, 0.5f) << "ten steps of about 0.17 each";
    EXPECT_LT(up, 10.0f * 0.17f + 0.3f);
    c->mMoveInput = VectorSet(0.0f, -1.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < 10; ++i)
    {
        c->ClimbRopeDown();
    }
    EXPECT_LT(c->mAttachPoint.y, start.y + up - 0.5f);
}

TEST_F(CharacterRope, LettingGoKicksOffByHoldTimeAndRopeType)
{
    struct Case
    {
        const char* name;
        int32_t ropeType;
        float holdTime;
        Vector4 grabVelocity;
        Vector4 stick;
        float fx; // per unit of mass
        float fy;
    };
    // Grabbed at (6, -8): |v| = 10, speed 3, dir (0.6, -0.8), t = 1.
    const Case cases[] = {
        {"a long hold kicks off along the grab velocity", 0, 0.3f, VectorSet(6.0f, -8.0f, 0, 0),
         VectorSet(1.0f, 0.0f, 0, 0), 0.6f * 3.0f * 125.0f, -0.8f * 3.0f * 200.0f},
        {"a long hold on a vine throws higher", 5, 0.3f, VectorSet(6.0f, -8.0f, 0, 0), VectorSet(1.0f, 0.0f, 0, 0),
         0.6f * 3.0f * 125.0f, (1.0f * 3.0f * 0.4f - 0.8f * 3.0f) * 200.0f},
        {"a short hold kicks off along the stick", 0, 0.1f, VectorSet(6.0f, -8.0f, 0, 0),
         VectorSet(-0.5f, 0.2f, 0, 0), -0.5f * 200.0f, 0.5f * 200.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto c = KiwiBesideRope(k.ropeType);
        // Has to be set before the grab, which keeps this velocity for the kick-off.
        c->mVelocity = k.grabVelocity;
        ASSERT_TRUE(c->GrabRope(0));
        c->mRopeHoldTime = k.holdTime;
        c->mMoveInput = k.stick;
        EXPECT_TRUE(c->ReleaseRope(0));
        const float m = c->mMass;
        EXPECT_NEAR(Force(*c).x, k.fx * m, 1e-2f);
        EXPECT_NEAR(Force(*c).y, k.fy * m, 1e-2f);
        EXPECT_EQ(c->mVelocity.x, 0.0f);
        EXPECT_EQ(c->mRopeReleaseTime, 0.0f);
        EXPECT_EQ(c->mRopeObject, nullptr);
    }
}

TEST_F(CharacterRope, StandingNearTheFixedEndWithoutStickUpLetsGo)
{
    struct Case
    {
        const char* name;
        float stickY;
        bool holds;
    };
    const Case cases[] = {{"stick centred", 0.0f, false}, {"stick up", 0.9f, true}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        NewLevel();
        auto c = Make(kKiwi, 20.0f, 20.0f);
        c->mOnGround = 1;
        c->mMoveInput = VectorSet(0.0f, 0.9f, 0.0f, 0.0f);
        const Vector4 s = SearchPoint(*c);
        // Two pieces under a fixed top, the lower one just above the hands.
        MakeRope(s.x + 0.3f, s.y + 0.9f * 1.8f + 1.7f, 2, false);
        ASSERT_TRUE(c->GrabRope(0));
        c->mMoveInput = VectorSet(0.0f, k.stickY, 0.0f, 0.0f);
        c->UpdateRopeHang();
        EXPECT_LT(c->mRopePieceCount, 5);
        EXPECT_EQ(c->mHoldingRope, k.holds ? 1 : 0);
    }
}

TEST_F(CharacterRope, TheCherryTakesTheLookOfSomeRopes)
{
    struct Case
    {
        int32_t ropeType;
        int32_t material;
    };
    const Case cases[] = {{0, 11}, {1, 0}, {2, 17}, {3, 7}, {4, 5}, {5, 13}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.ropeType);
        NewLevel();
        auto c = Make(kCherry, 20.0f, 20.0f);
        // 5 is also the result expected for rope type 4. The other five rows expect different
        // numbers, so those need the grab to change the material.
        c->mTouchedMaterial = 5;
        const Vector4 s = SearchPoint(*c);
        MakeRope(s.x + 0.5f, s.y + 1.0f, 2, false, k.ropeType);
        ASSERT_TRUE(c->GrabRope(0));
        EXPECT_EQ(c->mTouchedMaterial, k.material);
    }
}

TEST_F(CharacterRope, ALedgeIsReachableUnlessSlipperyCoveredOrAtTheTop)
{
    struct Case
    {
        const char* name;
        std::function<void(GO_Mesh* ledge)> setup;
        float levelTopAbove; // the level's top above the point
        bool reachable;
    };
    // A level top 20 above the point keeps the height rule out of the first five rows. The
    // covering block starts 0.6 above the ledge and spans x 21.3 to 22.8, over the tested point
    // near x 22.
    const Case cases[] = {
        {"a plain ledge", [](GO_Mesh*) {}, 20.0f, true},
        {"the top of a lever", [](GO_Mesh* m) { m->mDeviceType = 6, m->mPicIndex = 1; }, 20.0f, false},
        {"ice", [](GO_Mesh* m) { m->mMaterialType = kMaterialIce; }, 20.0f, false},
        {"rubber", [](GO_Mesh* m) { m->mMaterialType = kMaterialRubber; }, 20.0f, false},
        {"covered on three normals", [this](GO_Mesh*) { Block(21.3f, 20.6f, 22.8f, 21.6f); }, 20.0f, false},
        {"0.4 below the level's top", [](GO_Mesh*) {}, 0.4f, false},
        {"0.6 below the level's top", [](GO_Mesh*) {}, 0.6f, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        world.NewLevel();
        GO_Mesh* ledge = Block(21.0f, 10.0f, 25.0f, 20.0f);
        // Runs before the fill, so that the changed ledge and the points of a covering block are
        // in place when the grid is built.
        k.setup(ledge);
        FillGrid();
        auto c = Make(kKiwi, 20.0f, 20.5f);
        LinePoint* p = PointNear(ledge, 22.0f, 20.0f);
        ASSERT_NE(p, nullptr);
        gLevel->mLevY = p->mWorldPos.y + k.levelTopAbove;
        EXPECT_EQ(c->IsLedgeReachable(p), k.reachable);
    }
}

// The level file sets the level's size without bounds: the search window
// stays inside the grid. A cell past the grid's last column would be read
// as the first cells of the next row, so a point entered there is seen by a
// search beyond the grid's edge only when the window runs off the grid.
TEST_F(CharacterRope, TheLineSearchWindowStaysInsideTheGrid)
{
    // With a level this large its bounds cannot trim the window, so the grid's own size has to.
    gLevel->mLevX = 100000.0f;
    gLevel->mLevY = 100000.0f;
    GO_Mesh* rope = Block(20.0f, 20.0f, 21.0f, 21.0f);
    rope->mIsRope = true;
    FillGrid();
    LinePoint* p = PointNear(rope, 20.0f, 20.0f);
    ASSERT_NE(p, nullptr);
    // Moved by hand to 0.5 from the search start, so that a window running off the grid would meet
    // it. With 256 cells to a row, column 258 of row 10 is the same place as column 2 of row 11,
    // where the next lines enter the point.
    p->mWorldPos = VectorSet(258.0f, 10.5f, 0.0f, 1.0f);
    int32_t& count = gLinePointGridCount[11][2];
    gLinePointGrid[11][2][count++] = p;
    auto c = Make(kKiwi, 20.0f, 20.0f);
    c->mHoldingRope = 1;
    const Vector4 from = VectorSet(257.5f, 10.5f, 0.0f, 1.0f);
    const Vector4 found = c->FindLineAttachPoint(from, VectorSet(1.0f, 0.0f, 0.0f, 0.0f), 0.2f, 1, 1, 0, 0);
    EXPECT_EQ(found.x, from.x);
    EXPECT_EQ(found.y, from.y);
    EXPECT_EQ(c->mSurfaceFound, 0);
    // count refers to the grid's own counter, so this takes the entry out again and keeps the
    // moved point from later searches.
    --count;
}
