// The spaceship's handler (the level's ship, hit flash, defence, picture
// frame, chase and turns, the arc's hit hum) and its attack cycle (the
// roulette, the four attacks, the editor's hold) through the level's device
// pass and the cycle's own call.

#include "SpaceshipWorld.h"

#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// Behaviour ids for Emitters and NewEmitters: the first attack's bolts, the second's hull sparks
// and the third's missiles.
constexpr int32_t kBolt = 188;
constexpr int32_t kSpark = 186;
constexpr int32_t kMissile = 101;
constexpr float kPi = 3.14159265f;

// Counts the plays asked for since its construction by taking the sound manager's running count as
// its start, so it must be made before the step under test.
struct PlayCounter
{
    explicit PlayCounter(int32_t id) : mId(id), mStart(gSoundManager->CountPlayRequests(id)) {}
    int32_t operator()() const { return gSoundManager->CountPlayRequests(mId) - mStart; }
    int32_t mId;
    int32_t mStart;
};

// Reads the sum of the torques added since the last step or set. The world is not stepped here, so
// a case that measures one call sets the torque to zero first.
float TorqueZ(const GO_Mesh* mesh)
{
    return static_cast<float>(dBodyGetTorque(mesh->mBody)[2]);
}

Vector4 LinearVelocity(const GO_Mesh* mesh)
{
    const dReal* v = dBodyGetLinearVel(mesh->mBody);
    return VectorSet(static_cast<float>(v[0]), static_cast<float>(v[1]), 0.0f, 0.0f);
}
} // namespace

