// The animated icons of the menu buttons: the icon cycle that lets a motion
// run out once the highlight is gone, and the per-kind motions of the parts,
// on one button set up as the menu scene sets it and stepped at 60 frames a
// second. No GL: the motion only moves numbers that the scene draws.

#include "support/AllocationCount.h"
#include "support/ScopedGlobal.h"

#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "players/Tournament.h"
#include "workshop/WorkshopFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float kDt = 1.0f / 60.0f;
constexpr float kTwoPi = 6.2831853f;

class ButtonIconTest : public ::testing::Test
{
protected:
    // The button of an entry at position item on the page of (players, mode),
    // with the parts the scene's icon set-up gives that kind.
    UIButton& MakeButton(int32_t kind, int32_t players = -1, int32_t mode = -1, int32_t item = 0)
    {
        mPage.mPlayers = players;
        mPage.mMode = mode;
        mButton = UIButton();
        mButton.mOwner = &mPage;
        mButton.mItemIndex = item;
        mButton.mIconKind = kind;
        mButton.mIconPartCount = 2;
        switch (kind)
        {
        case 2:
            mButton.mIconPartCount = 4;
            mButton.mPartSpin[3].y = 1.0f;
            break;
        case 3:
        case 50:
        case 16:
        case 53:
            mButton.mIconPartCount = 1;
            break;
        case 15:
        case 34:
            mButton.mIconPartCount = 4;
            mButton.mPartOffset[0] = VectorSet(0.0f, 17.0f, 0.0f, 0.0f);
            mButton.mPartOffset[1] = VectorSet(0.0f, -5.0f, 0.0f, 0.0f);
            mButton.mPartOffset[2] = VectorSet(0.0f, 21.0f, 0.0f, 0.0f);
            mButton.mPartOffset[3] = VectorSet(0.0f, 47.0f, 0.0f, 0.0f);
            break;
        case 45:
            mButton.mIconPartCount = 3;
            break;
        case 49:
            mButton.mPartOffset[0] = VectorSet(0.0f, 60.0f, 0.0f, 0.0f);
            mButton.mPartOffset[1] = VectorSet(0.0f, -60.0f, 0.0f, 0.0f);
            mButton.mPartScale[0].z = -0.3f;
            mButton.mPartScale[1].z = -0.3f;
            break;
        case 54:
            mButton.mPartOffset[0] = VectorSet(-25.0f, 32.0f, 0.0f, 0.0f);
            mButton.mPartOffset[1] = VectorSet(30.0f, 0.0f, 0.0f, 0.0f);
            break;
        default:
            break;
        }
        return mButton;
    }

    void Highlight(float h, int32_t selected)
    {
        mButton.mHighlight = h;
        mButton.mSelected = selected;
    }

    void Step(int32_t frames, float dt = kDt)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            mButton.AnimateIcon(dt);
        }
    }

    // The part (first..last) whose size differs from the others' rest size.
    int32_t ActivePart(int32_t first, int32_t last, float rest) const
    {
        for (int32_t i = first; i <= last; ++i)
        {
            if (std::fabs(mButton.mPartScale[i].z - rest) > 1e-6f)
            {
                return i;
            }
        }
        return -1;
    }

    // Steps the button and lists the parts that pulse, in the order they take turns.
    std::vector<int32_t> PulseOrder(int32_t frames, int32_t first, int32_t last, float rest)
    {
        std::vector<int32_t> order;
        for (int32_t i = 0; i < frames; ++i)
        {
            Step(1);
            const int32_t part = ActivePart(first, last, rest);
            if (part >= 0 && (order.empty() || order.back() != part))
            {
                order.push_back(part);
            }
        }
        return order;
    }

    UIPage mPage;
    UIButton mButton;
    ScopedGlobal<float> mTournamentSignal{gTournament.mSlideDirection, 0.0f};
    ScopedGlobal<float> mFilterSignal{gWorkshopFilter.mSlide, 0.0f};
};

