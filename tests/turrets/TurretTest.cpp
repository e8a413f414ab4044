// Turrets through the level's device pass: the disruptor's hold on portals,
// the base's opening and closing, shorting by water, the guns' choice of a
// target, the laser's bolts, the electro gun's firing and sounds, and the
// disruptor's beam slots.

#include "TurretWorld.h"

#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"

#include <cmath>

namespace
{
constexpr int32_t kBolt = 121;

// The absolute value lets one limit serve for a turn to either side.
float TurnFromBase(const TurretWorld::Turret& t)
{
    return std::fabs(SignedAngleBetween(t.base->mAngles.z, t.top->mAngles.z));
}

// Requests to play a sound since the counter was made (the sound manager
// counts for the whole program).
struct PlayCounter
{
    // The count so far is taken as the starting point, so a counter must be made before the frames
    // whose sounds it is to measure. With 5 requests at its making and 7 now, it returns 2.
    explicit PlayCounter(int32_t id) : mId(id), mStart(gSoundManager->CountPlayRequests(id)) {}
    int32_t operator()() const { return gSoundManager->CountPlayRequests(mId) - mStart; }
    int32_t mId;
    int32_t mStart;
};
} // namespace

// One turret and one portal carry their state through the four cases, so taking hold, letting go
// and taking hold again are seen on the same pair.
TEST_F(TurretWorld, APoweredOpenDisruptorHoldsTheExitPortalOnlyWithinTwentyFiveUnits)
{
    const Turret t = AddTurret(kDisruptor, VectorSet(20.0f, 30.0f, 0.0f, 0.0f));
    Portal* exit = gLevel->mExitPortal;
    // 45 frames are enough to open the base. The fixture keeps the exit portal at (-500, -500)
    // meanwhile, so nothing is held before the first case.
    Frames(45);
    ASSERT_EQ(t.base->mPicObjectFrame, 15);
    struct Case
    {
        float distance;
        bool held;
    };
    // The limit itself is outside the reach: 24.9 holds and 25.0 does not. The second 24.9 shows
    // that a released portal can be taken again.
    const Case cases[] = {{24.9f, true}, {25.0f, false}, {24.9f, true}, {40.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // The offset lies along x alone, so it is the whole distance. In the second case 20 + 25
        // gives 45, which a float holds exactly, so the boundary is met without rounding.
        exit->mPosition = VectorSet(t.top->mPosition.x + c.distance, t.top->mPosition.y, 0.0f, 0.0f);
        Frame();
        EXPECT_EQ(exit->mDisrupted, c.held ? 1 : 0);
        EXPECT_EQ(exit->mDisruptor, c.held ? t.top : nullptr);
        EXPECT_EQ(t.top->mBeamFiring, c.held ? 1 : 0);
        EXPECT_EQ(BeamsTo(t.top, exit), c.held ? 1 : 0) << "one beam, however long it holds";
    }
}

TEST_F(TurretWorld, TheExitPortalWaitsForTheOpenBaseOtherPortalsDoNot)
{
    const Turret t = AddTurret(kDisruptor, VectorSet(50.0f, 30.0f, 0.0f, 0.0f));
    Portal* exit = gLevel->mExitPortal;
    // Ten units right of the top, with the paired portal ten units left of it. Both are near
    // enough to be held, and their directions have x of +1 and -1, whose mean is 0.
    exit->mPosition = VectorSet(60.0f, 30.0f, 0.0f, 0.0f);
    Portal* paired = AddPortal(VectorSet(40.0f, 30.0f, 0.0f, 0.0f));
    // A single frame leaves the base still opening, which is the state in which the two kinds of
    // portal are treated differently.
    Frame();
    ASSERT_LT(t.base->mPicObjectFrame, 15);
    EXPECT_EQ(exit->mDisrupted, 0);
    EXPECT_EQ(BeamsTo(t.top, exit), 0);
    EXPECT_EQ(paired->mDisrupted, 1);
    EXPECT_EQ(paired->mDisruptor, t.top);
    EXPECT_EQ(BeamsTo(t.top, paired), 1);
    Frames(45);
    EXPECT_EQ(t.base->mPicObjectFrame, 15);
    EXPECT_EQ(exit->mDisrupted, 1);
    EXPECT_EQ(paired->mDisrupted, 1);
    // The beams aim the top at the mean of their directions: left and right cancel.
    EXPECT_NEAR(t.top->mAim.x, 0.0f, 0.05f);
}

TEST_F(TurretWorld, APortalHeldByOneDisruptorIsNotReleasedByAnotherOnlyByItsOwn)
{
    // The near one runs first, the far one releases after it every frame.
    const Turret near = AddTurret(kDisruptor, VectorSet(20.0f, 30.0f, 0.0f, 0.0f));
    const Turret far = AddTurret(kDisruptor, VectorSet(80.0f, 30.0f, 0.0f, 0.0f));
    // Ten units from the near top and fifty from the far one, so the far one has no hold of its
    // own and could at most undo the other's.
    Portal* portal = AddPortal(VectorSet(30.0f, 30.0f, 0.0f, 0.0f));
    Frames(10);
    EXPECT_EQ(portal->mDisrupted, 1);
    EXPECT_EQ(portal->mDisruptor, near.top);
    EXPECT_EQ(BeamsTo(far.top, portal), 0);

    // Water shorts the near one: its own release lets the portal go.
    near.top->mSubmergedPoints = 2;
    Frame();
    EXPECT_EQ(portal->mDisrupted, 0);
    EXPECT_EQ(portal->mDisruptor, nullptr);
    EXPECT_EQ(BeamsTo(near.top, portal), 0);
}

// Shorting takes two submerged points on the top or enough on the base. The time that remains
// after the water leaves grows with the time under water, between a floor of one second and a
// ceiling of five.
TEST_F(TurretWorld, AWetTopStaysShortedAtLeastASecondAndAtMostFiveAfterTheWaterLeaves)
{
    struct Case
    {
        const char* what;
        int32_t topPoints;
        int32_t basePoints;
        int32_t wetFrames;
        float least; // seconds from the water leaving to the top working again
        float most;
    };
    // At 60 frames a second the first two cases allow 60 to 63 dry frames, and the ten seconds of
    // water allow about 297 to 303. Zero for both limits marks the case that must not short at
    // all.
    const Case cases[] = {
        {"two top points for a frame", 2, 0, 1, 1.0f, 1.05f},
        {"the base under water for a frame", 0, 3, 1, 1.0f, 1.05f},
        {"two top points for ten seconds", 2, 0, 600, 4.95f, 5.05f},
        {"one top point and two base points do nothing", 1, 2, 60, 0.0f, 0.0f},
    };
    float x = 10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case far out of reach of the others.
        const Turret t = AddTurret(kDisruptor, VectorSet(x, 30.0f, 0.0f, 0.0f));
        Portal* portal = AddPortal(VectorSet(x, 40.0f, 0.0f, 0.0f));
        x += 60.0f;
        Frame();
        ASSERT_EQ(portal->mDisrupted, 1);
        t.top->mSubmergedPoints = c.topPoints;
        t.base->mSubmergedPoints = c.basePoints;
        for (int32_t i = 0; i < c.wetFrames; ++i)
        {
            Frame();
            // A most of zero stands for "never shorted", so in that case the portal has to stay
            // held through the wet frames too.
            EXPECT_EQ(portal->mDisrupted, c.most > 0.0f ? 0 : 1);
        }
        t.top->mSubmergedPoints = 0;
        t.base->mSubmergedPoints = 0;
        int32_t dry = 0;
        // The bound of 600 frames is ten seconds, twice the longest time expected, so a timer that
        // never ran out would fail the limits below instead of hanging the test. A top that was
        // not shorted skips the loop and gives 0 seconds.
        while (t.top->mShortTimer > 0.0f && dry < 600)
        {
            EXPECT_EQ(portal->mDisrupted, 0) << "a shorted top holds nothing";
            Frame();
            ++dry;
        }
        const float seconds = static_cast<float>(dry) * kFrame;
        EXPECT_GE(seconds, c.least);
        EXPECT_LE(seconds, c.most);
        // The loop ends on the frame that brings the timer to zero. One more frame gives the
        // device pass a chance to take the portal again with the timer already at zero.
        Frame();
        EXPECT_EQ(portal->mDisrupted, 1) << "dry again, it holds again";
    }
}