TEST_F(SpaceshipWorld, TheHandlerKeepsTheLevelsShipItsDefenceItsFrameByHealthAndRunsTheFlashDown)
{
    gLevel->mSpaceship = nullptr;
    ship->mObjectDefence = 3.0f; // what a level file might say
    Frame();
    EXPECT_EQ(gLevel->mSpaceship, ship) << "the device pass ran the handler";
    EXPECT_FLOAT_EQ(ship->mObjectDefence, 9.997f);

    // A second ship flies but the first stays the level's.
    GO_Mesh* second = AddShip(VectorSet(20.0f, 30.0f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_EQ(gLevel->mSpaceship, ship);
    ship->mHealth = 1.0f;
    EXPECT_EQ(ship->TakeDamage(5.0f), 0) << "destroyed";
    EXPECT_EQ(gLevel->mSpaceship, nullptr);
    Frame();
    EXPECT_EQ(gLevel->mSpaceship, second) << "once the first is gone";
    // A ship taken out of the level otherwise (as a rebuild of its outline
    // takes it) leaves no pointer behind.
    GO_Mesh* third = AddShip(VectorSet(80.0f, 30.0f, 0.0f, 0.0f));
    gLevel->RemoveGameObject(second, true, false);
    EXPECT_EQ(gLevel->mSpaceship, nullptr);
    Frame();
    EXPECT_EQ(gLevel->mSpaceship, third);
    // The first two ships are gone, and Attack and the checks below go through the fixture's
    // pointer, so it moves to the ship that is left.
    ship = third;

    // Health above 90 shows picture 0, above 60 picture 1, above 20 picture 2, and the rest 3. A
    // limit belongs to the worse picture: 90.5 gives 0 and 90.0 gives 1. Health over 100 or below
    // 0 stays within 0 to 3.
    const struct
    {
        float health;
        int32_t frame;
    } frames[] = {{250.0f, 0}, {100.0f, 0}, {90.5f, 0}, {90.0f, 1}, {60.5f, 1}, {60.0f, 2},
                  {20.5f, 2},  {20.0f, 3},  {0.0f, 3},  {-40.0f, 3}};
    for (const auto& c : frames)
    {
        ship->mHealth = c.health;
        ship->UpdateSpaceship(kFrame);
        EXPECT_EQ(ship->mPicObjectFrame, c.frame) << "health " << c.health;
    }

    // Two seconds of handler frames take either flash back to 0, no further.
    for (const float start : {2.0f, -2.0f})
    {
        SCOPED_TRACE(start);
        ship->mHitTimer = start;
        // The timer moves toward 0 by the frame time from either side. From 2.0, 118 frames of
        // 1/60 s leave 2/60; three more would overshoot by 1/60, so the exact 0 shows that it
        // stops there and does not swing past.
        Frames(60);
        EXPECT_NEAR(ship->mHitTimer, start * 0.5f, 1e-4f) << "halfway after one second";
        Frames(58);
        EXPECT_NEAR(std::fabs(ship->mHitTimer), 2.0f * kFrame, 1e-4f) << "still showing near the end";
        Frames(3);
        EXPECT_EQ(ship->mHitTimer, 0.0f) << "gone after two seconds";
        Frames(5);
        EXPECT_EQ(ship->mHitTimer, 0.0f);
    }
}

TEST_F(SpaceshipWorld, TheShipChasesPlayerZerosHeroAndBacksOffBeyondFifteenUnitsOfItsPoint)
{
    GO_Character* hero = Hero(VectorSet(50.0f, 40.0f, 0.0f, 0.0f));
    // The numbers fit a point at (128, 75). In the third case the ship is 30 from it, 15 beyond
    // the reach, so the speed is 5 * (1 - 0.1 * 15) = -2.5 along the way down to the hero: it
    // rises at 2.5, back toward the point. In the last case it is 14.5 away and keeps the full
    // chase.
    const struct
    {
        const char* what;
        Vector4 shipAt;
        Vector4 heroAt;
        float speed; // along the unit direction to the hero
    } cases[] = {
        {"near its point, full chase", VectorSet(128.0f, 70.0f, 0.0f, 0.0f), VectorSet(40.0f, 70.0f, 0.0f, 0.0f), 5.0f},
        {"far, but the hero lies toward the point", VectorSet(50.0f, 30.0f, 0.0f, 0.0f),
         VectorSet(128.0f, 75.0f, 0.0f, 0.0f), 5.0f},
        {"far, the hero straight away from the point: backs off", VectorSet(128.0f, 45.0f, 0.0f, 0.0f),
         VectorSet(128.0f, 20.0f, 0.0f, 0.0f), 5.0f * (1.0f - 0.1f * 15.0f)},
        {"just inside the reach", VectorSet(128.0f, 60.5f, 0.0f, 0.0f), VectorSet(128.0f, 20.0f, 0.0f, 0.0f), 5.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ship->mPosition = c.shipAt;
        hero->PlaceCentreAt(VectorSet(c.heroAt.x, c.heroAt.y, 0.0f, 1.0f));
        ship->UpdateSpaceship(kFrame);
        const Vector4 u = Vector3Normalize(VectorSet(c.heroAt.x - c.shipAt.x, c.heroAt.y - c.shipAt.y, 0.0f, 0.0f));
        const Vector4 v = LinearVelocity(ship);
        EXPECT_NEAR(v.x, u.x * c.speed, 1e-3f);
        EXPECT_NEAR(v.y, u.y * c.speed, 1e-3f);
    }

    // No hero for player 0: the ship is left as it moves.
    player.mCharacter = nullptr;
    dBodySetLinearVel(ship->mBody, 1.0, 2.0, 0.0);
    ship->UpdateSpaceship(kFrame);
    EXPECT_FLOAT_EQ(LinearVelocity(ship).x, 1.0f);
    EXPECT_FLOAT_EQ(LinearVelocity(ship).y, 2.0f);
}

TEST_F(SpaceshipWorld, ThreeTorquesTurnTheShipUprightDampItsTurnAwayAndBankItTowardTheHero)
{
    GO_Character* hero = Hero(VectorSet(80.0f, 30.0f, 0.0f, 0.0f)); // to the right: u.x = 1
    const float bank = -3.0f;
    // Up to pi the ship is righted by -50.1 * angle, past pi by 50.1 * (2 pi - angle), the shorter
    // way round. Damping of 50 * spin joins in when the spin carries the ship further from
    // upright. The first row gives -25.05 - 50 - 3 = -78.05; the second, turning back, -25.05 - 3
    // = -28.05. An angle of pi itself counts to the first side.
    const struct
    {
        float angle;
        float spin;
        float torque;
    } cases[] = {
        {0.5f, 1.0f, -50.1f * 0.5f - 50.0f * 1.0f + bank},          // tilting further: damped
        {0.5f, -1.0f, -50.1f * 0.5f + bank},                          // turning back: not damped
        {0.5f, 0.0f, -50.1f * 0.5f + bank},
        {5.5f, -1.0f, 50.1f * (2.0f * kPi - 5.5f) + 50.0f + bank},   // the other side, tilting further
        {5.5f, 1.0f, 50.1f * (2.0f * kPi - 5.5f) + bank},
        {kPi, 0.5f, -50.1f * kPi - 25.0f + bank},
        {0.0f, 0.0f, bank},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " spin " << c.spin);
        ship->mAngles.z = c.angle;
        dBodySetAngularVel(ship->mBody, 0.0, 0.0, c.spin);
        dBodySetTorque(ship->mBody, 0.0, 0.0, 0.0);
        ship->UpdateSpaceship(kFrame);
        EXPECT_NEAR(TorqueZ(ship), c.torque, 1e-3f);
    }
    EXPECT_NE(hero, nullptr);
}

TEST_F(SpaceshipWorld, WithTheEditorOpenTheHandlerKeepsItsUpkeepButNeitherChasesNorAttacks)
{
    Hero(VectorSet(50.0f, 45.0f, 0.0f, 0.0f));
    world.mEditor.mActive = true;
    ship->mHitTimer = 1.0f;
    // Still, and directly below the hero: a chase would show as upward speed.
    dBodySetLinearVel(ship->mBody, 0.0, 0.0, 0.0);
    dBodySetTorque(ship->mBody, 0.0, 0.0, 0.0);
    ship->mObjectDefence = 0.0f;
    Frame();
    EXPECT_EQ(ship->mHitTimer, 1.0f) << "the device pass runs no handler in the editor";
    // Called all the same, the handler keeps up its state but flies nothing.
    ship->UpdateSpaceship(kFrame);
    EXPECT_FLOAT_EQ(ship->mHitTimer, 1.0f - kFrame);
    EXPECT_FLOAT_EQ(ship->mObjectDefence, 9.997f);
    EXPECT_EQ(LinearVelocity(ship).y, 0.0f) << "no chase";
    EXPECT_EQ(TorqueZ(ship), 0.0f) << "no turns";

    const std::vector<ParticleEmitter*> bolts = Emitters(kBolt);
    // One state from each of five phases: a new spin, a spin under way, bolts, just before the
    // salvo at 3.5, and the arc. Half a second would move an attack's state by 0.1, enough to take
    // 3.49 past the salvo mark.
    for (const float state : {0.0f, 0.1f, 1.5f, 3.49f, 4.2f})
    {
        ship->mAttackState = state;
        ship->mSpinCounter = 7.5f;
        Attack(0.5f);
        EXPECT_EQ(ship->mAttackState, state) << "the cycle holds";
        EXPECT_EQ(ship->mSpinCounter, 7.5f);
    }
    EXPECT_EQ(NewEmitters(kBolt, bolts).size(), 0u);
    EXPECT_EQ(ship->mBeamFiring, 0);
    world.mEditor.mActive = false;
    Attack(kFrame);
    EXPECT_GT(ship->mAttackState, 4.2f) << "closed again, it runs";
}

TEST_F(SpaceshipWorld, TheRouletteDrawsItsTargetSlowsTowardItAndStopsOnTheLightOfItsCounter)
{
    Hero(VectorSet(50.0f, 45.0f, 0.0f, 0.0f));
    // A new spin: the target from the game's generator, between 15 and 31.
    gRandomState = 1;
    uint32_t expected = 1;
    // One step of the game's generator, repeated here. From 1 it gives 2745024, whose bits above
    // the low 16 are 41, so the target is 41 / 32767 * 16 + 15, about 15.02.
    expected = expected * 214013u + 2531011u;
    const float target = static_cast<float>((expected >> 16) & 0x7FFFu) / 32767.0f * 16.0f + 15.0f;
    ship->mAttackState = 0.0f;
    // Left over from an earlier spin; the check on the counter below shows that a new spin starts
    // again from 0.
    ship->mSpinCounter = 9.0f;
    Attack(kFrame);
    EXPECT_FLOAT_EQ(ship->mSpinTarget, target);
    EXPECT_FLOAT_EQ(ship->mAttackState, 0.1f);
    // At this frame time a step is 0.002 of the way left plus 0.02, here about 0.050. The fixed
    // part carries the counter past the target, which the shrinking part alone would merely
    // approach.
    EXPECT_NEAR(ship->mSpinCounter, target * 0.002f + 0.02f, 1e-5f) << "the first step, in the same call";
    const float first = ship->mSpinCounter;
    Attack(kFrame);
    EXPECT_LT(ship->mSpinCounter - first, first) << "it slows";
    const float held = ship->mSpinCounter;
    Attack(0.0f);
    EXPECT_EQ(ship->mSpinCounter, held) << "a frame of 0 s moves nothing";

    // A spin whose target is 15.0 stops in the first call past 15; how far
    // past decides the light.
    const struct
    {
        float dt;
        int32_t attack;
    } stops[] = {{kFrame, 4}, {0.9f, 4}, {2.0f, 2}, {3.0f, 3}};
    // The step grows with the frame time. At 1/60 s the counter creeps just past 15, so 15 % 4 = 3
    // gives attack 4. One step of 2 s adds about 2.42 and lands near 17.32: 17 % 4 = 1, attack 2.
    // One of 3 s lands near 18.54, attack 3.
    for (const auto& c : stops)
    {
        SCOPED_TRACE(c.dt);
        ship->mAttackState = 0.1f;
        ship->mSpinTarget = 15.0f;
        ship->mSpinCounter = 14.9f;
        float before = ship->mSpinCounter;
        int32_t calls = 0;
        while (ship->mAttackState < 1.0f && calls < 100)
        {
            before = ship->mSpinCounter;
            Attack(c.dt);
            ++calls;
        }
        EXPECT_LE(before, 15.0f);
        EXPECT_GT(ship->mSpinCounter, 15.0f);
        EXPECT_EQ(ship->mAttackState, static_cast<float>(c.attack));
        EXPECT_EQ(static_cast<int32_t>(ship->mSpinCounter) % 4 + 1, c.attack);
    }
}

TEST_F(SpaceshipWorld, TheLitLightShinesAndTheThreeBehindItTrail)
{
    // A light's brightness follows how far the counter has passed it, modulo 4: 1, 0.5, 0.25,
    // 0.125 and 0 at distances 0 to 4, with straight lines between. At 16.5 light 0 is 0.5 behind
    // and gets 0.75, light 3 is 1.5 behind and gets 0.375, and light 1, the next to be lit, is 3.5
    // behind and gets 0.0625.
    const struct
    {
        float counter;
        float alphas[4];
    } cases[] = {
        {15.0f, {0.125f, 0.25f, 0.5f, 1.0f}},
        {16.5f, {0.75f, 0.0625f, 0.1875f, 0.375f}},
        {2.25f, {0.21875f, 0.4375f, 0.875f, 0.09375f}},
        {0.0f, {1.0f, 0.125f, 0.25f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        for (int32_t light = 0; light < GO_Mesh::kSpaceshipLights; ++light)
        {
            EXPECT_FLOAT_EQ(GO_Mesh::SpaceshipLightAlpha(c.counter, light), c.alphas[light])
                << "counter " << c.counter << " light " << light;
        }
    }
}

TEST_F(SpaceshipWorld, NineBoltsEachAimedAnewBelowTheHeroTwoInACallThatPassesTwoMarks)
{
    GO_Character* hero = Hero(VectorSet(70.0f, 45.0f, 0.0f, 0.0f));
    ship->mAttackState = 1.0f;
    std::vector<ParticleEmitter*> seen = Emitters(kBolt);
    int32_t bolts = 0;
    int32_t calls = 0;
    // The attack runs through one unit of state at 0.2 a second and ends by setting the state to
    // 0, which asks for a new spin. The cap on calls ends the loop should the state stop moving.
    while (ship->mAttackState != 0.0f && calls < 1000)
    {
        // The hero moves between calls: every bolt takes its place anew.
        hero->PlaceCentreAt(VectorSet(70.0f - 0.05f * static_cast<float>(calls), 45.0f, 0.0f, 1.0f));
        Attack(kFrame);
        ++calls;
        // Bolts already seen are left out, so each is checked in the call that fired it, against
        // the hero's place at that moment. No particle update runs here, so velocity and position
        // are still those of the launch.
        for (ParticleEmitter* bolt : NewEmitters(kBolt, seen))
        {
            ++bolts;
            seen.push_back(bolt);
            // The aim runs from the ship's position at (50, 30) to one unit below the hero's
            // centre, although the bolt starts three units higher. With the hero at (70, 45) that
            // is (20, 14), or about (2.46, 1.72) at speed 3.
            const Vector4 d = Vector3Normalize(
                VectorSet(hero->mCentre.x - 50.0f, hero->mCentre.y - 1.0f - 30.0f, 0.0f, 0.0f));
            EXPECT_NEAR(bolt->mVelocity.x, 3.0f * d.x, 1e-4f) << "bolt " << bolts;
            EXPECT_NEAR(bolt->mVelocity.y, 3.0f * d.y, 1e-4f) << "bolt " << bolts;
            EXPECT_NEAR(bolt->mPosition.x, 50.0f, 1e-4f);
            EXPECT_NEAR(bolt->mPosition.y, 33.0f, 1e-4f);
            EXPECT_EQ(bolt->mSource, ship);
        }
    }
    // The marks lie at 1.1, 1.2 and so on to 1.9; the end at 2.0 fires nothing.
    EXPECT_EQ(bolts, 9);
    EXPECT_NEAR(static_cast<float>(calls) * kFrame, 5.0f, 2.0f * kFrame) << "five seconds";

    // A long call past two marks fires two.
    ship->mAttackState = 1.05f;
    const std::vector<ParticleEmitter*> before = Emitters(kBolt);
    Attack(1.0f); // to 1.25: the marks 1.1 and 1.2
    EXPECT_EQ(NewEmitters(kBolt, before).size(), 2u);

    // Without a character for player 0 no bolt, while the state goes on.
    player.mCharacter = nullptr;
    const std::vector<ParticleEmitter*> none = Emitters(kBolt);
    Attack(1.0f);
    EXPECT_EQ(NewEmitters(kBolt, none).size(), 0u);
    // From 1.25 one second adds 0.2, past the marks at 1.3 and 1.4, which fire nothing.
    EXPECT_FLOAT_EQ(ship->mAttackState, 1.45f);
}

TEST_F(SpaceshipWorld, HullSparksComeOnlyFromTheLowerHullWithOneDrawPerPoint)
{
    ship->mAttackState = 2.0f;
    const std::vector<ParticleEmitter*> before = Emitters(kSpark);
    int32_t calls = 0;
    int32_t quietCalls = 0;
    while (ship->mAttackState != 0.0f && calls < 1000)
    {
        // Works out where the generator must stand if the call draws once for each outline point,
        // dome points included. Skipping the draw for points that cannot spark would shift the
        // random numbers that follow.
        uint32_t expected = gRandomState;
        for (size_t i = 0; i < ship->mlinepoints.size(); ++i)
        {
            expected = expected * 214013u + 2531011u;
        }
        const size_t sparksBefore = Emitters(kSpark).size();
        Attack(kFrame);
        ++calls;
        // A started spark may draw for itself; a quiet call draws once a point.
        if (Emitters(kSpark).size() == sparksBefore)
        {
            ++quietCalls;
            if (gRandomState != expected)
            {
                ADD_FAILURE() << "call " << calls << " drew other than once per point";
                break;
            }
        }
    }
    EXPECT_GT(quietCalls, 200);
    const std::vector<ParticleEmitter*> sparks = NewEmitters(kSpark, before);
    // 300 calls over 4 sparking points at 1%: about 12.
    EXPECT_GT(sparks.size(), 2u);
    for (const ParticleEmitter* spark : sparks)
    {
        bool fromLowerHull = false;
        for (const LinePoint* p : ship->mlinepoints)
        {
            // A spark starts half a unit out from its point along the normal and moves off along
            // it. The fixture's dome points at 7.5 and 8.5 lie above the limit of 7, so a spark
            // from either finds no match here.
            const Vector4 at = p->mWorldPos + p->mWorldNormal * 0.5f;
            if (p->mPos.y <= 7.0f && std::fabs(spark->mPosition.x - at.x) < 1e-4f &&
                std::fabs(spark->mPosition.y - at.y) < 1e-4f)
            {
                fromLowerHull = true;
                EXPECT_NEAR(spark->mVelocity.x, 0.5f * p->mWorldNormal.x, 1e-5f);
                EXPECT_NEAR(spark->mVelocity.y, 0.5f * p->mWorldNormal.y, 1e-5f);
            }
        }
        EXPECT_TRUE(fromLowerHull) << "a spark at " << spark->mPosition.x << ", " << spark->mPosition.y;
    }
}

TEST_F(SpaceshipWorld, OneMissileSalvoPerAttackFromTheFlankFacingTheHero)
{
    GO_Character* hero = Hero(VectorSet(50.0f, 60.0f, 0.0f, 0.0f));
    // The hero's direction picks the flank: mostly above or below launches from both, well to one
    // side from that side alone. A flank has four places, half a unit apart, from 8 to 9.5.
    const struct
    {
        const char* what;
        Vector4 heroAt;
        std::vector<float> xs; // launch x offsets expected
    } salvos[] = {
        {"straight above", VectorSet(50.0f, 60.0f, 0.0f, 0.0f), {8.0f, 8.5f, 9.0f, 9.5f, -8.0f, -8.5f, -9.0f, -9.5f}},
        {"well above, to the left", VectorSet(40.0f, 60.0f, 0.0f, 0.0f),
         {8.0f, 8.5f, 9.0f, 9.5f, -8.0f, -8.5f, -9.0f, -9.5f}},
        {"low on the right", VectorSet(80.0f, 28.0f, 0.0f, 0.0f), {8.0f, 8.5f, 9.0f, 9.5f}},
        {"low on the left", VectorSet(20.0f, 32.0f, 0.0f, 0.0f), {-8.0f, -8.5f, -9.0f, -9.5f}},
        {"straight below", VectorSet(50.0f, 10.0f, 0.0f, 0.0f), {8.0f, 8.5f, 9.0f, 9.5f, -8.0f, -8.5f, -9.0f, -9.5f}},
    };
    for (const auto& c : salvos)
    {
        SCOPED_TRACE(c.what);
        hero->PlaceCentreAt(VectorSet(c.heroAt.x, c.heroAt.y, 0.0f, 1.0f));
        ship->mAttackState = 3.0f;
        const std::vector<ParticleEmitter*> before = Emitters(kMissile);
        int32_t calls = 0;
        // Runs the attack to its end, so that a second salvo after the mark at 3.5 would show in
        // the count.
        while (ship->mAttackState != 0.0f && calls < 1000)
        {
            Attack(kFrame);
            ++calls;
        }
        std::vector<ParticleEmitter*> missiles = NewEmitters(kMissile, before);
        ASSERT_EQ(missiles.size(), c.xs.size());
        std::vector<float> xs = c.xs;
        std::sort(xs.begin(), xs.end());
        std::sort(missiles.begin(), missiles.end(),
                  [](const ParticleEmitter* a, const ParticleEmitter* b) { return a->mPosition.x < b->mPosition.x; });
        for (size_t i = 0; i < missiles.size(); ++i)
        {
            const ParticleEmitter* m = missiles[i];
            EXPECT_NEAR(m->mPosition.x - 50.0f, xs[i], 1e-4f);
            EXPECT_EQ(m->mTarget, hero);
            EXPECT_EQ(m->mTargetPoint.x, hero->mCentre.x);
            EXPECT_EQ(m->mTargetPoint.y, hero->mCentre.y);
            EXPECT_FLOAT_EQ(m->mPull, 0.05f);
            EXPECT_FLOAT_EQ(m->mPullDistance, 0.01f);
            EXPECT_EQ(m->mProjectileKind, 2.0f);
            EXPECT_NEAR(m->mVelocity.x, xs[i] > 0.0f ? 0.4f : -0.4f, 1e-5f) << "out of its flank";
        }
    }

    // One long frame from below 3.5 to past 4: one salvo, then a new spin.
    hero->PlaceCentreAt(VectorSet(50.0f, 60.0f, 0.0f, 1.0f));
    // At 0.2 a second these frames take 3.2 to about 4.0 and to 4.2. Even the longer one must end
    // in a new spin and not run on into the arc attack, whose states begin at 4.
    for (const float dt : {4.0f, 5.0f})
    {
        ship->mAttackState = 3.2f;
        const std::vector<ParticleEmitter*> before = Emitters(kMissile);
        Attack(dt);
        EXPECT_EQ(NewEmitters(kMissile, before).size(), 8u) << dt;
        EXPECT_EQ(ship->mAttackState, 0.0f) << dt;
    }

    // No hero: nothing launches.
    player.mCharacter = nullptr;
    ship->mAttackState = 3.49f;
    const std::vector<ParticleEmitter*> before = Emitters(kMissile);
    Attack(0.1f);
    EXPECT_EQ(NewEmitters(kMissile, before).size(), 0u);
}

TEST_F(SpaceshipWorld, TheArcRunsUntilFourPointEightWhileTheHeroLivesThenOnlyRunsDown)
{
    GO_Character* hero = Hero(VectorSet(50.0f, 40.0f, 0.0f, 0.0f));
    ship->mAttackState = 4.0f;
    int32_t firing = 0;
    int32_t calls = 0;
    while (ship->mAttackState != 0.0f && calls < 1000)
    {
        const float before = ship->mAttackState;
        hero->mHealth = 100.0f; // the arc's hits are not what this looks at
        Attack(kFrame);
        ++calls;
        mParticles->Update(kFrame);
        EXPECT_EQ(ship->mTarget, hero);
        // A state of 0 after the call means the attack has just ended, so it is read as 5.0 and
        // falls in the run-down branch below.
        const float after = ship->mAttackState == 0.0f ? 5.0f : ship->mAttackState;
        if (after < 4.8f)
        {
            ++firing;
            EXPECT_EQ(ship->mBeamFiring, 1) << "state " << after;
            EXPECT_NE(ship->mArc, nullptr);
        }
        else
        {
            EXPECT_EQ(ship->mBeamFiring, 0) << "state " << after;
            EXPECT_EQ(ship->mArcActive, 0) << "the next arc attack starts a new arc";
            // True just for the call that crosses 4.8, so the pointer is dropped once and the rest
            // of the run-down goes without it.
            if (before < 4.8f)
            {
                // The kept emitter may go at any step: the run-down skips it.
                ship->mArc = nullptr;
            }
        }
    }
    EXPECT_NEAR(static_cast<float>(firing) * kFrame, 4.0f, 2.0f * kFrame);

    const struct
    {
        const char* what;
        bool hero;
        float health;
    } without[] = {{"no character", false, 100.0f}, {"a dead hero", true, 0.0f}};
    for (const auto& c : without)
    {
        SCOPED_TRACE(c.what);
        player.mCharacter = c.hero ? hero : nullptr;
        hero->mHealth = c.health;
        ship->mAttackState = 4.0f;
        // Cleared so that an arc found after the call could only be one it started. The target is
        // left alone: the loop above ended with it on the hero, so in the first of these cases the
        // null check shows that the call drops it.
        ship->mArc = nullptr;
        ship->mArcActive = 0;
        Attack(kFrame);
        EXPECT_EQ(ship->mTarget, nullptr);
        EXPECT_EQ(ship->mBeamFiring, 0);
        EXPECT_EQ(ship->mArc, nullptr) << "no arc";
    }
}

TEST_F(SpaceshipWorld, TheHandlerEndsTheArcsHitHumAsTheElectroGunDoes)
{
    Hero(VectorSet(50.0f, 40.0f, 0.0f, 0.0f));
    const PlayCounter hitEnds(329);
    // A reference, so the loop below sees the handler write -1 to the channel when it ends the
    // hum.
    int32_t& hum = ship->mSoundChannels[GO_Mesh::kSoundArcHum];
    hum = gSoundManager->Play(330, 0.99f, &ship->mPosition, ship);
    ASSERT_NE(hum, -1);
    // At 10 a second the timer loses 1/6 a frame and reaches 0 after six frames; a seventh is
    // allowed for rounding.
    ship->mArcHum = 1.0f;
    int32_t frames = 0;
    while (hum != -1 && frames < 60)
    {
        Frame();
        ++frames;
    }
    EXPECT_EQ(hum, -1);
    EXPECT_GE(frames, 6) << "10 a second from 1.0";
    EXPECT_LE(frames, 7);
    EXPECT_EQ(hitEnds(), 1);
    Frames(10);
    EXPECT_EQ(hitEnds(), 1) << "once";

    // Without a hum playing the timer still runs out, silently.
    ship->mArcHum = 1.0f;
    Frames(7);
    EXPECT_LE(ship->mArcHum, 0.0f);
    EXPECT_EQ(hitEnds(), 1);
}
