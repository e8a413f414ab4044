// The heroes' special powers, one frame at a time through
// GO_Character::UpdateSpecialPower: the press frame, the coconut's aim and
// beam, the carrot's blasts, the kiwi's jet, the cherry's spray and the
// magic running out.

#include "audio/SoundManager.h"
#include "core/base/Helpers.h"
#include "core/math/Matrix4x4.h"

#include "support/LoadedSounds.h"
#include "support/PowerWorld.h"

#include <ode/ode.h>

#include <cmath>

namespace
{
constexpr int32_t kCoconut = 0;
constexpr int32_t kKiwi = 1;
constexpr int32_t kCherry = 2;
constexpr int32_t kCarrot = 3;
constexpr int32_t kBanana = 4;
constexpr int32_t kHamShank = 6;
constexpr float kHalfPi = 1.5707963f;
// Facing is a yaw about y, and the sign is easy to get backwards: minus half pi looks along +x.
// The press test shows it, where this facing puts the aim at +5.5 in x and the opposite one puts
// it at -5.5.
constexpr float kFacesRight = -kHalfPi;
constexpr float kFacesLeft = kHalfPi;

// Fixture for driving a hero's power by hand. A test places a hero, puts a crate or block where
// the power will reach it, steps the power with Frame, and reads the result from the hero's
// fields, the particle emitters or the forces on a body. No full game loop runs, so a test has to
// set whatever else the power reads, such as the ground object or the shot timer.
struct SpecialPower : PowerWorldTest
{
    SpecialPower()
    {
        LoadCharacterDefinitions(kBanana, 1);
        LoadCharacterDefinitions(kHamShank, 1);
    }

    // A hero of the type facing the side, with full magic, its centre at (x, y).
    GO_Character* Hero(int32_t type, float x, float y, float facing = kFacesRight)
    {
        GO_Character* c = Character(type, x, y);
        c->SetFacing(facing, true);
        // The matrix holds the same yaw as the facing set above, so the two agree from the first
        // frame.
        const Matrix4x4 orientation = MatrixRotationRollPitchYawFromVector(VectorSet(0.0f, facing, 0.0f, 0.0f));
        c->SetOrientationMatrix(&orientation.m[0][0]);
        // The aim follows the hero's change of position between frames. Equal positions make that
        // change zero, so the aim does not drift in the first frames.
        c->mPreviousPosition = c->mPosition;
        c->mMagic = 100.0f;
        // The beam test expects this index in a lifted crate's mLastHitBy.
        c->mPlayerIndex = 0;
        return c;
    }

    // A square crate with a body, as a level's crate is loaded, its outline
    // entered in the object grid.
    GO_Mesh* Crate(Vector4 middle, float half, float mass)
    {
        // The outline is drawn with many points because the beam's force depends on the share of
        // them under liquid. With just four corners a share such as a tenth could not be set.
        world.DrawPath(ShapeDrawingWorld::DenseRectangle(middle.x - half, middle.y - half, middle.x + half,
                                                         middle.y + half));
        GO_Mesh* crate = world.mPage->CreateLineObject(world.mPath, nullptr, kMeshDynamic, 4.0f, kMaterialWood, -1);
        EXPECT_NE(crate, nullptr);
        crate->mMeshType = kMeshStatic;
        crate->SetMass(mass);
        crate->CreatePhysics(0);
        world.mWater.AddObject(crate);
        world.mWater.Update();
        // ODE adds up forces on a body until the world is stepped. Clearing them last, after the
        // water update, means that what BodyForce reads later was added by the power alone.
        dBodySetForce(crate->mBody, 0, 0, 0);
        return crate;
    }

    // One frame of the power with the special action in the state and the stick.
    static void Frame(GO_Character* c, int32_t state, Vector4 stick, float dt = kFrame)
    {
        c->mSpecialState = state;
        c->mMoveInput = stick;
        c->UpdateSpecialPower(dt);
    }

    // Live emitters of the behaviour owned by the character (any owner for null).
    std::vector<ParticleEmitter*> Emitters(int32_t id, const GO_Character* owner = nullptr) const
    {
        std::vector<ParticleEmitter*> found;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& e = mParticles->mEmitters[i];
            if (e.mActive > 0 && e.mId == id && (owner == nullptr || e.mOwner == owner))
            {
                found.push_back(&e);
            }
        }
        return found;
    }