// Every icon number the motion may touch, compared one by one.
void ExpectSameIcon(const UIButton& a, const UIButton& b, const char* what)
{
    SCOPED_TRACE(what);
    const Vector4* const arraysA[] = {a.mPartOffset, a.mPartMotion, a.mPartSpin,
                                      a.mPartScale, a.mPartCharacter, a.mPartHidden};
    const Vector4* const arraysB[] = {b.mPartOffset, b.mPartMotion, b.mPartSpin,
                                      b.mPartScale, b.mPartCharacter, b.mPartHidden};
    for (int32_t array = 0; array < 6; ++array)
    {
        for (int32_t i = 0; i < UIButton::kIconPartCount; ++i)
        {
            const Vector4& va = arraysA[array][i];
            const Vector4& vb = arraysB[array][i];
            EXPECT_TRUE(va.x == vb.x && va.y == vb.y && va.z == vb.z && va.w == vb.w)
                << "array " << array << " part " << i;
        }
    }
    EXPECT_EQ(a.mIconPhase, b.mIconPhase);
    EXPECT_EQ(a.mIconSpeed, b.mIconSpeed);
    EXPECT_EQ(a.mIconFrames, b.mIconFrames);
    EXPECT_EQ(a.mIconMorph, b.mIconMorph);
    EXPECT_EQ(a.mNudge, b.mNudge);
}

constexpr int32_t kEveryKind[] = {1, 2, 3, 7, 9, 14, 15, 16, 17, 18, 19, 20, 21, 34, 35, 36, 37,
                                  38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 54};
} // namespace