TEST_F(TurretWorld, AnUnpoweredBaseClosesOnlyOnceItsTopIsWithinATenthOfARadian)
{
    const Turret t = AddTurret(kElectroGun, VectorSet(50.0f, 30.0f, 0.0f, 0.0f));
    Frames(40);
    ASSERT_EQ(t.base->mPicObjectFrame, 15);
    EXPECT_EQ(t.top->mHidden, 0);

    // Turned away and unpowered, the base waits for its top.
    Power(false);
    t.top->SetRotationEuler(0.0f, 0.0f, 1.0f, 0.0f);
    // A second is nearly twice the 0.525 s that closing takes, so a base still at frame 15 is
    // waiting and not merely slow.
    Frames(60);
    EXPECT_EQ(t.base->mPicObjectFrame, 15);
    t.top->SetRotationEuler(0.0f, 0.0f, 0.11f, 0.0f);
    // Ten frames are about 0.167 s, time for four closing steps of 0.035 s, so a base that had
    // begun to close would show it.
    Frames(10);
    EXPECT_EQ(t.base->mPicObjectFrame, 15) << "0.11 rad is not yet home";

    // Home: the top locks onto the base and the base closes, a frame every 0.035 s.
    t.top->SetRotationEuler(0.0f, 0.0f, 0.09f, 0.0f);
    Frame();
    EXPECT_EQ(t.top->mAngles.z, t.base->mAngles.z);
    EXPECT_EQ(t.top->AngularVelocityZ(), 0.0f);
    // Starts at 1 because the frame run just above, which locked the top, already counts toward
    // the closing time.
    int32_t frames = 1;
    while (t.base->mPicObjectFrame > 0 && frames < 100)
    {
        Frame();
        ++frames;
    }
    EXPECT_EQ(t.base->mPicObjectFrame, 0);
    // 15 picture frames at 0.035 s make 0.525 s, or 31.5 game frames. The two frames of tolerance
    // accept 30 to 33.
    EXPECT_NEAR(static_cast<float>(frames) * kFrame, 15.0f * 0.035f, 2.0f * kFrame);
    EXPECT_EQ(t.top->mHidden, 1);
}