    int32_t LiveEmitters() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            count += mParticles->mEmitters[i].mActive > 0 ? 1 : 0;
        }
        return count;
    }

    // Reads the force gathered on the body since it was last cleared or the world last stepped, so
    // it has to be read right after the frame under test.
    static Vector4 BodyForce(const GameObject* o)
    {
        const dReal* f = dBodyGetForce(o->mBody);
        return VectorSet(static_cast<float>(f[0]), static_cast<float>(f[1]), 0.0f, 0.0f);
    }

    // The test of the magic running out counts play requests on this manager through
    // gSoundManager.
    ScopedGlobal<SoundManager*> mSounds{gSoundManager, &LoadedSounds()};
    // The cost checks need the magic to go down as a power runs, so the unlimited rule is held off
    // for the whole fixture.
    ScopedGlobal<bool> mMagicRule{gUnlimitedMagic, false};
};

Vector4 Stick(float x, float y)
{
    return VectorSet(x, y, 0.0f, 0.0f);
}
} // namespace

TEST_F(SpecialPower, TheFirstFrameOfAPressOnlyPlacesTheCoconutsAim)
{
    struct Case
    {
        const char* what;
        float facing;
        Vector4 stick;
        Vector4 offset; // from the position, or from the centre with the stick pushed
        bool fromCentre;
    };
    // With the stick at rest the aim starts 5.5 to the faced side and 5 above the position. With
    // it pushed, the facing plays no part: the stick (0.6, -0.8) times 7 gives (4.2, -5.6),
    // measured from the centre.
    const Case cases[] = {
        {"facing +x, stick at rest", kFacesRight, Stick(0.0f, 0.0f), Stick(5.5f, 5.0f), false},
        {"facing -x, stick at rest", kFacesLeft, Stick(0.0f, 0.0f), Stick(-5.5f, 5.0f), false},
        {"7 along the stick", kFacesRight, Stick(0.6f, -0.8f), Stick(4.2f, -5.6f), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        GO_Character* c = Hero(kCoconut, 20.0f + 20.0f * static_cast<float>(i), 30.0f, k.facing);
        // Counted anew for each case, since the heroes of earlier cases stay in the same world.
        const int32_t before = LiveEmitters();
        Frame(c, 2, k.stick);
        const Vector4 expected = (k.fromCentre ? c->mCentre : c->mPosition) + k.offset;
        EXPECT_NEAR(c->mAimPoint.x, expected.x, 1e-4f);
        EXPECT_NEAR(c->mAimPoint.y, expected.y, 1e-4f);
        EXPECT_EQ(c->mMagic, 100.0f) << "nothing is paid on the press";
        EXPECT_EQ(c->mSpecialActive, 1);
        EXPECT_EQ(LiveEmitters(), before) << "no power runs on the press";
    }
}

TEST_F(SpecialPower, AHeroThatNeverFacedASideTurnsToPlusXAndDoesNothingElse)
{
    // Made with Character, not Hero, because Hero would set a facing and the case under test is a
    // facing of exactly 0.
    GO_Character* c = Character(kCarrot, 30.0f, 30.0f);
    c->mMagic = 100.0f;
    ASSERT_EQ(c->mFacing, 0.0f);
    // A marker value: if the frame placed an aim after turning the hero, the 1 in x would be
    // overwritten.
    c->mAimPoint = VectorSet(1.0f, 2.0f, 0.0f, 0.0f);
    Frame(c, 1, Stick(0.0f, 0.0f));
    EXPECT_EQ(c->mFacing, kFacesRight);
    EXPECT_EQ(c->mSpecialActive, 0);
    EXPECT_EQ(c->mAimPoint.x, 1.0f) << "no aim this frame";
    EXPECT_EQ(c->mMagic, 100.0f);
}

// The box reaches 45 to either side of the hero's position and 30 above and below it. Each case
// pushes along one axis for long enough to meet the limit, and the limit is checked after every
// frame, not just at the end.
TEST_F(SpecialPower, TheCoconutsAimPointStaysInItsBoxAxisByAxis)
{
    struct Case
    {
        Vector4 stick;
        float boxX; // 0: the axis is never blocked
        float boxY;
    };
    const Case cases[] = {
        {Stick(1.0f, 0.0f), 45.0f, 0.0f},
        {Stick(-1.0f, 0.0f), 45.0f, 0.0f},
        {Stick(0.0f, 1.0f), 0.0f, 30.0f},
        {Stick(0.0f, -1.0f), 0.0f, 30.0f},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(i);
        GO_Character* c = Hero(kCoconut, 60.0f, 60.0f);
        Frame(c, 2, k.stick);
        bool blocked = false;
        for (int32_t frame = 0; frame < 300; ++frame)
        {
            Frame(c, 1, k.stick);
            ASSERT_LE(std::fabs(c->mAimPoint.x - c->mPosition.x), 45.0f);
            ASSERT_LE(std::fabs(c->mAimPoint.y - c->mPosition.y), 30.0f);
            // Remembered over the whole run, because the speed is zeroed on the frame whose move
            // would leave the box and can build up again on the next. Looking at the last frame
            // alone could miss it.
            blocked = blocked || (k.boxX > 0.0f ? c->mAimVelocity.x == 0.0f : c->mAimVelocity.y == 0.0f);
        }
        EXPECT_TRUE(blocked) << "the move out of the box is undone and its speed zeroed";
        const float reached = k.boxX > 0.0f ? std::fabs(c->mAimPoint.x - c->mPosition.x)
                                             : std::fabs(c->mAimPoint.y - c->mPosition.y);
        // A refused move is undone, not shortened to the edge, so the aim may stop a little
        // inside. Within 1 of the limit, beyond 44 or 29, counts as having reached it.
        EXPECT_GT(reached, (k.boxX > 0.0f ? k.boxX : k.boxY) - 1.0f) << "it went as far as the box";
    }
    // A diagonal push held against the side keeps moving up.
    GO_Character* c = Hero(kCoconut, 60.0f, 60.0f);
    // The press with the stick at rest starts the aim near the hero, so the sideways push of 0.7
    // meets its limit long before the slight upward push of 0.1 does. The x speed must then be 0
    // while y still moves, which fails if one blocked axis stops both.
    Frame(c, 2, Stick(0.0f, 0.0f));
    for (int32_t frame = 0; frame < 260; ++frame)
    {
        Frame(c, 1, Stick(0.7f, 0.1f));
    }
    EXPECT_EQ(c->mAimVelocity.x, 0.0f);
    EXPECT_GT(c->mAimVelocity.y, 0.0f);
}

TEST_F(SpecialPower, TheAimPointFollowsTheCoconutButNotAcrossAPortalJump)
{
    struct Case
    {
        const char* what;
        int32_t portalFrames;
        float expectedShare;
    };
    // For a step of (1, 0.5) the aim should move by (0.8, 0.4). While the portal cooldown runs it
    // should not move at all, since the change of position may then be the jump itself and would
    // throw the aim far away.
    const Case cases[] = {{"follows at 80 %", 0, 0.8f}, {"just out of a portal", 5, 0.0f}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        GO_Character* c = Hero(kCoconut, 30.0f + 30.0f * static_cast<float>(i), 30.0f);
        Frame(c, 2, Stick(0.0f, 0.0f));
        const Vector4 before = c->mAimPoint;
        // The previous position is stored before the move, as the power takes the hero's step from
        // the difference. The stick stays at rest so that the aim's own speed adds nothing.
        c->mPreviousPosition = c->mPosition;
        c->mPosition += VectorSet(1.0f, 0.5f, 0.0f, 0.0f);
        c->mTransferCooldown = k.portalFrames;
        Frame(c, 1, Stick(0.0f, 0.0f));
        EXPECT_NEAR(c->mAimPoint.x - before.x, k.expectedShare * 1.0f, 1e-4f);
        EXPECT_NEAR(c->mAimPoint.y - before.y, k.expectedShare * 0.5f, 1e-4f);
    }
}

// Guards against a loop that feeds itself: the beam lifts the raft, the raft lifts the hero, the
// hero's rise lifts the aim, and the aim pulls the raft higher still.
TEST_F(SpecialPower, LiftingWhatTheCoconutStandsOnStopsTheAimFollowingIt)
{
    GO_Character* c = Hero(kCoconut, 40.0f, 30.0f);
    Frame(c, 2, Stick(0.0f, 0.0f));
    GO_Mesh* raft = Crate(c->mAimPoint, 1.0f, 1.0f);
    // The raft is both at the aim point and named as the ground, which makes it the object held
    // and the object stood on. The ground is set by hand since no movement code runs here.
    c->mGroundObject = raft;
    c->mFeetClearance = 0.5f;
    Frame(c, 1, Stick(0.0f, 0.0f));
    ASSERT_EQ(c->mLifting, 1);
    const Vector4 before = c->mAimPoint;
    c->mPreviousPosition = c->mPosition;
    c->mPosition += VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    raft->mTelekinesisCount = 0; // the game state's clearing between frames
    Frame(c, 1, Stick(0.0f, 0.0f));
    // With ordinary following, the hero's rise of 1 would have moved the aim up by 0.8.
    EXPECT_EQ(c->mAimPoint.y, before.y);
}

TEST_F(SpecialPower, TheBeamLiftsObjectsWithForcesScaledByTheirWetShare)
{
    struct Case
    {
        const char* what;
        float submergedShare;
        float wet; // below 0: from the share the crate's outline really has under liquid
        bool lever;
        Vector4 stick;
    };
    // The force factor is the dry share to the fourth power, but no less than 0.25. At 0.2929
    // under liquid the dry share is 0.7071, its square 0.5 and the square of that 0.25, so this is
    // where the floor begins.
    const Case cases[] = {
        {"dry", 0.0f, 1.0f, false, Stick(0.0f, 0.0f)},
        {"a tenth under liquid", 0.1f, -1.0f, false, Stick(0.0f, 0.0f)},
        {"29 % under liquid reaches the floor", 0.2929f, 0.25f, false, Stick(0.0f, 0.0f)},
        {"fully under liquid keeps a quarter", 1.0f, 0.25f, false, Stick(0.0f, 0.0f)},
        {"a lever is thrown by the aim's movement", 0.0f, 1.0f, true, Stick(1.0f, 0.0f)},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        GO_Character* c = Hero(kCoconut, 10.0f + 18.0f * static_cast<float>(i), 20.0f);
        Frame(c, 2, Stick(0.0f, 0.0f));
        const float mass = 2.0f;
        GO_Mesh* crate = Crate(c->mAimPoint, 1.0f, mass);
        const float points = static_cast<float>(crate->mlinepoints.size());
        // Rounding up keeps the share at or above the one asked for. Rounding down in the 0.2929
        // case would leave the crate slightly too dry, and its factor would lie above the floor of
        // 0.25.
        crate->mSubmergedPoints = static_cast<int32_t>(std::ceil(k.submergedShare * points));
        crate->mDeviceType = k.lever ? 6 : -1;
        Frame(c, 1, k.stick);
        ASSERT_GE(crate->mTelekinesisCount, 1);
        EXPECT_EQ(crate->mLastHitBy, 0);
        EXPECT_EQ(c->mLifting, 1);
        // Between the ends the factor is the dry share squared, squared again.
        const float dry = 1.0f - static_cast<float>(crate->mSubmergedPoints) / points;
        const float wet = k.wet > 0.0f ? k.wet : dry * dry * dry * dry;
        if (k.wet < 0.0f)
        {
            ASSERT_GT(wet, 0.25f) << "a share between the ends";
            ASSERT_LT(wet, 1.0f);
        }
        // Forces scale with the inverse of the frame time, so force times time, the push a frame
        // gives, does not depend on the frame length.
        const float a = 0.0166f / kFrame;
        // For the mass of 2 used here, the bracket is 1.22 and the pull factor 0.976, before the
        // frame scale and the wet factor.
        const float pull = (mass * 0.6f + 0.02f) * a * 0.8f * wet;
        // The pull vector is read back from the crate, so this checks how it is scaled and added
        // to the lift of 35 per unit of mass, not how the vector itself is found.
        Vector4 expected = VectorSet(crate->mTelekinesisPullFar.x * pull,
                                     a * 35.0f * mass * wet + crate->mTelekinesisPullFar.y * pull, 0.0f, 0.0f);
        if (k.lever)
        {
            // Without a moving aim the lever's extra term would be zero and the case would pass
            // without testing it.
            ASSERT_GT(c->mAimVelocity.x, 0.0f);
            expected.x += c->mAimVelocity.x * a * 800.0f * mass;
        }
        const Vector4 force = BodyForce(crate);
        // The sideways force can be close to zero, where a relative tolerance alone would shrink
        // to nothing, so a small fixed one is added. The lift keeps the vertical force well away
        // from zero.
        EXPECT_NEAR(force.x, expected.x, 1e-3f * std::fabs(expected.x) + 1e-3f);
        EXPECT_NEAR(force.y, expected.y, 1e-3f * std::fabs(expected.y));
    }
}

TEST_F(SpecialPower, AFrameOfNoLengthGivesTheBeamNoForce)
{
    GO_Character* c = Hero(kCoconut, 40.0f, 20.0f);
    Frame(c, 2, Stick(0.0f, 0.0f));
    GO_Mesh* crate = Crate(c->mAimPoint, 1.0f, 2.0f);
    // The beam's scale is 0.0166 over the frame time, which has no finite value at a length of 0.
    // The crate must still be held, but with a force of exactly zero.
    Frame(c, 1, Stick(0.0f, 0.0f), 0.0f);
    ASSERT_GE(crate->mTelekinesisCount, 1) << "the beam still holds it";
    const Vector4 force = BodyForce(crate);
    EXPECT_EQ(force.x, 0.0f);
    EXPECT_EQ(force.y, 0.0f);
}

TEST_F(SpecialPower, LettingGoFlingsWhatTheBeamHoldsAlongTheStick)
{
    struct Case
    {
        const char* what;
        Vector4 stick;
    };
    const Case cases[] = {{"stick pushed", Stick(0.6f, 0.8f)}, {"stick at rest", Stick(0.0f, 0.0f)}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        GO_Character* c = Hero(kCoconut, 20.0f + 30.0f * static_cast<float>(i), 20.0f);
        Frame(c, 2, Stick(0.0f, 0.0f));
        const float mass = 3.0f;
        GO_Mesh* crate = Crate(c->mAimPoint, 1.0f, mass);
        // A speed is given by hand so that the release has something to cancel. The old motion is
        // wiped before the fling, so the throw follows the stick and not the way the crate was
        // moving.
        dBodySetLinearVel(crate->mBody, 2.0f, 3.0f, 0.0f);
        // The release comes straight after the press, with no held frame between, so this frame
        // has to find the crate at the aim point by itself.
        Frame(c, -1, k.stick);
        const dReal* v = dBodyGetLinearVel(crate->mBody);
        EXPECT_EQ(v[0], 0.0);
        EXPECT_EQ(v[1], 0.0);
        const Vector4 force = BodyForce(crate);
        // For the mass of 3 and the stick (0.6, 0.8) the force is 7500 along the stick, or (4500,
        // 6000). With the stick at rest it is zero, and the crate is simply dropped.
        EXPECT_NEAR(force.x, mass * 2500.0f * k.stick.x, 1e-2f);
        EXPECT_NEAR(force.y, mass * 2500.0f * k.stick.y, 1e-2f);
    }
}

TEST_F(SpecialPower, TheCarrotFiresEachIntervalAndPaysPerShot)
{
    struct Case
    {
        const char* what;
        bool speed;
        bool star;
        float interval;
        float cost;
    };
    // The speed power-up halves the interval and star power multiplies it by 0.3, so both together
    // give 0.25 * 0.5 * 0.3 = 0.0375. The cost shrinks by the same factors, which keeps the drain
    // at 8 magic a second in all four cases.
    const Case cases[] = {
        {"plain", false, false, 0.25f, 2.0f},
        {"speed power-up", true, false, 0.125f, 1.0f},
        {"star power", false, true, 0.075f, 0.6f},
        {"both", true, true, 0.0375f, 0.3f},
    };
    // Fine enough to tell the intervals apart: the shortest still spans 15 frames. The 400 frames
    // make one second, which costs about 8 magic, so the hero cannot run dry during the run.
    const float dt = 0.0025f;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        GO_Character* c = Hero(kCarrot, 20.0f + 15.0f * static_cast<float>(i), 30.0f);
        c->mSpeedTimer = k.speed ? 100.0f : 0.0f;
        c->mCarrotStarTimer = k.star ? 100.0f : 0.0f;
        Frame(c, 2, Stick(0.0f, 0.0f));
        c->mPowerShotTime = 0.0f;
        std::vector<float> shots;
        float clock = 0.0f;
        for (int32_t frame = 0; frame < 400; ++frame)
        {
            // The character update's step: the charge timer grows by the frame time.
            c->mPowerShotTime += dt;
            clock += dt;
            const float magic = c->mMagic;
            Frame(c, 1, Stick(0.0f, 0.0f), dt);
            // A change in magic marks a shot. This also shows that nothing is paid between shots,
            // as a steady drain would add a shot on each frame and break the spacing check.
            if (c->mMagic != magic)
            {
                EXPECT_NEAR(magic - c->mMagic, k.cost, 1e-4f);
                shots.push_back(clock);
            }
        }
        ASSERT_GE(shots.size(), 3u);
        for (size_t s = 1; s < shots.size(); ++s)
        {
            // A shot can fall only on a frame, so the spacing may be off by one frame; the extra
            // hundredth allows for rounding in the summed clock.
            EXPECT_NEAR(shots[s] - shots[s - 1], k.interval, dt * 1.01f);
        }
        const std::vector<ParticleEmitter*> blasts = Emitters(116, c);
        ASSERT_FALSE(blasts.empty());
        EXPECT_EQ(blasts.back()->mProjectileKind, 1.0f);
    }
}

