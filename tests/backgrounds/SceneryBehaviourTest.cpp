// The scenery's behaviours frame by frame: spin and swing, the spawner and
// its puffs, the sway phase, the y pulse about its pivot, the blink cycle,
// texture stepping, the bend's page-transition speed-up, what an open
// editor holds still, finite geometry from damaged values, and a world of
// every behaviour updating without allocating.

#include "SceneryFixture.h"
#include "SceneryShowcase.h"

#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Drives placed scenery objects through many updates and checks the numbers each update leaves
// behind. A test places an object through the fixture, sets the fields that switch a behaviour on,
// runs frames and then reads the object's public state, either after each frame or at the end.
// Behaviours that vary by setting are table driven: a case struct carries the inputs, and
// sometimes callables that prepare the scene and judge the outcome. The fixture's world, editor
// and page are shared by the helpers within a test, so the order matters: textures come before
// placing, behaviour fields before the frames, and snapshots after the last setup step.
constexpr float kPi = std::numbers::pi_v<float>;

// The world's object list holds free slots as well as live objects, and a negative texture index
// marks a free one. Loops over mObjects and UsedCount rely on this to tell them apart.
bool Used(const BackgroundObject* object)
{
    return object->mTextureIndex >= 0;
}

// Gathers everything an update lays out, from positions to corners, edge midpoints and the
// rectangle, into one answer. A single NaN or infinity anywhere makes it false, so callers need
// not know which field a bad input reaches first.
bool GeometryFinite(const BackgroundObject& o)
{
    bool finite = Finite(o.mPosition) && Finite(o.mBasePosition) && std::isfinite(o.mWidth) &&
                  std::isfinite(o.mHeight) && std::isfinite(o.mBend) && std::isfinite(o.mSwayPhase) &&
                  std::isfinite(o.mFrameWidth) && std::isfinite(o.mSize.x) && std::isfinite(o.mSize.y);
    // Corners, both sets of edge midpoints and the rectangle's numbers all come in fours, so one
    // index serves them all.
    for (int32_t i = 0; i < 4; ++i)
    {
        finite = finite && Finite(o.mCorners[i]) && Finite(o.mEdgeMids[i]) && Finite(o.mPivotEdgeMids[i]) &&
                 std::isfinite(o.mRect[i]);
    }
    return finite;
}
} // namespace

// ---------------------------------------------------------------------------
// Spin and swing.

struct SpinCase
{
    const char* name;
    // Given both to the global elapsed time and to Frames, so the two agree on the length of an
    // update.
    float frameSeconds;
    float perUpdate; // the turn each update makes
};