TEST_F(TurretWorld, BelowItsLastFrameTheBaseHidesItsTopAndLocksItToItsAngle)
{
    // Power goes off before the turret is built, so the base is still at frame 0 when the steps
    // begin.
    Power(false);
    const Turret t = AddTurret(kLaserGun, VectorSet(50.0f, 30.0f, 0.0f, 0.0f));
    Frame();
    ASSERT_EQ(t.base->mPicObjectFrame, 0);
    struct Step
    {
        bool powered;
        int32_t frames; // run before the top is turned
        bool hidden;
    };
    // The steps run on from one another: closed without power, partly open after a few powered
    // frames, then fully open after 40 more. The top comes into view and turns freely in the last
    // one.
    const Step steps[] = {{false, 1, true}, {true, 5, true}, {true, 40, false}};
    for (const Step& s : steps)
    {
        Power(s.powered);
        Frames(s.frames);
        SCOPED_TRACE(t.base->mPicObjectFrame);
        // The top gets both an angle and a spin before the frame under test, since the lock has to
        // undo the two separately: the angle goes back to the base's and the angular velocity to
        // zero.
        t.top->SetRotationEuler(0.0f, 0.0f, 0.7f, 0.0f);
        dBodySetAngularVel(t.top->mBody, 0.0, 0.0, 2.0);
        Frame();
        EXPECT_EQ(t.top->mHidden, s.hidden ? 1 : 0);
        if (s.hidden)
        {
            EXPECT_LT(TurnFromBase(t), 1e-3f) << "locked to the base";
            EXPECT_EQ(t.top->AngularVelocityZ(), 0.0f);
        }
        else
        {
            EXPECT_GT(TurnFromBase(t), 0.3f) << "free to turn";
        }
    }
}