TEST_F(ButtonIconTest, HighlightedCogTurnsOncePerUnitAndRunsOutAfterTheHighlightGoes)
{
    MakeButton(3);
    Highlight(1.0f, 1);
    // 0.6 units a second: half a unit takes 50 frames.
    Step(50);
    EXPECT_NEAR(mButton.mIconMorph, 0.5f, 0.011f);
    EXPECT_NEAR(mButton.mPartSpin[0].x, kTwoPi * 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(mButton.mPartSpin[0].x, [&] {
        const float u = 2.0f * (1.0f - mButton.mIconMorph);
        return mButton.mIconMorph < 0.5f ? 2.0f * mButton.mIconMorph * mButton.mIconMorph * kTwoPi
                                          : (1.0f - u * u * 0.5f) * kTwoPi;
    }());

    // The highlight drops half-way through: the turn goes on to the end of
    // the unit and stops there, a full turn round, bounce state 0.
    Highlight(0.0f, 0);
    float lastMorph = mButton.mIconMorph;
    float lastAngle = mButton.mPartSpin[0].x;
    int32_t frames = 0;
    while (mButton.mIconMorph != 0.0f && frames < 200)
    {
        lastMorph = mButton.mIconMorph;
        lastAngle = mButton.mPartSpin[0].x;
        Step(1);
        ++frames;
        if (mButton.mIconMorph != 0.0f)
        {
            EXPECT_GT(mButton.mIconMorph, lastMorph);
            EXPECT_GT(mButton.mPartSpin[0].x, lastAngle);
        }
    }
    EXPECT_NEAR(frames, 50, 2);
    EXPECT_GT(lastMorph, 0.97f);
    EXPECT_GT(lastAngle, kTwoPi * 0.99f);
    EXPECT_EQ(mButton.mIconMorph, 0.0f);
    EXPECT_EQ(mButton.mPartSpin[0].x, 0.0f);

    // At rest nothing runs any more.
    const UIButton rest = mButton;
    Step(120);
    ExpectSameIcon(mButton, rest, "cog at rest");
    EXPECT_FALSE(mButton.StepIconCycle(kDt));
}

TEST_F(ButtonIconTest, UnselectedJoystickComesBackToExactlyZero)
{
    MakeButton(1);
    Highlight(1.0f, 1);
    Step(40); // the selected stick rocks through 0 to both sides
    bool crossed = false;
    float previous = mButton.mPartSpin[1].x;
    for (int32_t i = 0; i < 200; ++i)
    {
        Step(1);
        crossed = crossed || (previous < 0.0f) != (mButton.mPartSpin[1].x < 0.0f);
        previous = mButton.mPartSpin[1].x;
    }
    EXPECT_TRUE(crossed);
    EXPECT_LE(std::fabs(mButton.mPartSpin[1].x), 0.31f);
    EXPECT_EQ(mButton.mPartOffset[1].y, 24.0f);

    // Unselected, it swings home, lands on 0 exactly and stays there.
    Highlight(0.3f, 0);
    int32_t frames = 0;
    while (mButton.mPartSpin[1].x != 0.0f && frames < 600)
    {
        Step(1);
        ++frames;
    }
    EXPECT_LT(frames, 120);
    EXPECT_EQ(mButton.mPartSpin[1].x, 0.0f);
    Step(30);
    EXPECT_EQ(mButton.mPartSpin[1].x, 0.0f);
    Highlight(0.0f, 0);
    Step(30);
    EXPECT_EQ(mButton.mPartSpin[1].x, 0.0f);
}

TEST_F(ButtonIconTest, UnselectedJoystickStopsOnTheStepThatWouldCrossZero)
{
    MakeButton(1);
    Highlight(0.2f, 0);
    mButton.mPartSpin[1].x = 0.05f;
    mButton.mPartSpin[1].y = 0.0f; // heading down
    std::vector<float> angles;
    for (int32_t i = 0; i < 60 && mButton.mPartSpin[1].x != 0.0f; ++i)
    {
        Step(1);
        angles.push_back(mButton.mPartSpin[1].x);
    }
    ASSERT_FALSE(angles.empty());
    EXPECT_EQ(angles.back(), 0.0f);
    for (float angle : angles)
    {
        EXPECT_GE(angle, 0.0f); // never swung past home
    }
    ASSERT_GE(angles.size(), 2u);
    // The last step before home was longer than what was left.
    const float left = angles[angles.size() - 2];
    EXPECT_GT(left, 0.0f);
    EXPECT_LT(left, 0.02f);
}

TEST_F(ButtonIconTest, TournamentArrowThatCannotBeUsedLeavesTheIcon)
{
    struct Case
    {
        int32_t item;
        int32_t players;
        int32_t games;
        float length;
        float first;  // extra offset y of part 0 (the lowering arrow)
        float second; // of part 1
    };
    const Case cases[] = {
        {1, 2, 3, 200.0f, 1000.0f, 0.0f},  {1, 4, 3, 200.0f, 0.0f, -1000.0f}, {1, 3, 6, 200.0f, 0.0f, 0.0f},
        {2, 3, 3, 200.0f, 1000.0f, 0.0f},  {2, 3, 9, 200.0f, 0.0f, -1000.0f}, {2, 3, 6, 200.0f, 0.0f, 0.0f},
        {4, 3, 6, 50.0f, 1000.0f, 0.0f},   {4, 3, 6, 500.0f, 0.0f, -1000.0f}, {4, 3, 6, 250.0f, 0.0f, 0.0f},
        {3, 2, 3, 50.0f, 0.0f, 0.0f}, // the game type has no limits shown
    };
    ScopedGlobal<int32_t> players(gTournament.mPlayerCount, 2);
    ScopedGlobal<int32_t> games(gTournament.mGameCount, 3);
    ScopedGlobal<float> length(gTournament.mGameLength, 200.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " players " << c.players << " games " << c.games
                                        << " length " << c.length);
        gTournament.mPlayerCount = c.players;
        gTournament.mGameCount = c.games;
        gTournament.mGameLength = c.length;
        MakeButton(49, 1, 1, c.item);
        Step(1);
        EXPECT_EQ(mButton.mPartMotion[0].y, c.first);
        EXPECT_EQ(mButton.mPartMotion[1].y, c.second);
        EXPECT_FLOAT_EQ(mButton.mPartSpin[0].x, 3.14159265f);
    }
    // The same values on a shared-levels page hide nothing.
    gTournament.mPlayerCount = 2;
    MakeButton(49, 2, 0, 1);
    Step(1);
    EXPECT_EQ(mButton.mPartMotion[0].y, 0.0f);
}

TEST_F(ButtonIconTest, LeaderboardListPulsesItsEntriesInTurnAndStartsAgain)
{
    MakeButton(34);
    Highlight(1.0f, 1);
    const std::vector<int32_t> order = PulseOrder(600, 1, 3, 0.0f);
    EXPECT_NEAR(mButton.mPartScale[0].z, std::sin(mButton.mPartScale[0].w) * 0.1f + 0.1f, 1e-6f);
    ASSERT_GE(order.size(), 5u);
    const std::vector<int32_t> start(order.begin(), order.begin() + 5);
    EXPECT_EQ(start, (std::vector<int32_t>{1, 2, 3, 1, 2}));
}