TEST_F(SpecialPower, TheCarrotsBlastFliesAtTheSpeedScale)
{
    GO_Character* c = Hero(kCarrot, 30.0f, 30.0f);
    // The direction has length 1, so the blast's speed should equal the scale passed in.
    c->mAimDir = VectorSet(0.6f, 0.8f, 0.0f, 0.0f);
    c->mPowerShotTime = 1.0f;
    c->CarrotFireBlast(1.0f);
    const std::vector<ParticleEmitter*> blasts = Emitters(116, c);
    ASSERT_EQ(blasts.size(), 1u);
    // The behaviour's own scatter adds at most a few hundredths.
    EXPECT_NEAR(Vector3LengthScalar(blasts[0]->mVelocity), 1.0f, 0.06f);
    EXPECT_EQ(static_cast<int32_t>(Emitters(146, nullptr).size()), static_cast<int32_t>(gCarrotBlastCount));
}

TEST_F(SpecialPower, TheSpeedPowerUpWidensTheKiwisJet)
{
    struct Case
    {
        bool speed;
        float k; // spray distance and speed scale
    };
    // The same factor sets how far ahead of the aim point the spray starts and how fast it flies.
    // For an aim straight along +x the speed is 0.3 * 2 * 2 = 1.2 without the power-up and 2.4
    // with it.
    const Case cases[] = {{false, 2.0f}, {true, 4.0f}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(k.speed);
        GO_Character* c = Hero(kKiwi, 20.0f + 30.0f * static_cast<float>(i), 30.0f);
        c->mSpeedTimer = k.speed ? 100.0f : 0.0f;
        Frame(c, 2, Stick(1.0f, 0.0f));
        Frame(c, 1, Stick(1.0f, 0.0f));
        const std::vector<ParticleEmitter*> spray = Emitters(142);
        // A held frame adds two emitters. The search takes any owner, so the second case also
        // finds the first case's pair, and the loop below looks at the last two.
        ASSERT_EQ(spray.size(), 2u * (i + 1));
        for (size_t s = spray.size() - 2; s < spray.size(); ++s)
        {
            const ParticleEmitter* e = spray[s];
            EXPECT_NEAR(e->mStreakLength, 1.2f * Vector3LengthScalar(e->mVelocity), 1e-4f);
            EXPECT_NEAR(e->mVelocity.x, c->mAimDir.x * 0.3f * k.k * 2.0f, 0.11f);
            EXPECT_NEAR(e->mPosition.x - c->mAimPoint.x, c->mAimDir.x * k.k, 0.31f);
        }
        EXPECT_LT(c->mMagic, 100.0f) << "the jet drains magic";
    }
}