// Damage widens the choice beyond the cone but does not let a gun pick a hero through a wall. The
// guns face up the y axis here, so a hero at (-10, 0) from the top is a quarter turn off the aim.
TEST_F(TurretWorld, AGunTakesAHeroInItsConeWithAClearLineOrAnyVisibleHeroWhileDamaged)
{
    struct Case
    {
        const char* what;
        float dx; // the hero from the top
        float dy;
        float flash;
        bool wall; // a wall halfway
        bool target;
    };
    const Case cases[] = {
        {"straight ahead", 0.0f, 10.0f, 0.0f, false, true},
        {"beside it", -10.0f, 0.0f, 0.0f, false, false},
        {"beside it, damaged", -10.0f, 0.0f, 1.0f, false, true},
        {"ahead behind a wall", 0.0f, 10.0f, 0.0f, true, false},
        {"ahead behind a wall, damaged", 0.0f, 10.0f, 1.0f, true, false},
    };
    GO_Character* hero = Hero(VectorSet(0.0f, 0.0f, 0.0f, 0.0f));
    float x = 10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Turret t = AddTurret(kElectroGun, VectorSet(x, 20.0f, 0.0f, 0.0f));
        x += 18.0f;
        // The one hero is moved from gun to gun, and the guns stand 18 units apart, so a wall put
        // up for one case is not in the line of the next.
        hero->PlaceCentreAt(VectorSet(t.top->mPosition.x + c.dx, 20.0f + c.dy, 0.0f, 1.0f));
        if (c.wall)
        {
            Block(t.top->mPosition.x - 2.0f, 24.0f, t.top->mPosition.x + 2.0f, 25.0f);
        }
        // The wall has to reach the object grid before the frame in which the gun looks for a
        // target.
        RebuildGrid();
        t.top->mDamageFlash = c.flash;
        Frame();
        EXPECT_EQ(t.top->mTarget, c.target ? hero : nullptr);
    }
}

// Unlike the first choice of a target, keeping one does not need a clear line while the gun is
// damaged. Both guns must therefore have the hero before the wall goes up.
TEST_F(TurretWorld, AKeptTargetThatAWallNowHidesIsDroppedUnlessTheGunIsDamaged)
{
    GO_Character* hero = Hero(VectorSet(30.0f, 45.0f, 0.0f, 0.0f));
    const Turret plain = AddTurret(kElectroGun, VectorSet(25.0f, 30.0f, 0.0f, 0.0f));
    const Turret damaged = AddTurret(kElectroGun, VectorSet(35.0f, 30.0f, 0.0f, 0.0f));
    Frame();
    ASSERT_EQ(plain.top->mTarget, hero);
    ASSERT_EQ(damaged.top->mTarget, hero);
    // The wall crosses both lines of sight: from (25, 30) to (30, 45) the line passes y = 34 at
    // about x = 26.3, and the other gun's passes it at about x = 33.7.
    Block(20.0f, 34.0f, 40.0f, 35.0f);
    RebuildGrid();
    damaged.top->mDamageFlash = 1.0f;
    Frame();
    EXPECT_EQ(plain.top->mTarget, nullptr);
    EXPECT_EQ(damaged.top->mTarget, hero);
}

TEST_F(TurretWorld, TheLaserFiresAlternatelyFromItsBarrelsAtFramesOneAndSevenNeverFasterThanEveryTwentiethSecond)
{
    Hero(VectorSet(50.0f, 45.0f, 0.0f, 0.0f));
    const Turret t = AddTurret(kLaserGun, VectorSet(50.0f, 30.0f, 0.0f, 0.0f));
    struct Bolt
    {
        int32_t frame;
        int32_t barrel;
        float side;
    };
    std::vector<Bolt> bolts;
    std::set<ParticleEmitter*> seen;
    auto collect = [&](int32_t frame) {
        for (ParticleEmitter* e : Emitters(kBolt))
        {
            // An emitter stays live over several frames. The insert fails for one already seen, so
            // a bolt is recorded once, in the frame it first appears.
            if (e->mSource != t.top || !seen.insert(e).second)
            {
                continue;
            }
            const Vector4 dir = DirectionFromAngle(t.top->mAngles.z);
            const Vector4 off = e->mPosition - t.top->mPosition;
            // The last value is the cross product of the aim and the offset to the bolt, positive
            // to the left of the aim. With the aim straight up, (0, 1), and a bolt 0.2 to the
            // left, it is 0 * y - 1 * (-0.2) = 0.2.
            bolts.push_back({frame, t.top->mPicObjectFrame, dir.x * off.y - dir.y * off.x});
            EXPECT_GT(Vector3DotScalar(Vector3Normalize(e->mVelocity), dir), 0.99f) << "along the barrels";
        }
    };
    for (int32_t frame = 0; frame < 150; ++frame)
    {
        Frame();
        const bool open = t.base->mPicObjectFrame == 15;
        const size_t before = bolts.size();
        collect(frame);
        if (!open)
        {
            EXPECT_EQ(bolts.size(), before) << "no bolt from a hidden top, frame " << frame;
        }
    }
    // Without a minimum, the loop below would pass on an empty list and the barrels' turns would
    // go unchecked.
    ASSERT_GE(bolts.size(), 8u);
    for (size_t i = 0; i < bolts.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(bolts[i].barrel == 1 || bolts[i].barrel == 7);
        EXPECT_GT(std::fabs(bolts[i].side), 0.15f);
        EXPECT_EQ(bolts[i].side > 0.0f, bolts[i].barrel == 7) << "each barrel its own side";
        if (i > 0)
        {
            EXPECT_NE(bolts[i].barrel, bolts[i - 1].barrel) << "the barrels take turns";
            // 0.05 s is three frames at 60 a second. The 1e-4 absorbs float rounding when two
            // bolts are exactly three frames apart.
            EXPECT_GE(static_cast<float>(bolts[i].frame - bolts[i - 1].frame) * kFrame, 0.05f - 1e-4f);
        }
    }

    // The top 4 units inside the view's left edge: no bolts.
    mCamera.mViewRect = VectorSet(46.0f, 0.0f, 146.0f, 60.0f);
    const size_t before = bolts.size();
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        Frame();
        collect(frame);
    }
    EXPECT_EQ(bolts.size(), before);
    EXPECT_EQ(t.top->mViewMargin, 4.0f);
}