TEST_F(ButtonIconTest, KindsMoveTheirOwnParts)
{
    // Drips swell in turn: 0, 1, 2, then 0 again.
    {
        MakeButton(45);
        Highlight(1.0f, 1);
        const std::vector<int32_t> order = PulseOrder(400, 0, 2, -0.15f);
        ASSERT_GE(order.size(), 4u);
        EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 4), (std::vector<int32_t>{0, 1, 2, 0}));
        EXPECT_EQ(mButton.mPartOffset[0].x, -50.0f);
        EXPECT_EQ(mButton.mPartOffset[2].x, 50.0f);
    }
    // The choice marker follows the growing choice; unselected, the phase
    // runs on to the next choice and rests at 0 under the fading highlight.
    {
        MakeButton(15);
        Highlight(1.0f, 1);
        bool visited[3] = {};
        for (int32_t i = 0; i < 150; ++i)
        {
            Step(1);
            const int32_t k = static_cast<int32_t>(mButton.mPartScale[0].w);
            ASSERT_GE(k, 0);
            ASSERT_LE(k, 2);
            visited[k] = true;
            EXPECT_EQ(mButton.mPartOffset[3].x, mButton.mPartOffset[k].x);
            EXPECT_EQ(mButton.mPartScale[3].z, mButton.mPartScale[k].z);
            EXPECT_GE(mButton.mPartScale[k].z, -0.2f);
        }
        EXPECT_TRUE(visited[0] && visited[1] && visited[2]);
        Step(10); // somewhere inside a choice
        ASSERT_NE(mButton.mPartScale[0].w, 0.0f);
        Highlight(0.4f, 0);
        Step(130);
        EXPECT_EQ(mButton.mPartScale[0].w, 0.0f);
        EXPECT_EQ(mButton.mPartOffset[3].z, -0.4f);
        EXPECT_EQ(mButton.mPartOffset[3].y, 15.0f);
        EXPECT_EQ(mButton.mPartOffset[3].x, -60.0f);
        const UIButton rest = mButton;
        Step(60);
        ExpectSameIcon(mButton, rest, "choosy at rest");
    }
    // Deja Vu turns backward while selected, forward while highlighted,
    // always within one turn.
    {
        MakeButton(16);
        Highlight(1.0f, 1);
        float previous = mButton.mPartSpin[0].x;
        int32_t wraps = 0;
        for (int32_t i = 0; i < 300; ++i)
        {
            Step(1);
            const float angle = mButton.mPartSpin[0].x;
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, kTwoPi);
            wraps += angle > previous ? 1 : 0;
            previous = angle;
        }
        EXPECT_EQ(wraps, 4); // 5 radians a second for 5 s: four wraps past 0
        Highlight(0.5f, 0);
        const float before = mButton.mPartSpin[0].x;
        Step(1);
        const float expected = std::fmod(before + (1.0f - 0.5f * 0.5f * 0.5f * 0.5f * 0.5f) * 5.0f * kDt, kTwoPi);
        EXPECT_NEAR(mButton.mPartSpin[0].x, expected, 1e-5f);
        Highlight(0.0f, 0);
        const float still = mButton.mPartSpin[0].x;
        Step(30);
        EXPECT_EQ(mButton.mPartSpin[0].x, still);
    }
    // The first items of the shared pages move with no highlight at all.
    {
        MakeButton(53);
        Step(10);
        EXPECT_NEAR(mButton.mPartSpin[0].x, std::sin(1.0f) * 0.2f, 1e-5f);
        MakeButton(54);
        Step(10);
        EXPECT_NEAR(mButton.mPartSpin[0].x, 0.5f, 1e-5f);
        EXPECT_NEAR(mButton.mPartSpin[1].x, kTwoPi - 0.5f, 1e-5f);
    }
    // A kind without a motion keeps every number, highlighted or not.
    for (int32_t kind : {0, 4, 22, 99})
    {
        MakeButton(kind);
        mButton.mPartOffset[0] = VectorSet(3.0f, 4.0f, 0.0f, 0.0f);
        mButton.mIconSpeed = 1.0f;
        mButton.mIconFrames = 2.0f;
        const UIButton before = mButton;
        Highlight(1.0f, 1);
        Step(60);
        ExpectSameIcon(mButton, before, "kind without motion");
    }
}