TEST_F(SpecialPower, TheCherrySpraysItsGroundMaterialAndNeverThroughAWall)
{
    const int32_t material = kMaterialWood;
    GO_Mesh* ground = Block(0.0f, 10.0f, 100.0f, 20.0f, material);
    GO_Character* c = Hero(kCherry, 40.0f, 21.0f);
    c->mGroundObject = ground;
    Block(41.0f, 20.0f, 43.0f, 30.0f); // a wall between the body and the hand
    world.mWater.Update();
    // The hand is put at x = 43, on the far side of the wall that starts at 41, so the line from
    // the body to the hand is blocked. The spray must then start from the body centre at x = 40.
    c->mHandsPoint = c->mCentre + VectorSet(3.0f, 0.0f, 0.0f, 0.0f);
    Frame(c, 2, Stick(0.0f, 0.0f));
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        Frame(c, 1, Stick(0.0f, 0.0f));
    }
    const Vector4 colour = gMaterialColors[material];
    // A heavy piece is told apart by its projectile kind, which is the material's density plus 3.
    const float heavy = gMaterialTypes[material].density + 3.0f;
    const std::vector<ParticleEmitter*> pieces = Emitters(105, c);
    // The share of heavy pieces below is a matter of chance, so it needs a large sample to be
    // steady.
    ASSERT_GT(pieces.size(), 100u);
    int32_t heavyCount = 0;
    for (const ParticleEmitter* e : pieces)
    {
        EXPECT_EQ(e->mMaterial, material);
        // The colour is the material's, brightened by one factor for all three.
        if (colour.x > 0.0f && colour.y > 0.0f)
        {
            // Dividing by the material's colour leaves the brightening factor, which must be the
            // same for both channels. The check above keeps a zero channel from being a divisor.
            EXPECT_NEAR(e->mColor.x / colour.x, e->mColor.y / colour.y, 1e-3f);
        }
        heavyCount += e->mProjectileKind == heavy ? 1 : 0;
    }
    // Only the first group of each frame can turn heavy, each with one chance in five.
    const float share = static_cast<float>(heavyCount) / static_cast<float>(pieces.size());
    // The bounds are wide because the pieces are random. If the first group were half of a frame's
    // pieces, for example, the expected share would be half of one in five, or 0.1.
    EXPECT_GT(share, 0.03f);
    EXPECT_LT(share, 0.2f);
    for (const ParticleEmitter* e : Emitters(131, c))
    {
        EXPECT_LT(e->mPosition.x, 41.0f) << "a blocked spray point is the body centre";
    }
    EXPECT_GT(c->mPowerRunTime, 0.5f);
}