TEST_F(TurretWorld, TheElectroGunFiresOnlyPoweredAtAVisibleTargetWellInViewAndStartsItsLoopOnce)
{
    GO_Character* hero = Hero(VectorSet(50.0f, 38.0f, 0.0f, 0.0f));
    const Turret t = AddTurret(kElectroGun, VectorSet(50.0f, 30.0f, 0.0f, 0.0f));
    // A second gun whose base stands out of view.
    const Vector4 farBase = VectorSet(300.0f, 30.0f, 0.0f, 0.0f);
    // Its top is in view and it can see the hero, so the position of the base is what keeps it
    // from firing.
    const Turret hidden = AddTurret(kElectroGun, VectorSet(50.0f, 22.0f, 0.0f, 0.0f), &farBase);
    const PlayCounter turnLoops(326);
    const PlayCounter fireLoops(327);
    const PlayCounter fireStarts(328);
    Frames(40);
    // This and the next check are not opposites: each asks for the beam flag, the arc and the fire
    // loop together, so a gun that stopped only in part fails both.
    auto firing = [&](const Turret& g) {
        return g.top->mBeamFiring == 1 && g.top->mArc != nullptr &&
               g.top->mSoundChannels[GO_Mesh::kSoundFireLoop] != -1;
    };
    auto silent = [&](const Turret& g) {
        return g.top->mBeamFiring == 0 && g.top->mArc == nullptr &&
               g.top->mSoundChannels[GO_Mesh::kSoundFireLoop] == -1;
    };
    EXPECT_TRUE(firing(t));
    EXPECT_EQ(hidden.top->mTarget, hero);
    EXPECT_TRUE(silent(hidden)) << "its base is out of view";
    EXPECT_EQ(fireLoops(), 1);
    EXPECT_EQ(fireStarts(), 1);
    EXPECT_NE(t.top->mSoundChannels[GO_Mesh::kSoundTurnLoop], -1);
    EXPECT_EQ(turnLoops(), 2) << "each powered gun turns with its loop";

    struct Step
    {
        const char* what;
        Vector4 view;
        bool powered;
        bool heroInSlot;
        bool fires;
    };
    const Vector4 wide = VectorSet(0.0f, 0.0f, 100.0f, 60.0f);
    // The first view starts at x = 45 and the top stands at x = 50, so a margin of exactly 5
    // already stops the gun. Firing and silent steps alternate, so each change is a real start or
    // stop.
    const Step steps[] = {
        {"the top within 5 of the view's edge", VectorSet(45.0f, 0.0f, 145.0f, 60.0f), true, true, false},
        {"back in view", wide, true, true, true},
        {"no hero to aim at", wide, true, false, false},
        {"the hero back", wide, true, true, true},
        {"unpowered", wide, false, true, false},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        mCamera.mViewRect = s.view;
        Power(s.powered);
        // Emptying the slot takes the hero from the guns' choice without destroying it, so a later
        // step can put the same hero back.
        gCharacters[0] = s.heroInSlot ? hero : nullptr;
        Frames(3);
        EXPECT_TRUE(s.fires ? firing(t) : silent(t));
    }
    // The first start came before the steps, the second with the view restored and the third with
    // the hero back.
    EXPECT_EQ(fireLoops(), 3) << "once per start of firing";
    EXPECT_EQ(t.top->mSoundChannels[GO_Mesh::kSoundTurnLoop], -1) << "unpowered, it stops turning";
}