TEST_F(ButtonIconTest, NudgeMovesTheArrowOfItsDirectionAndClearsTheSignal)
{
    struct Case
    {
        int32_t players; // 1 the tournament page, 2 a shared-levels page
        float signal;
        int32_t movedPart;
    };
    for (const Case& c : {Case{1, 1.0f, 0}, Case{1, -1.0f, 1}, Case{2, -1.0f, 1}, Case{2, 1.0f, 0}})
    {
        SCOPED_TRACE(testing::Message() << "players " << c.players << " signal " << c.signal);
        MakeButton(49, c.players, c.players == 1 ? 1 : 0, 3);
        float& signal = c.players == 1 ? gTournament.mSlideDirection : gWorkshopFilter.mSlide;
        float& other = c.players == 1 ? gWorkshopFilter.mSlide : gTournament.mSlideDirection;
        signal = c.signal;
        other = 0.5f;
        // Not highlighted: the signal waits.
        Highlight(0.5f, 0);
        Step(1);
        EXPECT_EQ(signal, c.signal);
        EXPECT_EQ(mButton.mNudge, 0.0f);
        Highlight(0.6f, 1);
        Step(1);
        EXPECT_EQ(signal, 0.0f);
        EXPECT_EQ(other, 0.5f); // the other page's options keep theirs
        EXPECT_EQ(mButton.mNudge, c.signal);
        EXPECT_FLOAT_EQ(mButton.mPartMotion[c.movedPart].y, 10.0f * c.signal);
        EXPECT_EQ(mButton.mPartMotion[1 - c.movedPart].y, 0.0f);
        // The button's update lets the nudge run down; the arrow follows.
        mButton.mNudge = 0.5f * c.signal;
        Step(1);
        EXPECT_FLOAT_EQ(mButton.mPartMotion[c.movedPart].y, 5.0f * c.signal);
        other = 0.0f;
    }
}

TEST_F(ButtonIconTest, ZeroMillisecondFrameMovesNothing)
{
    for (int32_t kind : kEveryKind)
    {
        for (int32_t selected : {1, 0})
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " selected " << selected);
            MakeButton(kind, 1, 1, 1);
            Highlight(1.0f, 1);
            Step(37);
            Highlight(selected != 0 ? 1.0f : 0.3f, selected);
            Step(5);
            const UIButton before = mButton;
            mButton.AnimateIcon(0.0f);
            ExpectSameIcon(mButton, before, "0 ms frame");
            for (const Vector4* parts : {mButton.mPartOffset, mButton.mPartSpin, mButton.mPartScale})
            {
                for (int32_t i = 0; i < UIButton::kIconPartCount; ++i)
                {
                    EXPECT_TRUE(std::isfinite(parts[i].x) && std::isfinite(parts[i].y) &&
                                std::isfinite(parts[i].z) && std::isfinite(parts[i].w));
                }
            }
        }
    }
}

TEST_F(ButtonIconTest, CharacterIconsPlayTheKindsAnimationOnlyWhileSelected)
{
    struct Case
    {
        int32_t kind;
        float animation;
    };
    for (const Case& c : {Case{7, 5.0f}, Case{47, 5.0f}, Case{17, 2.0f}})
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        MakeButton(c.kind);
        Highlight(1.0f, 1);
        Step(3);
        for (const Vector4& character : mButton.mPartCharacter)
        {
            EXPECT_EQ(character.w, c.animation);
        }
        Highlight(1.0f, 0);
        Step(1);
        for (const Vector4& character : mButton.mPartCharacter)
        {
            EXPECT_EQ(character.w, 6.0f);
        }
    }
    // The hourglass flips while the cycle runs and rests upright or upside
    // down once the highlight is gone.
    MakeButton(17);
    Highlight(1.0f, 1);
    Step(30);
    Highlight(0.0f, 0);
    Step(200);
    const float t = mButton.mIconPhase;
    EXPECT_TRUE(std::fabs(t - 0.5f) < 0.1f || std::fabs(t - 1.5f) < 0.1f) << t;
    const UIButton rest = mButton;
    Step(1);
    EXPECT_EQ(mButton.mIconPhase, rest.mIconPhase);
    EXPECT_EQ(mButton.mPartSpin[0].x, rest.mPartSpin[0].x);
}

TEST_F(ButtonIconTest, AnimatingAllocatesNothing)
{
    MakeButton(1);
    AllocationWatch watch(true);
    for (int32_t kind : kEveryKind)
    {
        MakeButton(kind, 1, 1, 1);
        Highlight(1.0f, 1);
        Step(20);
        Highlight(0.2f, 0);
        Step(20);
    }
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
}