TEST_F(SpecialPower, MagicMayEndBelowZeroAndTheNextFrameEndsThePower)
{
    GO_Character* c = Hero(kCoconut, 30.0f, 30.0f);
    Frame(c, 2, Stick(0.0f, 0.0f));
    // Less than one frame of the beam costs, so the frame still runs in full and leaves the magic
    // negative instead of stopping it at 0.
    c->mMagic = 0.01f;
    Frame(c, 1, Stick(0.0f, 0.0f));
    EXPECT_LT(c->mMagic, 0.0f);
    EXPECT_EQ(c->mMagicDrainFlag, 1.0f);
    const int32_t before = gSoundManager->CountPlayRequests(198);
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        // Called directly because Frame would write the held state again, hiding that the power
        // resets it to 0. Three frames are run to show that the sound is requested once and not
        // repeated while the magic stays empty.
        c->UpdateSpecialPower(kFrame);
        EXPECT_EQ(c->mSpecialActive, 0);
    }
    EXPECT_EQ(gSoundManager->CountPlayRequests(198) - before, 1);
    EXPECT_EQ(c->mSpecialState, 0);
}

// These types still go through the press and the hold and count as active, but pay nothing and
// start no emitters. Code that reads mSpecialActive therefore cannot take it as a sign that magic
// is being spent.
TEST_F(SpecialPower, HeroesWithoutAPowerOnlyShowIt)
{
    for (int32_t type : {kBanana, kHamShank})
    {
        SCOPED_TRACE(type);
        GO_Character* c = Hero(type, 20.0f + 10.0f * static_cast<float>(type), 30.0f);
        const int32_t before = LiveEmitters();
        Frame(c, 2, Stick(0.0f, 0.0f));
        for (int32_t frame = 0; frame < 10; ++frame)
        {
            Frame(c, 1, Stick(0.0f, 0.0f));
            EXPECT_EQ(c->mSpecialActive, 1);
        }
        EXPECT_EQ(c->mMagic, 100.0f);
        EXPECT_EQ(LiveEmitters(), before);
    }
}