TEST_F(TurretWorld, TheHitLoopStopsWithItsEndSoundWhenTheHitTimerRunsOut)
{
    Hero(VectorSet(50.0f, 36.0f, 0.0f, 0.0f));
    const Turret t = AddTurret(kElectroGun, VectorSet(50.0f, 30.0f, 0.0f, 0.0f));
    const PlayCounter hitEnds(329);
    int32_t frames = 0;
    while (t.top->mSoundChannels[GO_Mesh::kSoundArcHum] == -1 && frames < 120)
    {
        Frame();
        // The arc is an emitter, so the particle manager is updated beside the device pass for it
        // to strike the hero.
        mParticles->Update(kFrame);
        ++frames;
    }
    ASSERT_NE(t.top->mSoundChannels[GO_Mesh::kSoundArcHum], -1) << "the arc struck the hero";
    EXPECT_GT(t.top->mArcHum, 0.0f);
    EXPECT_EQ(hitEnds(), 0);

    // The gun stops firing: the timer falls by 10 a second.
    Power(false);
    int32_t after = 0;
    while (t.top->mSoundChannels[GO_Mesh::kSoundArcHum] != -1 && after < 60)
    {
        Frame();
        mParticles->Update(kFrame);
        ++after;
    }
    EXPECT_EQ(t.top->mSoundChannels[GO_Mesh::kSoundArcHum], -1);
    // At 10 a second, six frames take 1.0 off the timer. With the frame that sees the power go
    // this makes seven, and the limit leaves two to spare.
    EXPECT_LE(after, 9) << "a frame to see the power go, six for the timer";
    EXPECT_EQ(hitEnds(), 1);
    Frames(10);
    EXPECT_EQ(hitEnds(), 1) << "once";
}

TEST_F(TurretWorld, WithAllFiftyBeamSlotsTakenLinkArcToStartsNothing)
{
    GO_Mesh* disruptor = Part(kDisruptor, VectorSet(50.0f, 30.0f, 0.0f, 0.0f), 1, kMeshStatic);
    std::vector<GO_Mesh*> targets;
    // One target more than there are slots, so the last is left over to be refused while all are
    // taken and to be linked once a slot is free.
    for (int32_t i = 0; i < GO_Mesh::kMaxArcs + 1; ++i)
    {
        targets.push_back(Part(-1, VectorSet(10.0f + static_cast<float>(i), 50.0f, 0.0f, 0.0f), 0, kMeshStatic));
    }
    for (int32_t i = 0; i < GO_Mesh::kMaxArcs; ++i)
    {
        ASSERT_NE(disruptor->LinkArcTo(kFrame, targets[i]), nullptr);
    }
    // Counting the emitters as well as the returned pointers shows whether a refused link still
    // left a beam running.
    const size_t running = Emitters(kArcBehavior).size();
    EXPECT_EQ(running, static_cast<size_t>(GO_Mesh::kMaxArcs));
    EXPECT_EQ(disruptor->LinkArcTo(kFrame, targets.back()), nullptr) << "no slot";
    EXPECT_EQ(disruptor->LinkArcTo(kFrame, targets[7]), nullptr) << "already held";
    EXPECT_EQ(Emitters(kArcBehavior).size(), running) << "nothing started that no slot could end";

    // Slots were filled in order, so target 3 sits in slot 3. Freeing one in the middle shows that
    // a new beam takes the gap.
    disruptor->UnlinkArcsTo(kFrame, targets[3]);
    EXPECT_EQ(disruptor->mArcs[3], nullptr);
    ParticleEmitter* beam = disruptor->LinkArcTo(kFrame, targets.back());
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(disruptor->mArcs[3], beam) << "the freed slot";
    EXPECT_EQ(beam->mArcWire, 1);
    EXPECT_EQ(beam->mSource, disruptor);
}