// Failures name the case, not its bytes.
void PrintTo(const SpinCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpinTest : public SceneryFixture, public ::testing::WithParamInterface<SpinCase>
{
};

// Checks that the turn scales with frame time and is negative for a positive speed. At a thirtieth
// of a second, 0.015 per sixtieth becomes -0.03 per update, so 20 updates give -0.6 radians; at a
// sixtieth they give -0.3.
TEST_P(SpinTest, TurnsByTheSpeedPerSixtiethAndTakesTheChildrenAlong)
{
    const SpinCase& c = GetParam();
    Globals::gElapsedTime = c.frameSeconds;
    BackgroundObject* wheel = Place(0, 100.0f, 60.0f, 40.0f);
    wheel->mRotSpeed = 0.015f;
    // A maximum of zero means a free spin without turning back; the swing test below sets one
    // above zero to get the to and fro.
    wheel->mRotMax = 0.0f;
    BackgroundObject* spoke = Place(0, 103.0f, 60.0f, 30.0f);
    // Linked before any frame runs, while both rotations are still at their start, so the child's
    // turn can be compared with the same total as the wheel's.
    ASSERT_TRUE(mWorld->LinkBackgroundObject(spoke, wheel));

    Frames(20, c.frameSeconds);

    EXPECT_NEAR(wheel->mRotation.z, 20.0f * c.perUpdate, 1e-4f);
    EXPECT_NEAR(spoke->mRotation.z, 20.0f * c.perUpdate, 1e-4f);
    // In a free spin the centre angle moves along with the rotation, so the two must be exactly
    // equal and not merely near.
    EXPECT_EQ(wheel->mRotCentre, wheel->mRotation.z);
    // The spoke stays at its place on the wheel: turned about the wheel's pivot.
    EXPECT_NEAR(spoke->mBasePosition.x, 100.0f + 3.0f * std::cos(20.0f * c.perUpdate), 1e-3f);
    // The spoke starts 3 units to the right of the pivot. After -0.3 radians it should be near x =
    // 100 + 3 * 0.955 = 102.87 and y = 60 - 3 * 0.296 = 59.11.
    EXPECT_NEAR(spoke->mBasePosition.y, 60.0f + 3.0f * std::sin(20.0f * c.perUpdate), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Scenery, SpinTest,
                         ::testing::Values(SpinCase{"a_sixtieth", 1.0f / 60.0f, -0.015f},
                                           SpinCase{"a_thirtieth", 1.0f / 30.0f, -0.03f}),
                         [](const ::testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

// Samples a long swing and sorts each step by where it began: near the centre or close to an end.
// Comparing the mean step of the two bands shows the easing without tying the test to a particular
// curve.
TEST_F(SceneryFixture, ASwingStaysWithinItsMaximumAndSlowsAtBothEnds)
{
    BackgroundObject* sign = Place(0, 100.0f, 60.0f, 40.0f);
    sign->mRotSpeed = 0.01f;
    sign->mRotMax = 0.4f;
    float lowest = 0.0f;
    float highest = 0.0f;
    float centreSteps = 0.0f;
    int32_t centreCount = 0;
    float endSteps = 0.0f;
    int32_t endCount = 0;
    float previous = sign->mRotation.z;
    for (int32_t frame = 0; frame < 600; ++frame)
    {
        Frame();
        const float angle = sign->mRotation.z;
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
        const float step = std::fabs(angle - previous);
        // The band is chosen by the angle before the step, since that is where the step starts.
        // Angles between 0.1 and 0.36 count for neither band, which keeps the two averages clearly
        // apart.
        if (std::fabs(previous) < 0.1f)
        {
            centreSteps += step;
            ++centreCount;
        }
        else if (std::fabs(previous) > 0.36f)
        {
            endSteps += step;
            ++endCount;
        }
        previous = angle;
    }
    // The limits have no tolerance: even a slight overshoot of 0.4 fails. The next two checks ask
    // for at least 0.39 each way, so a swing that hardly moves cannot pass.
    EXPECT_GE(lowest, -0.4f);
    EXPECT_LE(highest, 0.4f);
    EXPECT_LT(lowest, -0.39f);
    EXPECT_GT(highest, 0.39f);
    // Both counts are divisors below, so the test has to stop here if a band was not visited.
    ASSERT_GT(centreCount, 0);
    ASSERT_GT(endCount, 0);
    // The mean step near the ends must be less than half the mean step through the centre.
    EXPECT_LT(endSteps / static_cast<float>(endCount), 0.5f * centreSteps / static_cast<float>(centreCount));
}

// ---------------------------------------------------------------------------
// The spawner.

TEST_F(SceneryFixture, ASpawnerPuffsOnceASecondAndItsPuffsRiseTurnGrowAndGo)
{
    // The vent sits at height 60 and depth 10, and its offset adds 2 upwards. Puffs are therefore
    // expected to start from height 62 and depth 11.
    BackgroundObject* vent = Place(0, 128.0f, 60.0f, 10.0f);
    vent->mSpawnOffset[0] = 0.0f;
    vent->mSpawnOffset[1] = 2.0f;
    vent->mSpawnInterval = 1.0f;
    vent->mSpawnTexture = 5.0f;

    std::vector<int32_t> spawnFrames;
    std::vector<BackgroundObject*> live;
    int32_t freed = 0;
    bool grown = false;
    for (int32_t frame = 0; frame < 900; ++frame)
    {
        // The vent and the puffs are updated by hand instead of through Frame, so that a new puff
        // can be inspected right after the vent's update and before its own turn in the loop
        // below.
        vent->Update(kFrame);
        for (BackgroundObject* object : mWorld->mObjects)
        {
            // A puff counts as new when its slot is in use and its pointer is not in the live
            // list. This needs freed puffs to be taken off that list, or a slot used again would
            // go unnoticed.
            if (object == vent || !Used(object) || std::find(live.begin(), live.end(), object) != live.end())
            {
                continue;
            }
            // A new puff, as its first update left it: two up, one deeper
            // (or a step nearer while the last puff holds that depth), drifted once.
            live.push_back(object);
            spawnFrames.push_back(frame);
            EXPECT_EQ(object->mTextureIndex, 5);
            EXPECT_EQ(object->mBasePosition.x, 128.0f);
            // Vent height 60 plus the offset of 2, plus 0.25 of drift from the first update.
            EXPECT_NEAR(object->mBasePosition.y, 62.0f + 0.25f, 1e-4f);
            EXPECT_LE(object->mPosition.z, 11.0f);
            EXPECT_GT(object->mPosition.z, 10.99f);
            if (spawnFrames.size() == 1)
            {
                EXPECT_EQ(object->mPosition.z, 11.0f);
            }
            // It grows in from nothing: two steps of 0.001 in its first update.
            EXPECT_NEAR(object->mSize.x, 0.002f, 1e-6f);
        }
        for (auto it = live.begin(); it != live.end();)
        {
            // The values before the update are kept so the checks can compare one step at a time,
            // whatever the puff's age.
            BackgroundObject* puff = *it;
            const Vector4 before = puff->mBasePosition;
            const float velocity = puff->mDriftVelocity[1];
            const float size = puff->mSize.x;
            const float turn = puff->mRotation.z;
            puff->Update(kFrame);
            // The bounds widen with depth: by half the depth at the sides and by 0.6 of that at
            // top and bottom. At depth 11, zh is 5.5, so the box runs from -5.5 to 261.5 across
            // and from -3.3 to 131.3 up.
            const float zh = puff->mBasePosition.z * 0.5f;
            const bool outside = puff->mBasePosition.x + puff->mWidth * 0.5f < -zh ||
                                 puff->mBasePosition.x - puff->mWidth * 0.5f > 256.0f + zh ||
                                 puff->mBasePosition.y + puff->mHeight * 0.5f < -0.6f * zh ||
                                 puff->mBasePosition.y - puff->mHeight * 0.5f > 128.0f + 0.6f * zh;
            // Works both ways: a puff wholly outside must be freed in that same update, and one
            // still touching the box must stay. The bounds are worked out after the update, so a
            // freed puff has to keep its last position and size.
            EXPECT_EQ(Used(puff), !outside);
            if (!Used(puff))
            {
                // Gone over the top of the box.
                EXPECT_GT(puff->mBasePosition.y - puff->mHeight * 0.5f, 128.0f + 0.6f * zh);
                ++freed;
                // Erasing yields the next entry, so the loop continues without its own increment;
                // the checks below are only for puffs still in use.
                it = live.erase(it);
                continue;
            }
            EXPECT_NEAR(puff->mDriftVelocity[1], velocity + 0.04f * kFrame, 1e-6f);
            // The height changes by the velocity after it was raised, not the one before, and the
            // velocity is a distance per update, not per second.
            EXPECT_NEAR(puff->mBasePosition.y, before.y + puff->mDriftVelocity[1], 1e-4f);
            EXPECT_LT(puff->mBasePosition.x, before.x);
            EXPECT_GE(puff->mSize.x, size);
            EXPECT_LE(puff->mSize.x, 0.3f);
            EXPECT_NE(puff->mRotation.z, turn);
            // Compares exactly with 0.3 because growth has to stop on the maximum itself; the
            // check above rejects a size beyond it.
            grown = grown || puff->mSize.x == 0.3f;
            ++it;
        }
    }
    // 900 frames hold fifteen intervals of 60, and one fewer is accepted because the first puff
    // may need a full interval before it appears.
    ASSERT_GE(spawnFrames.size(), 14u);
    for (size_t i = 1; i < spawnFrames.size(); ++i)
    {
        // One frame of slack covers rounding in the summed frame times, which can bring a puff a
        // frame early or late.
        EXPECT_NEAR(spawnFrames[i] - spawnFrames[i - 1], 60, 1);
    }
    // Fewer are freed than spawned, because a puff needs many frames to climb from 62 past the top
    // of the box and the latest ones are still on their way when the loop ends.
    EXPECT_GE(freed, 10);
    EXPECT_TRUE(grown) << "a puff reaches its full size on the way up";
}

// ---------------------------------------------------------------------------
// The sway phase.

class SwayTest : public SceneryFixture, public ::testing::WithParamInterface<float>
{
};

// The large speeds of 50 and -50 check that the phase is brought back into range even when a step
// is big. The smallest value, 0.005, is expected to leave the phase at exactly zero.
TEST_P(SwayTest, StaysWithinAHalfTurnEitherWay)
{
    BackgroundObject* grass = Place(0, 100.0f, 60.0f, 40.0f);
    grass->mBendSway = GetParam();
    float previous = grass->mSwayPhase;
    int32_t moved = 0;
    for (int32_t frame = 0; frame < 300; ++frame)
    {
        Frame();
        EXPECT_GE(grass->mSwayPhase, -kPi);
        EXPECT_LE(grass->mSwayPhase, kPi);
        moved += grass->mSwayPhase != previous ? 1 : 0;
        previous = grass->mSwayPhase;
    }
    if (std::fabs(GetParam()) > 0.01f)
    {
        // Asks for movement in most of the 300 frames, so a phase that sticks at a limit fails
        // although it stays within range.
        EXPECT_GT(moved, 250);
    }
    else
    {
        EXPECT_EQ(grass->mSwayPhase, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenery, SwayTest, ::testing::Values(3.0f, -3.0f, 50.0f, -50.0f, 0.005f));

// ---------------------------------------------------------------------------
// The y pulse keeps its pivot.

TEST_F(SceneryFixture, AYPulseAboutAPivotAtTheBottomEdgeKeepsThatEdgeInPlace)
{
    BackgroundObject* flower = Place(3, 100.0f, 60.0f, 40.0f); // 32 x 64 texels
    // Texture 3 is 64 texels high, so at size 0.1 the object is 6.4 units high and half of that is
    // 3.2.
    flower->mPivotOffset.y = -3.2f;                             // at size 0.1 the bottom edge
    flower->mScaleYSpeed = 0.0005f;
    flower->mScaleYMax = 0.05f;
    float lowestTop = 1.0e9f;
    float highestTop = -1.0e9f;
    for (int32_t frame = 0; frame < 400; ++frame)
    {
        Frame();
        // Checked on every frame, because the edge could wander during the pulse and still be back
        // in place at the end.
        EXPECT_NEAR(flower->mRect[1], 60.0f, 0.05f) << "frame " << frame;
        lowestTop = std::min(lowestTop, flower->mRect[3]);
        highestTop = std::max(highestTop, flower->mRect[3]);
    }
    // Shows that the pulse really runs, since a still object would also keep its bottom edge. A
    // size change of 0.05 on 64 texels is 3.2 units of height, so a range above 2.5 is within
    // reach.
    EXPECT_GT(highestTop - lowestTop, 2.5f) << "the top edge goes up and down";
}

// ---------------------------------------------------------------------------
// The blink.

enum class BlinkPhase
{
    Hidden,
    PoppingIn,
    Swapped,
};

class BlinkTest : public SceneryFixture, public ::testing::WithParamInterface<float>
{
};

// Follows a whole blink by reading a phase from the object's state after each frame and noting
// only the changes. The loop ends when the fourth phase, hidden again, is reached; the frame limit
// keeps a blink that does not finish from looping forever.
TEST_P(BlinkTest, PopsInSwapsPlaysItsFramesOnceAndHides)
{
    const float frames = GetParam();
    BackgroundObject* eye = Place(0, 100.0f, 60.0f, 40.0f);
    eye->mBlinkSpeed = 0.1f;
    eye->mBlinkTexture = 2.0f;
    eye->mFrames = frames;
    eye->mFrameSpeed = 0.2f;

    std::vector<BlinkPhase> phases;
    std::vector<float> shownFrames;
    // Starts below any real size, so the first sample of the pop-in passes the strict growth
    // check.
    float lastProgressSize = -1.0f;
    for (int32_t frame = 0; frame < 20000 && (phases.size() < 4); ++frame)
    {
        Frame();
        BlinkPhase phase = BlinkPhase::Hidden;
        if (eye->mBlinkTimer > 0.0f)
        {
            // A running timer alone does not tell the two visible phases apart; the texture index
            // does, as it becomes the blink texture, 2, at the swap.
            phase = eye->mTexInd == 2.0f ? BlinkPhase::Swapped : BlinkPhase::PoppingIn;
        }
        if (phases.empty() || phases.back() != phase)
        {
            phases.push_back(phase);
        }
        if (phase == BlinkPhase::PoppingIn)
        {
            EXPECT_EQ(eye->mTextureIndex, 0);
            // While popping in, the object already shows the chosen frame and holds it.
            EXPECT_EQ(eye->mFrame, static_cast<float>(eye->mBlinkFrame));
            EXPECT_GT(eye->mSize.x, lastProgressSize) << "it pops in";
            EXPECT_LE(eye->mSize.x, 0.1f);
            lastProgressSize = eye->mSize.x;
        }
        if (phase == BlinkPhase::Swapped)
        {
            EXPECT_EQ(eye->mTextureIndex, 2);
            // Recording starts at the first swapped update that has the full size of 0.1, and from
            // then on takes every swapped update whatever the size.
            if (!shownFrames.empty() || eye->mSize.x == 0.1f)
            {
                shownFrames.push_back(eye->mFrame);
            }
        }
        // More than one phase means this is the hidden state after the blink, not the one at the
        // start, so the index must be back at the object's own texture.
        if (phase == BlinkPhase::Hidden && phases.size() > 1)
        {
            EXPECT_EQ(eye->mTexInd, 0.0f);
        }
    }
    // The texture follows the index in the next update.
    Frame();
    EXPECT_EQ(eye->mTextureIndex, 0);
    EXPECT_EQ(phases, (std::vector<BlinkPhase>{BlinkPhase::Hidden, BlinkPhase::PoppingIn, BlinkPhase::Swapped,
                                               BlinkPhase::Hidden}));
    const int32_t whole = static_cast<int32_t>(frames);
    EXPECT_GE(eye->mBlinkFrame, 0);
    // With 4 frames the choice lies in 0 to 3. With 0.5 the cast gives 0, and the limit is raised
    // to 1 so that frame 0 is the one valid choice.
    EXPECT_LT(eye->mBlinkFrame, whole < 1 ? 1 : whole);
    // Once swapped the frames run on from the chosen one and never back.
    ASSERT_FALSE(shownFrames.empty());
    EXPECT_TRUE(std::is_sorted(shownFrames.begin(), shownFrames.end()));
    // Relies on the chosen frame staying stored after the blink has ended.
    EXPECT_EQ(shownFrames.front(), static_cast<float>(eye->mBlinkFrame));
}

INSTANTIATE_TEST_SUITE_P(Scenery, BlinkTest, ::testing::Values(4.0f, 0.5f));

// ---------------------------------------------------------------------------
// Texture stepping.

struct StepCase
{
    const char* name;
    // When false, the texture table is emptied before the object is placed.
    bool textures; // the fixture's six, or none
    int32_t from;
    // Goes into mTexInd as a float and may lie outside the table, such as -1 or 6. Its side of the
    // starting index gives the direction of the walk.
    float wanted;
    bool blinking;
    int32_t expected;
};

// Failures name the case, not its bytes.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextureStepTest : public SceneryFixture, public ::testing::WithParamInterface<StepCase>
{
};

// The wanted index is a request, not a result. From 0 wanting 1, the 64x32 texture does not fit a
// 32x32 object, so the walk goes on to 2; from 5 wanting 4, it passes 4 and 3 and also stops at 2.
TEST_P(TextureStepTest, WalksToTexturesOfTheSameSize)
{
    // Sizes: 0 32x32, 1 64x32, 2 32x32, 3 32x64, 4 48x48, 5 32x32.
    const StepCase& c = GetParam();
    if (!c.textures)
    {
        GiveTextures({});
    }
    BackgroundObject* object = Place(c.from, 100.0f, 60.0f, 40.0f);
    // A blink speed above zero lifts the rule of equal size, which lets the blink case go from
    // 32x32 to the 48x48 texture.
    object->mBlinkSpeed = c.blinking ? 0.1f : 0.0f;
    object->mTexInd = c.wanted;

    object->SyncTexture();

    EXPECT_EQ(object->mTextureIndex, c.expected);
    // The index actually reached is written back into mTexInd, so a refused request does not
    // linger. With no textures there is nothing to settle on and the request stays as it was.
    EXPECT_EQ(object->mTexInd, c.textures ? static_cast<float>(c.expected) : c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Scenery, TextureStepTest,
    ::testing::Values(StepCase{"up_to_the_next_of_its_size", true, 0, 1.0f, false, 2},
                      StepCase{"up_past_the_last_wraps_to_the_first", true, 5, 6.0f, false, 0},
                      StepCase{"down_to_the_previous_of_its_size", true, 5, 4.0f, false, 2},
                      StepCase{"down_below_the_first_wraps_to_the_last", true, 0, -1.0f, false, 5},
                      StepCase{"none_other_of_its_size_stays", true, 4, 5.0f, false, 4},
                      StepCase{"a_blink_takes_any_texture", true, 0, 4.0f, true, 4},
                      StepCase{"a_world_without_textures_stays", false, 0, 2.0f, false, 0}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The bend and the front end's page transition.

class BendTransitionTest : public SceneryFixture, public ::testing::WithParamInterface<bool>
{
};

// A previous page that is set marks a page change in progress; without one the bend runs at its
// normal speed.
TEST_P(BendTransitionTest, BendsEightTimesAsFastWhileThePageChanges)
{
    // Declared before the scoped global, so it is destroyed after it and outlives the pointer's
    // use there.
    auto ui = std::make_unique<UI>();
    ScopedGlobal<UIState*> frontEnd(gUIState, ui.get());
    if (GetParam())
    {
        ui->mPreviousPage = &ui->mPages[0];
    }
    BackgroundObject* vine = Place(3, 100.0f, 60.0f, 40.0f);
    vine->mBendSegments = 6.0f;
    vine->mBendToFroSpeed = 0.01f;
    vine->mBendMax = 0.5f;

    // Few enough frames to stay clear of the turning point: even at eight times the speed, 5 *
    // 0.08 is 0.4, below the maximum of 0.5.
    Frames(5);

    const float speed = 0.01f * (GetParam() ? 8.0f : 1.0f);
    EXPECT_NEAR(vine->mBendPhase, -5.0f * speed, 1e-5f);
    // With no easing set here, the bend is the phase itself.
    EXPECT_EQ(vine->mBend, vine->mBendPhase);
}

INSTANTIATE_TEST_SUITE_P(Scenery, BendTransitionTest, ::testing::Bool());

// ---------------------------------------------------------------------------
// What the editor holds still.

struct EditorCase
{
    const char* name;
    std::function<void(SceneryFixture&)> editor; // sets the editor's state before the frames
    int32_t kind;                                // SceneryShowcase kind of the object
    // Gets a copy from before the frames, the object after them, and the world for the cases that
    // count objects.
    std::function<void(const BackgroundObject& before, const BackgroundObject& after, const World&)> check;
};

// Failures name the case, not its bytes.
void PrintTo(const EditorCase& c, std::ostream* os)
{
    *os << c.name;
}

// The case callables are not members of the fixture, so public helpers reach its editor and page
// for them. They receive a SceneryFixture reference because the case struct is declared before
// this class, and cast it back; that holds only for tests built on this class.
class EditorRulesTest : public SceneryFixture, public ::testing::WithParamInterface<EditorCase>
{
public:
    void Open() { OpenBackgroundPage(); }
    void Close() { mEditor.mActive = false; }
    void Drag(BackgroundObject* object)
    {
        // A drag needs both the target and the moving flag. The target is another object than the
        // one under test, which shows that one drag holds the others too.
        mPage.mMoveTarget = object;
        mPage.mMoving = 1;
    }
    // Leaves the editor active and clears only the background editing flag, to tell an open editor
    // from an open background page.
    void ClosePage() { mEditor.mBackgroundEditing = 0; }
    void NoEditor() { gEditor = nullptr; }
    BackgroundObject* mOther = nullptr;
};

TEST_P(EditorRulesTest, FollowsTheEditorsAnswers)
{
    const EditorCase& c = GetParam();
    mOther = Place(1, 30.0f, 30.0f, 80.0f);
    BackgroundObject* object = Place(0, 128.0f, 60.0f, 40.0f);
    SceneryShowcase::Give(*object, c.kind, 2);
    c.editor(*this);
    // Copied after the behaviour and the editor state are set, so any difference at the end comes
    // from the frames alone.
    const BackgroundObject before = *object;

    Frames(180);

    c.check(before, *object, *mWorld);
}

int32_t UsedCount(const World& world)
{
    return static_cast<int32_t>(std::count_if(std::begin(world.mObjects), std::end(world.mObjects), Used));
}

INSTANTIATE_TEST_SUITE_P(
    Scenery, EditorRulesTest,
    ::testing::Values(
        EditorCase{"no_editor_nothing_changes", [](SceneryFixture& f) { static_cast<EditorRulesTest&>(f).NoEditor(); },
                   SceneryShowcase::kSpin,
                   [](const BackgroundObject& before, const BackgroundObject& after, const World&) {
                       // Compares the record byte by byte, so even a change too small for a float
                       // tolerance shows.
                       EXPECT_EQ(std::memcmp(&before.Record(), &after.Record(), sizeof(BackgroundRecord)), 0);
                   }},
        EditorCase{"open_shows_a_blink_at_half_size", [](SceneryFixture& f) { static_cast<EditorRulesTest&>(f).Open(); },
                   SceneryShowcase::kBlink,
                   [](const BackgroundObject&, const BackgroundObject& after, const World&) {
                       // An open editor shows the blinking object steadily at a fixed size with
                       // its own texture, so it can be seen and picked instead of being hidden
                       // between blinks.
                       EXPECT_EQ(after.mSize.x, 0.5f);
                       EXPECT_EQ(after.mSize.y, 0.5f);
                       EXPECT_EQ(after.mBlinkTimer, 1.0f);
                       EXPECT_EQ(after.mTexInd, 0.0f);
                   }},
        EditorCase{"open_spawns_nothing", [](SceneryFixture& f) { static_cast<EditorRulesTest&>(f).Open(); },
                   SceneryShowcase::kSpawner,
                   [](const BackgroundObject&, const BackgroundObject&, const World& world) {
                       // The two are the bystander and the spawner; a puff would make three, as in
                       // the closed case below.
                       EXPECT_EQ(UsedCount(world), 2);
                   }},
        EditorCase{"closed_spawns", [](SceneryFixture& f) { static_cast<EditorRulesTest&>(f).Close(); },
                   SceneryShowcase::kSpawner,
                   [](const BackgroundObject&, const BackgroundObject&, const World& world) {
                       EXPECT_EQ(UsedCount(world), 3);
                   }},
        EditorCase{"open_plays_no_frames", [](SceneryFixture& f) { static_cast<EditorRulesTest&>(f).Open(); },
                   SceneryShowcase::kFrames,
                   [](const BackgroundObject&, const BackgroundObject& after, const World&) {
                       EXPECT_EQ(after.mFrame, 0.0f);
                   }},
        EditorCase{"closed_plays_frames", [](SceneryFixture& f) { static_cast<EditorRulesTest&>(f).Close(); },
                   SceneryShowcase::kFrames,
                   [](const BackgroundObject&, const BackgroundObject& after, const World&) {
                       // The frame number may have just wrapped to 0 when the frames end, so
                       // progress in either the frame or its timer counts.
                       EXPECT_GT(after.mFrame + after.mFrameTimer, 0.0f);
                   }},
        EditorCase{"a_drag_on_the_background_page_holds_the_spin",
                   [](SceneryFixture& f) {
                       auto& t = static_cast<EditorRulesTest&>(f);
                       t.Open();
                       t.Drag(t.mOther);
                   },
                   SceneryShowcase::kSpin,
                   [](const BackgroundObject& before, const BackgroundObject& after, const World&) {
                       EXPECT_EQ(after.mRotation.z, before.mRotation.z);
                   }},
        EditorCase{"a_drag_on_the_background_page_holds_the_pulse",
                   [](SceneryFixture& f) {
                       auto& t = static_cast<EditorRulesTest&>(f);
                       t.Open();
                       t.Drag(t.mOther);
                   },
                   SceneryShowcase::kPulseX,
                   [](const BackgroundObject& before, const BackgroundObject& after, const World&) {
                       EXPECT_EQ(after.mSize.x, before.mSize.x);
                   }},
        EditorCase{"open_without_a_drag_spins", [](SceneryFixture& f) { static_cast<EditorRulesTest&>(f).Open(); },
                   SceneryShowcase::kSpin,
                   [](const BackgroundObject& before, const BackgroundObject& after, const World&) {
                       // 180 updates at 0.01 make 1.8 radians, turned the negative way as in the
                       // spin tests.
                       EXPECT_NEAR(after.mRotation.z, before.mRotation.z - 180.0f * 0.01f, 1e-3f);
                   }},
        EditorCase{"a_drag_on_another_page_does_not_hold_the_spin",
                   [](SceneryFixture& f) {
                       auto& t = static_cast<EditorRulesTest&>(f);
                       t.Open();
                       // The drag is still set, but with the background page closed it must not
                       // stop the scenery.
                       t.ClosePage();
                       t.Drag(t.mOther);
                   },
                   SceneryShowcase::kSpin,
                   [](const BackgroundObject& before, const BackgroundObject& after, const World&) {
                       EXPECT_NEAR(after.mRotation.z, before.mRotation.z - 180.0f * 0.01f, 1e-3f);
                   }}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });

TEST_F(SceneryFixture, AnOpenEditorHoldsADriftingPuffWhereItIs)
{
    BackgroundObject* vent = Place(0, 128.0f, 60.0f, 10.0f);
    SceneryShowcase::Give(*vent, SceneryShowcase::kSpawner, 5);
    // The puff has to exist before the editor opens, since an open editor spawns nothing.
    Frames(100);
    BackgroundObject* puff = nullptr;
    for (BackgroundObject* object : mWorld->mObjects)
    {
        // Keeps the last used object that is not the vent; any puff will do for this check.
        puff = Used(object) && object != vent ? object : puff;
    }
    ASSERT_NE(puff, nullptr);
    const Vector4 before = puff->mBasePosition;
    OpenBackgroundPage();
    Frames(60);
    EXPECT_EQ(puff->mBasePosition.x, before.x);
    EXPECT_EQ(puff->mBasePosition.y, before.y);
}

// ---------------------------------------------------------------------------
// Damaged values still give finite geometry.

struct FiniteCase
{
    const char* name;
    // Builds the object with its damaged values and returns it; the test then adds the rider and
    // runs the frames.
    std::function<BackgroundObject*(SceneryFixture&)> make;
    std::function<void(const BackgroundObject&)> check;
};

// Failures name the case, not its bytes.
void PrintTo(const FiniteCase& c, std::ostream* os)
{
    *os << c.name;
}

class FiniteGeometryTest : public SceneryFixture, public ::testing::WithParamInterface<FiniteCase>
{
public:
    BackgroundObject* PlaceIt(int32_t texture) { return Place(texture, 100.0f, 60.0f, 40.0f); }
    void NoTextures() { GiveTextures({}); }
    World& TheWorld() { return *mWorld; }
};

TEST_P(FiniteGeometryTest, KeepsEveryNumberFinite)
{
    const FiniteCase& c = GetParam();
    BackgroundObject* object = c.make(*this);
    ASSERT_NE(object, nullptr);
    // A rider on it, so following reads what it lays out.
    BackgroundObject* rider = Place(0, object->mBasePosition.x, object->mBasePosition.y + 0.5f, 20.0f);
    ASSERT_TRUE(mWorld->LinkBackgroundObject(rider, object));

    for (int32_t frame = 0; frame < 240; ++frame)
    {
        Frame();
        // Asserts on each frame, so the run stops at the first bad one and reports it, before the
        // value spreads through later frames.
        ASSERT_TRUE(GeometryFinite(*object)) << "frame " << frame;
        ASSERT_TRUE(GeometryFinite(*rider)) << "frame " << frame;
    }
    c.check(*object);
}

INSTANTIATE_TEST_SUITE_P(
    Scenery, FiniteGeometryTest,
    ::testing::Values(
        FiniteCase{"a_world_without_textures",
                   [](SceneryFixture& f) {
                       auto& t = static_cast<FiniteGeometryTest&>(f);
                       // Emptied before placing, so the object has no texture to take a frame size
                       // from at any point.
                       t.NoTextures();
                       BackgroundObject* o = t.PlaceIt(0);
                       o->mFrames = 4.0f;
                       o->mTexInd = 3.0f;
                       return o;
                   },
                   [](const BackgroundObject& o) {
                       EXPECT_EQ(o.mTextureIndex, 0);
                       EXPECT_EQ(o.mFrameWidth, 0.0f);
                   }},
        FiniteCase{"a_zero_bend_max_with_eased_to_and_fro",
                   [](SceneryFixture& f) {
                       BackgroundObject* o = static_cast<FiniteGeometryTest&>(f).PlaceIt(3);
                       o->mBendSegments = 8.0f;
                       o->mBendToFroSpeed = 0.02f;
                       // A maximum of zero leaves the to and fro no range to ease within; the bend
                       // must come out as exactly 0 and not as NaN.
                       o->mBendMax = 0.0f;
                       o->mBendToFroMin = 0.5f;
                       o->mBendCount = 2.0f;
                       return o;
                   },
                   [](const BackgroundObject& o) { EXPECT_EQ(o.mBend, 0.0f); }},
        FiniteCase{"a_texture_index_past_the_table_keeps_the_frame_size",
                   [](SceneryFixture& f) {
                       auto& t = static_cast<FiniteGeometryTest&>(f);
                       BackgroundObject* o = t.PlaceIt(1); // 64 x 32
                       // Placing with texture 1 first gives the object a valid 64 by 32 frame.
                       // Index 50 is past the six textures, so that earlier size is what must
                       // remain.
                       o->Init(50, 100.0f, 60.0f, 45.0f, 1.0f);
                       o->mFrames = 4.0f;
                       return o;
                   },
                   [](const BackgroundObject& o) {
                       EXPECT_EQ(o.mFrameWidth, 64.0f);
                       EXPECT_EQ(o.mFrameHeight, 32.0f);
                   }},
        FiniteCase{"a_blink_to_a_texture_past_the_table",
                   [](SceneryFixture& f) {
                       BackgroundObject* o = static_cast<FiniteGeometryTest&>(f).PlaceIt(1);
                       o->mBlinkSpeed = 0.5f;
                       o->mBlinkTexture = 70.0f;
                       o->mFrames = 2.0f;
                       o->mFrameSpeed = 0.01f;
                       return o;
                   },
                   [](const BackgroundObject& o) { EXPECT_EQ(o.mFrameHeight, 32.0f); }},
        FiniteCase{"a_y_pulse_from_a_size_of_nothing",
                   [](SceneryFixture& f) {
                       BackgroundObject* o = static_cast<FiniteGeometryTest&>(f).PlaceIt(1);
                       o->mSize.y = 0.0f;
                       // An update of no time lays the object out at zero height before the pulse
                       // is switched on, so the pulse starts from a height it cannot divide by.
                       o->Update(0.0f);
                       o->mScaleYSpeed = 0.001f;
                       o->mScaleYMax = 0.05f;
                       o->mPivotOffset.y = -1.0f;
                       return o;
                   },
                   [](const BackgroundObject& o) { EXPECT_EQ(o.mScaleRatio[1], 1.0f); }}),
    [](const ::testing::TestParamInfo<FiniteCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A full world of every behaviour.

TEST_F(SceneryFixture, AWorldOfEveryBehaviourUpdatesWithoutAllocating)
{
    SceneryShowcase::FillCurrentWorld(180);
    Frames(60); // warm: puffs come and go
    // Created after the warm-up, so filling the world and the first puffs stay out of the count.
    AllocationWatch watch(true);
    Frames(600);
    // Read before the geometry checks, so that nothing the test itself allocates later can affect
    // it.
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
    int32_t used = 0;
    for (const BackgroundObject* object : mWorld->mObjects)
    {
        if (Used(object))
        {
            ++used;
            EXPECT_TRUE(GeometryFinite(*object)) << "slot " << object->mSlot;
        }
    }
    // 180 objects were placed, so a higher count proves puffs were alive at the end of the
    // measured frames.
    EXPECT_GT(used, 180) << "the spawners' puffs live beside the placed objects";
}
