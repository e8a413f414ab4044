// The emitters' behaviour handlers against a drawn floor and characters:
// debris, flame and sliding drops, spark bursts, the projectiles and the
// gas bomb with its canisters.

#include "audio/SoundManager.h"
#include "core/tables/Globals.h"
#include "effects/ImpactBurst.h"
#include "players/Player.h"

#include "support/LoadedSounds.h"

#include "EffectWorld.h"

#include <cmath>

namespace
{
// Places emitters on paths whose crossing with a floor, mesh or character is known, runs their
// handlers, and compares the emitter and the world with a baseline taken beforehand. Handlers are
// called directly, through RunHandlers, or, in the last test, through Update, which also moves the
// emitter. Request counters, the cut queue, the floor's material and the characters persist from
// one table row to the next, so rows either reset them or measure differences. A baseline
// therefore has to be taken before the handler runs, and the cut queue emptied before the next
// count.
constexpr int32_t kCherry = 2;
constexpr int32_t kHamShank = 9;
constexpr int32_t kPartMaterial = 26;
constexpr float kFloorTop = 20.0f;
// A velocity is a whole frame's step: Flying adds it to the start unscaled. From one unit above
// the floor this step goes from y 21 to 19.5 and so crosses the top at 20.
const Vector4 kDown = VectorSet(0.0f, -1.5f, 0.0f, 0.0f);

// A floor of earth from x 0 to 100 whose top is at y 20, in the view.
struct EmitterHandlers : EffectWorld
{
    EmitterHandlers() { floor = Block(0.0f, 10.0f, 100.0f, kFloorTop); }

    // A piece of thrown terrain of the energy falling onto the floor.
    ParticleEmitter* HeavyPiece(float energy, Vector4 velocity = kDown, int32_t material = kMaterialEarth)
    {
        // The start must stay within 1.5 of the floor's top for kDown to reach it in the single
        // frame that is run.
        ParticleEmitter* e = Flying(105, VectorSet(50.0f, kFloorTop + 1.0f, 0.0f, 0.0f), velocity);
        // The energy is carried as the excess over 3 in the projectile kind, so an energy of 10 is
        // stored as 13.
        e->mProjectileKind = 3.0f + energy;
        e->mMaterial = material;
        e->mSize = 0.3f;
        return e;
    }

    GO_Mesh* floor = nullptr;
};

TEST_F(EmitterHandlers, AHeavyPieceCutsWhatItsEnergyBeatsAndBouncesOffTheRest)
{
    // Ending and living bounces share their position and velocity checks and differ only in
    // whether life is left. Rubber has its own outcome because the piece goes back to its start
    // instead of resting just above the surface.
    enum Outcome
    {
        kCut,
        kBounceAndEnd,
        kBounceAndLive,
        kRubber,
    };
    // The rows vary the floor's material, its device type, the piece's material and its energy.
    // The device and rubber rows keep the energy of 10 that cuts plain earth, so the cut is
    // stopped by something other than weakness.
    const struct
    {
        const char* name;
        int32_t floorMaterial;
        int32_t device;
        int32_t pieceMaterial;
        float energy;
        Outcome outcome;
    } cases[] = {
        {"energy beats earth", kMaterialEarth, -1, kMaterialEarth, 10.0f, kCut},
        {"energy below earth", kMaterialEarth, -1, kMaterialEarth, 2.0f, kBounceAndEnd},
        {"a device", kMaterialEarth, 6, kMaterialEarth, 10.0f, kBounceAndLive},
        {"a rubber floor", kMaterialRubber, -1, kMaterialEarth, 10.0f, kRubber},
        {"a rubber piece", kMaterialEarth, -1, kMaterialRubber, 10.0f, kRubber},
        {"a part material", kPartMaterial, -1, kMaterialEarth, 10.0f, kBounceAndEnd},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The one floor is reused, so both its material and its device type are set for each row;
        // a device type left from an earlier row would change the outcome.
        floor->mMaterialType = c.floorMaterial;
        floor->mDeviceType = c.device;
        ParticleEmitter* e = HeavyPiece(c.energy, kDown, c.pieceMaterial);
        const Vector4 from = e->mPrevPosition;
        e->UpdateHeavyDebris(kFrame);
        // Taking the cuts also empties the queue, which keeps one row's cut out of the next row's
        // count.
        const std::vector<TerrainCut> cuts = TakeCuts();
        // A wrong count must stop the test here, because the cut case goes on to read cuts[0].
        ASSERT_EQ(cuts.size(), c.outcome == kCut ? 1u : 0u);
        switch (c.outcome)
        {
        case kCut: {
            // q = ((speed + size) x 2 + energy) / density x 0.07
            const double q = ((1.5 + 0.3) * 2.0 + 10.0) / 4.0 * 0.07;
            // With speed 1.5, size 0.3, energy 10 and density 4, q is 13.6 / 4 x 0.07 = 0.238,
            // which gives a radius of 0.238 x 1.3 + 0.55 = 0.8594.
            EXPECT_NEAR(cuts[0].mRadius, q * 1.3 + 0.55, 1e-5);
            EXPECT_NEAR(cuts[0].mCentre.y, kFloorTop + 0.001f, 1e-4f);
            EXPECT_EQ(cuts[0].mAlterId, kMaterialEarth);
            EXPECT_EQ(cuts[0].mAlterOption, 1);
            EXPECT_EQ(e->mLife, 0.0f);
            EXPECT_EQ(e->mPoint->mRemoval, 10);
            break;
        }
        case kBounceAndEnd:
        case kBounceAndLive:
            EXPECT_GT(e->mVelocity.y, 0.0f) << "bounced up";
            EXPECT_NEAR(e->mPosition.y, kFloorTop + 0.1f, 1e-4f);
            EXPECT_EQ(e->mLife > 0.0f, c.outcome == kBounceAndLive);
            break;
        case kRubber:
            EXPECT_EQ(e->mPosition.y, from.y) << "put back where it came from";
            // Rubber turns the fall round and keeps 70 percent of it: 1.5 down becomes 1.05 up.
            EXPECT_NEAR(e->mVelocity.y, 1.5f * 0.7f, 1e-5f);
            EXPECT_GT(e->mLife, 0.0f);
            break;
        }
    }
    floor->mDeviceType = -1;
    floor->mMaterialType = kMaterialEarth;
}

TEST_F(EmitterHandlers, BouncesOffAFloorAt45DegreesLeaveUpwardAlongTheTravel)
{
    const Vector4 slanted = VectorSet(1.0f, -1.0f, 0.0f, 0.0f);
    // An energy of 1 is below the 2 that already fails to cut earth in the table above, so this
    // piece bounces and leaves a velocity to check.
    ParticleEmitter* heavy = HeavyPiece(1.0f, slanted);
    heavy->UpdateHeavyDebris(kFrame);
    // The path runs from (50, 20.5) to (51, 19.5) and meets the floor halfway, at x 50.5. The
    // flame drop below flies the same path.
    ParticleEmitter* loose = Flying(117, VectorSet(50.0f, kFloorTop + 0.5f, 0.0f, 0.0f), slanted);
    // Read before the handler runs, since the bounce itself shrinks the piece.
    const float size = loose->mSize;
    loose->UpdateBouncingDebris(kFrame, 0);
    ParticleEmitter* flame = Flying(110, VectorSet(50.0f, kFloorTop + 0.5f, 0.0f, 0.0f), slanted);
    flame->UpdateFlameDrop(kFrame);
    for (const ParticleEmitter* e : {heavy, loose, flame})
    {
        SCOPED_TRACE(e->mId);
        EXPECT_GT(e->mVelocity.y, 0.0f);
        EXPECT_GT(e->mVelocity.x, 0.0f) << "still travelling the way it went";
    }
    EXPECT_NEAR(loose->mSize, size * 0.95f, 1e-6f) << "loose debris wears down at each bounce";
}

TEST_F(EmitterHandlers, LooseDebrisEndsOnCharactersAndPassesGrillesHalfTheTime)
{
    GO_Character* hero = Entered(kCherry, 30.0f, 30.0f);
    // The step ends at x 30, exactly on the hero's centre, and at y 30 it stays 10 above the
    // floor, so only the character can end the piece.
    ParticleEmitter* onHero = Flying(117, VectorSet(28.5f, 30.0f, 0.0f, 0.0f), VectorSet(1.5f, 0.0f, 0.0f, 0.0f));
    onHero->UpdateBouncingDebris(kFrame, 0);
    EXPECT_EQ(onHero->mLife, 0.0f);
    (void)hero;

    // A lever drawn as a grille, standing on the floor.
    GO_Mesh* grille = Block(70.0f, kFloorTop, 72.0f, 30.0f);
    grille->mDeviceType = 6;
    grille->mPicIndex = 1;
    int32_t passed = 0;
    constexpr int32_t kPieces = 200;
    for (int32_t i = 0; i < kPieces; ++i)
    {
        // The step from x 69 to 70.5 crosses the grille's left face at 70, and y 25 is midway up
        // its height of 20 to 30.
        ParticleEmitter* e = Flying(117, VectorSet(69.0f, 25.0f, 0.0f, 0.0f), VectorSet(1.5f, 0.0f, 0.0f, 0.0f));
        e->UpdateBouncingDebris(kFrame, 0);
        EXPECT_EQ(e->mNoPush, 1) << "a grille is never pushed";
        EXPECT_GT(e->mLife, 0.0f);
        // A piece that went through still travels to the right, while one thrown back has a
        // negative x velocity.
        passed += e->mVelocity.x > 0.0f ? 1 : 0;
    }
    // Passing is random, so the count is only bounded: between 50 and 150 of 200. At even odds the
    // expected count is 100 with a standard deviation of about 7, which puts either bound some
    // seven deviations away.
    EXPECT_GT(passed, kPieces / 4);
    EXPECT_LT(passed, kPieces * 3 / 4);
}

TEST_F(EmitterHandlers, AHeavyPieceOnACharacterKnocksItAndEnds)
{
    GO_Character* hero = Entered(kCherry, 50.0f, 30.0f);
    // The burst counter is global and keeps running, so the test compares it with its value before
    // the hit.
    const int32_t bursts = gImpactBurstRequests;
    ParticleEmitter* e = Flying(105, VectorSet(48.5f, 30.0f, 0.0f, 0.0f), VectorSet(1.5f, 0.0f, 0.0f, 0.0f));
    // This is an energy of 10 over the base of 3, the same as the pieces that cut earth.
    e->mProjectileKind = 13.0f;
    e->mSize = 0.3f;
    e->UpdateHeavyDebris(kFrame);
    EXPECT_EQ(e->mLife, 0.0f);
    EXPECT_EQ(gImpactBurstRequests, bursts + 1);
    EXPECT_LT(hero->mHitPush, 0.0f) << "knocked against the piece's travel";
}

TEST_F(EmitterHandlers, FlameDropsDrawTheirTrailBySpeedAndSlidingDropsHoldTheirSpeed)
{
    // Id 109 leaves a trail of five at speed 1 but none at 0.3, and id 110 leaves none even at
    // speed 1, so both the id and the speed decide.
    const struct
    {
        int32_t id;
        float speed;
        int32_t trail;
    } flames[] = {{109, 1.0f, 5}, {109, 0.3f, 0}, {110, 1.0f, 0}};
    for (const auto& c : flames)
    {
        const SpawnRecord record(*mParticles);
        ParticleEmitter* e = Flying(c.id, VectorSet(50.0f, 40.0f, 0.0f, 0.0f), VectorSet(c.speed, 0.0f, 0.0f, 0.0f));
        e->UpdateFlameDrop(kFrame);
        // Particle counts are requests made to the manager, so a full particle pool does not lower
        // them.
        EXPECT_EQ(record.Particles(12), c.trail) << c.id << " at " << c.speed;
    }

    for (const int32_t id : {141, 142, 143})
    {
        SCOPED_TRACE(id);
        ParticleEmitter* e = Flying(id, VectorSet(50.0f, kFloorTop + 0.5f, 0.0f, 0.0f), VectorSet(1.0f, -1.0f, 0, 0));
        const float size = e->mSize;
        const float alpha = e->mColor.w;
        e->UpdateSlidingDrop(kFrame);
        // The speed falls by one percent while the direction changes: the length of (1, -1) is
        // 1.4142, and 1.4001 is expected after the call.
        EXPECT_NEAR(Vector3LengthScalar(e->mVelocity), std::sqrt(2.0f) * 0.99f, 1e-4f);
        EXPECT_GT(e->mVelocity.x, 0.0f) << "runs on along the surface";
        EXPECT_GT(e->mPosition.y, kFloorTop);
        // Id 141 keeps its size and alpha, while 142 and 143 lose a tenth of both in one call.
        const float fade = id == 141 ? 1.0f : 0.9f;
        EXPECT_NEAR(e->mSize, size * fade, 1e-6f);
        EXPECT_NEAR(e->mColor.w, alpha * fade, 1e-6f);
    }
}

TEST_F(EmitterHandlers, ASparkBurstsOnceItFadesOrHitsACharacter)
{
    // The first two rows differ only in alpha, so the second bursts by fading. The third keeps
    // full alpha and bursts by contact, its path ending on the hero's centre at x 30.
    const struct
    {
        float alpha;
        bool onHero;
        bool bursts;
    } cases[] = {{1.0f, false, false}, {0.6f, false, true}, {1.0f, true, true}};
    Entered(kCherry, 30.0f, 40.0f);
    for (const auto& c : cases)
    {
        const SpawnRecord record(*mParticles);
        const Vector4 from = c.onHero ? VectorSet(29.0f, 40.0f, 0, 0) : VectorSet(60.0f, 40.0f, 0, 0);
        ParticleEmitter* e = Flying(186, from, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
        e->mColor.w = c.alpha;
        e->UpdateSparkBurst(kFrame);
        const int32_t sparks = record.Emitters(187);
        if (c.bursts)
        {
            EXPECT_GE(sparks, 10);
            EXPECT_LE(sparks, 14);
            EXPECT_EQ(e->mLife, 0.0f);
            const ParticleEmitter* spark = record.FirstEmitter(187);
            // A second baseline leaves out whatever the burst itself requested, so the trail count
            // belongs to the one spark run next.
            const SpawnRecord trail(*mParticles);
            // The record hands out const pointers, but the emitter lies in the fixture's own
            // manager and has to be changed to run its frame.
            const_cast<ParticleEmitter*>(spark)->UpdateSparkBurst(kFrame);
            EXPECT_EQ(trail.Particles(61), 1) << "each spark leaves one trail particle a frame";
        }
        else
        {
            EXPECT_EQ(sparks, 0);
            EXPECT_GT(e->mLife, 0.0f);
        }
    }
}

TEST_F(EmitterHandlers, ABulletDrawsJuiceOnlyWhenItHurtAndRicochetsOffRubber)
{
    // The gunner stands at x 90, well away from both bullet paths, so what happens to him comes
    // through ownership and not through contact.
    GO_Character* gunner = Entered(kHamShank, 90.0f, 40.0f);
    GO_Character* hero = Entered(kCherry, 30.0f, 40.0f);
    const struct
    {
        const char* name;
        bool atHero;
        bool shielded;
        int32_t floorMaterial;
        int32_t juice;
        int32_t removal;
        bool ricochet;
    } cases[] = {
        {"hurts the hero", true, false, kMaterialEarth, 3, 10, false},
        {"the shield holds", true, true, kMaterialEarth, 0, 10, false},
        {"into earth", false, false, kMaterialEarth, 0, 10, false},
        {"off rubber", false, false, kMaterialRubber, 0, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        floor->mMaterialType = c.floorMaterial;
        // Both characters serve all the rows, so health, shield and stun are set afresh. The last
        // health is set along with the health so that the two start equal.
        hero->mHealth = hero->mLastHealth = 100.0f;
        hero->mInvincibleTimer = c.shielded ? 5.0f : 0.0f;
        gunner->mHitStun = 0.0f;
        const SpawnRecord record(*mParticles);
        const Vector4 from = c.atHero ? VectorSet(28.5f, 40.0f, 0, 0) : VectorSet(50.0f, kFloorTop + 1.0f, 0, 0);
        // The floor shot goes from (50, 21) to (50.5, 19.5). Its downward part makes a ricochet
        // visible as a positive y velocity.
        const Vector4 velocity = c.atHero ? VectorSet(1.5f, 0.0f, 0, 0) : VectorSet(0.5f, -1.5f, 0, 0);
        ParticleEmitter* e = Flying(102, from, velocity);
        e->mProjectileKind = 0.1f;
        e->mOwner = gunner;
        e->UpdateBullet(kFrame);
        EXPECT_EQ(record.Emitters(108), c.juice);
        if (c.juice > 0)
        {
            const ParticleEmitter* drop = record.FirstEmitter(108);
            // The drop takes the colour of the character that was hit, looked up by its type, and
            // not that of the gunner.
            EXPECT_EQ(drop->mColor.x, gCharacterColors[kCherry].x);
            EXPECT_EQ(gunner->mHitStun, 2.0f) << "the gunner learns it hit";
            EXPECT_NE(hero->mHitPush, 0.0f);
        }
        EXPECT_EQ(e->mPoint->mRemoval, c.removal);
        EXPECT_EQ(e->mVelocity.y > 0.0f, c.ricochet);
        EXPECT_EQ(record.Emitters(107), 1) << "the streak, hit or not";
    }
    floor->mMaterialType = kMaterialEarth;
}

TEST_F(EmitterHandlers, RocketsAndWedgesBlowUpAtTheSurfaceByItsDensity)
{
    // With the floor's top at 20, the blast is expected at 20.0 on glass, 20.9 on metal and 19.7
    // on wood: outside the dense surface and inside the light one.
    const struct
    {
        int32_t material;
        float offset; // of the blast from the surface, along the upward normal
    } surfaces[] = {{kMaterialGlass, 0.0f}, {kMaterialMetal, 0.9f}, {kMaterialWood, -0.3f}};
    for (const int32_t id : {100, 103})
    {
        for (const auto& s : surfaces)
        {
            SCOPED_TRACE(testing::Message() << "id " << id << " material " << s.material);
            floor->mMaterialType = s.material;
            const int32_t blasts = gExplosionRequests;
            ParticleEmitter* e = Flying(id, VectorSet(50.0f, kFloorTop + 1.0f, 0, 0), kDown);
            // A kind of 2 marks a rocket whatever its id. Id 103 gets 0, so it has to reach its
            // blast by its id.
            e->mProjectileKind = id == 100 ? 2.0f : 0.0f;
            e->RunHandlers(kFrame);
            EXPECT_EQ(gExplosionRequests, blasts + 1);
            EXPECT_NEAR(gLastExplosion.mPosition.y, kFloorTop + s.offset, 1e-4f);
            EXPECT_EQ(gLastExplosion.mSize, 2.5f);
            EXPECT_EQ(gLastExplosion.mCut, 1);
            EXPECT_EQ(e->mPoint->mRemoval, 10);
        }
    }
    floor->mMaterialType = kMaterialEarth;
}

TEST_F(EmitterHandlers, TheHomingRocketChasesPlayerZerosHeroAndKeepsItsTarget)
{
    Player player;
    // The player is a local object, so the global slot may refer to it only while this test runs.
    ScopedGlobal<Player*> slot(gPlayers[0], &player);
    GO_Character* hero = Entered(kCherry, 30.0f, 40.0f);
    GO_Character* other = Entered(kCherry, 70.0f, 40.0f);
    for (const int32_t id : {101, 100})
    {
        SCOPED_TRACE(id);
        ParticleEmitter* e = Flying(id, VectorSet(50.0f, 50.0f, 0, 0), VectorSet(0.0f, 0.2f, 0, 0));
        e->mProjectileKind = 2.0f;
        // Both ids start out aimed at the other character. Only 101 changes to player zero's hero;
        // 100 shows that an ordinary rocket keeps the target it was given.
        e->mTarget = other;
        player.mCharacter = hero;
        e->RunHandlers(kFrame);
        EXPECT_EQ(e->mTarget, id == 101 ? hero : other);
        // Removing the hero after the first frame tests the missing-hero path with a target
        // already chosen, which must survive.
        player.mCharacter = nullptr;
        e->RunHandlers(kFrame);
        EXPECT_EQ(e->mTarget, id == 101 ? hero : other) << "no hero: the target stays";
    }
}

TEST_F(EmitterHandlers, AFireBlastSplashesOnlyOnAGrazingHit)
{
    GO_Character* carrot = Entered(3, 10.0f, 40.0f);
    int32_t headOn = 0;
    int32_t grazing = 0;
    // The number of splashes varies from hit to hit, so twenty of each kind are summed and the
    // totals are compared.
    for (int32_t i = 0; i < 20; ++i)
    {
        for (const bool graze : {false, true})
        {
            // The path of the frame crosses the floor's top at x 50.
            const Vector4 velocity = graze ? VectorSet(1.5f, -0.15f, 0, 0) : kDown;
            // Starting half a step back puts the crossing in the middle of the frame. The grazing
            // path goes from (49.25, 20.075) to (50.75, 19.925), the head-on one from y 20.75 to
            // 19.25.
            ParticleEmitter* e = Flying(116, VectorSet(50.0f, kFloorTop, 0, 0) - velocity * 0.5f, velocity);
            e->mProjectileKind = 1.0f;
            e->mOwner = carrot;
            // Taken after the blast is placed: the blast has id 116 like its splashes and would
            // otherwise count as one of them.
            const SpawnRecord record(*mParticles);
            e->RunHandlers(kFrame);
            EXPECT_EQ(gLastExplosion.mCut, 0) << "a fire blast never cuts";
            EXPECT_EQ(gLastExplosion.mSize, 1.0f);
            // Each frame draws its smoke: two emitters 147 besides the splashes.
            const int32_t splashes = record.Emitters(116);
            EXPECT_LE(splashes, 5);
            (graze ? grazing : headOn) += splashes;
            if (const ParticleEmitter* s = record.FirstEmitter(116))
            {
                EXPECT_EQ(s->mProjectileKind, 0.5f);
                EXPECT_EQ(s->mGravity, -0.015f);
                EXPECT_EQ(s->mOwner, carrot);
            }
        }
    }
    EXPECT_EQ(headOn, 0);
    // More than 20 over twenty grazing hits means more than one splash per hit on average; the
    // limit of five per hit allows at most 100.
    EXPECT_GT(grazing, 20);

    // A splash of its own bursts small.
    ParticleEmitter* splash = Flying(116, VectorSet(50.0f, kFloorTop + 1.0f, 0, 0), kDown);
    // This kind and gravity are the values checked on the splashes above, so the emitter stands
    // for one of them. Its blast is 0.4, against 1.0 for the full fire blast.
    splash->mProjectileKind = 0.5f;
    splash->mGravity = -0.015f;
    splash->RunHandlers(kFrame);
    EXPECT_EQ(gLastExplosion.mSize, 0.4f);
}

TEST_F(EmitterHandlers, AGunBoltPassesItsOwnGunAndSparksOnWhatItHits)
{
    GO_Mesh* gun = Block(40.0f, 30.0f, 44.0f, 34.0f, kMaterialMetal);
    gun->mDeviceType = 8;
    const SpawnRecord record(*mParticles);
    // Fired from inside the gun, through its wall.
    ParticleEmitter* bolt = Flying(121, VectorSet(43.0f, 32.0f, 0, 0), VectorSet(1.5f, 0.0f, 0, 0));
    bolt->mSource = gun;
    bolt->RunHandlers(kFrame);
    EXPECT_EQ(bolt->mPoint->mRemoval, 0);
    EXPECT_EQ(record.Particles(39), 0);
    EXPECT_TRUE(TakeCuts().empty());

    ParticleEmitter* down = Flying(121, VectorSet(50.0f, kFloorTop + 1.0f, 0, 0), kDown);
    // The source is still the gun, which shows that only the gun itself is passed: the floor stops
    // this bolt.
    down->mSource = gun;
    down->RunHandlers(kFrame);
    EXPECT_EQ(down->mPoint->mRemoval, 10);
    // The record spans both bolts, but the first was just shown to add nothing, so all 150 come
    // from this hit.
    EXPECT_EQ(record.Particles(39), 150);
    const std::vector<TerrainCut> cuts = TakeCuts();
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].mAlterOption, 1) << "a directed cut along the bolt";
    EXPECT_FLOAT_EQ(cuts[0].mRadius, 1.0f);
}

TEST_F(EmitterHandlers, ABoltLeavingAMovableGunNeitherPushesNorBlowsUpItsOwnGun)
{
    // A laser top has a body, and its bolts leave from behind its centre:
    // their first steps cross the top's own outline.
    world.DrawPath(ShapeDrawingWorld::DenseRectangle(40.0f, 30.0f, 44.0f, 34.0f));
    GO_Mesh* gun = world.mPage->CreateLineObject(world.mPath, nullptr, kMeshDynamic, 4.0f, kMaterialMetal, -1);
    ASSERT_NE(gun, nullptr);
    // A drawn shape, as a level's device parts are loaded, with a body.
    gun->mMeshType = kMeshStatic;
    gun->mDeviceType = 9;
    gun->SetMass(1.0f);
    gun->CreatePhysics(0);
    world.mWater.AddObject(gun);
    world.mWater.Update();
    ASSERT_NE(gun->mBody, nullptr);
    // ODE adds up forces until a step clears them. Starting from zero means that a force read
    // after the handler can only come from the bolt.
    dBodySetForce(gun->mBody, 0, 0, 0);
    // The last explosion is a global that keeps its values, so it is blanked first; a size still
    // at zero then shows that no blast was requested.
    gLastExplosion = ExplosionRecord{};
    const float health = gun->mHealth;
    const SpawnRecord record(*mParticles);
    // The step from x 39 to 40.5 enters the gun through its left face at x 40, unlike the bolt of
    // the test above, which starts inside.
    ParticleEmitter* bolt = Flying(121, VectorSet(39.0f, 32.0f, 0, 0), VectorSet(1.5f, 0.0f, 0, 0));
    bolt->mSource = gun;
    bolt->RunHandlers(kFrame);
    EXPECT_EQ(bolt->mPoint->mRemoval, 0) << "the bolt flies on";
    EXPECT_EQ(gLastExplosion.mSize, 0.0f) << "no blast at the muzzle";
    EXPECT_EQ(gun->mHealth, health);
    EXPECT_TRUE(TakeCuts().empty());
    const dReal* force = dBodyGetForce(gun->mBody);
    EXPECT_EQ(force[0], 0.0);
    EXPECT_EQ(force[1], 0.0);
}

// The gas bomb and its canisters, with the game's sound table to hear the
// clatter.
struct GasBombs : EmitterHandlers
{
    ParticleEmitter* Bomb(Vector4 from, Vector4 velocity)
    {
        ParticleEmitter* e = Flying(104, from, velocity);
        e->mOwner = thrower;
        return e;
    }
    // Either of the two sounds counts as a clatter, so the tests do not depend on which one was
    // played.
    int32_t Clatters() const { return sounds.CountRecords(236) + sounds.CountRecords(237); }

    GO_Character* thrower = Entered(12, 90.0f, 50.0f);
    SoundManager& sounds = LoadedSounds();
    // Members are initialised in the order they are declared, so the sounds must stand above this
    // line, which installs their address.
    ScopedGlobal<SoundManager*> mInstallSounds{gSoundManager, &sounds};
};

TEST_F(GasBombs, ABombThatTouchesNothingNeverArms)
{
    const SpawnRecord record(*mParticles);
    ParticleEmitter* e = Bomb(VectorSet(50.0f, 50.0f, 0, 0), VectorSet(0.3f, 0.0f, 0, 0));
    // RunHandlers is followed by a step made by hand, so each call sees a fresh path from the
    // previous to the current position. At the starting 0.3 a frame, 200 frames cover 60 units at
    // a height 30 above the floor.
    for (int32_t frame = 0; frame < 200; ++frame)
    {
        e->RunHandlers(kFrame);
        e->mPrevPosition = e->mPosition;
        e->mPosition += e->mVelocity;
    }
    EXPECT_EQ(e->mFuse, 0.0f);
    EXPECT_EQ(record.Emitters(158) + record.Emitters(159) + record.Emitters(160), 0);
}

TEST_F(GasBombs, ABombArmsAtItsFirstBounceAndDetonatesAtRest)
{
    ParticleEmitter* e = Bomb(VectorSet(50.0f, kFloorTop + 1.0f, 0, 0), VectorSet(0.0f, -1.0f, 0, 0));
    const int32_t clatters = Clatters();
    const SpawnRecord armed(*mParticles);
    e->RunHandlers(kFrame);
    // Arming sets the fuse to 2 and the same call already takes one frame off it.
    EXPECT_NEAR(e->mFuse, 2.0f - kFrame, 1e-6f) << "armed, then counting";
    EXPECT_EQ(Clatters(), clatters + 1) << "bounced off faster than 0.1";
    EXPECT_EQ(armed.Emitters(158), 10) << "armed and moving: it fizzes";
    EXPECT_EQ(armed.Emitters(159), 0);

    // It comes to rest long before its fuse is out.
    e->mPrevPosition = e->mPosition;
    e->mVelocity = VectorSet(0.01f, 0.0f, 0.0f, 0.0f);
    e->mPosition += e->mVelocity;
    // A new baseline separates the detonation from the ten clouds that the first frame fizzed out,
    // which share id 158 with the 300 expected here.
    const SpawnRecord detonation(*mParticles);
    e->RunHandlers(kFrame);
    EXPECT_EQ(detonation.Emitters(160), 20);
    EXPECT_GE(detonation.Emitters(159), 15);
    EXPECT_LE(detonation.Emitters(159), 20);
    EXPECT_EQ(detonation.Emitters(158), 300);
    EXPECT_EQ(detonation.FirstEmitter(159)->mOwner, thrower);
    EXPECT_EQ(e->mPoint->mRemoval, 10);
}

TEST_F(GasBombs, TheClatterSoundsOnlyAboveSpeedPointOne)
{
    // The slow fall arrives at 0.12, already above 0.1, yet must stay silent. This tells a
    // threshold on the speed after the bounce from one on the speed of arrival.
    for (const float fall : {0.12f, 1.0f})
    {
        SCOPED_TRACE(fall);
        const int32_t clatters = Clatters();
        // Starting only 0.05 above the floor lets even the slow fall cross it, from y 20.05 to
        // 19.93.
        ParticleEmitter* e = Bomb(VectorSet(50.0f, kFloorTop + 0.05f, 0, 0), VectorSet(0.0f, -fall, 0, 0));
        e->mPosition.y = kFloorTop + 0.05f - fall;
        e->RunHandlers(kFrame);
        EXPECT_GT(e->mFuse, 0.0f) << "armed by the bounce";
        // Half the speed is kept off a flat floor: 0.12 leaves at 0.048.
        EXPECT_EQ(Clatters() - clatters, fall > 0.5f ? 1 : 0);
    }
}

TEST_F(GasBombs, ABombOnACharacterOrInLiquidDetonatesAtOnce)
{
    GO_Character* hero = Entered(kCherry, 30.0f, 40.0f);
    // A canister count of -1 means the number is random and only its lower bound is checked. In
    // liquid the numbers are fixed and far smaller: 3 canisters and 20 clouds instead of 300.
    const struct
    {
        bool wet;
        int32_t canisters;
        int32_t clouds;
    } cases[] = {{false, -1, 300}, {true, 3, 20}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wet);
        // The dry detonation starts over 300 emitters, so the manager is cleared before the next
        // bomb is placed and its baseline taken.
        mParticles->Clear();
        const SpawnRecord record(*mParticles);
        ParticleEmitter* e = c.wet ? Bomb(VectorSet(60.0f, 50.0f, 0, 0), VectorSet(0.2f, 0.0f, 0, 0))
                                   : Bomb(VectorSet(28.5f, 40.0f, 0, 0), VectorSet(1.5f, 0.0f, 0, 0));
        e->mInLiquid = c.wet ? 0.3f : 0.0f;
        e->RunHandlers(kFrame);
        EXPECT_LE(e->mFuse, 0.0f);
        EXPECT_EQ(record.Emitters(158), c.clouds);
        if (c.canisters >= 0)
        {
            EXPECT_EQ(record.Emitters(159), c.canisters);
        }
        else
        {
            EXPECT_GE(record.Emitters(159), 15);
            // The clouds spread from the character's centre.
            const ParticleEmitter* cloud = record.FirstEmitter(158);
            EXPECT_LT(Vector3LengthScalar(cloud->mPosition - hero->mCentre), 1.0f);
        }
    }
}

TEST_F(GasBombs, ACanisterBouncesWhileFastAndBurstsWhenItStops)
{
    // The liquid row falls as fast as the first one, so the liquid alone makes it burst. The slow
    // row goes from y 20.05 just down to the floor's top at 20.
    const struct
    {
        const char* name;
        float fall;
        bool wet;
        int32_t clouds;
    } cases[] = {{"fast", 1.0f, false, 0}, {"at rest", 0.05f, false, 40}, {"in liquid", 1.0f, true, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SpawnRecord record(*mParticles);
        ParticleEmitter* e = Flying(159, VectorSet(50.0f, kFloorTop + 0.05f, 0, 0), VectorSet(0.0f, -c.fall, 0, 0));
        e->mOwner = thrower;
        e->mInLiquid = c.wet ? 0.3f : 0.0f;
        e->RunHandlers(kFrame);
        EXPECT_EQ(record.Emitters(158), c.clouds);
        // Bouncing and bursting exclude each other: the canister leaves upward exactly in the row
        // without clouds.
        EXPECT_EQ(e->mVelocity.y > 0.0f, c.clouds == 0) << "bounced";
        if (c.clouds > 0)
        {
            EXPECT_EQ(e->mPoint->mRemoval, 10);
            EXPECT_EQ(record.FirstEmitter(158)->mOwner, thrower);
        }
    }
}
} // namespace

namespace
{
// The emitter's own frame hands it to its handler: a debris behaviour of
// collide mode 3 to the heavy piece's handler only with id 105 and a
// piece's energy, else to the loose debris's; a kind of 2.0 makes any id a
// rocket.
TEST_F(EmitterHandlers, TheFrameHandsEachEmitterToItsHandler)
{
    Entered(kCherry, 30.0f, 40.0f);
    // Id 105 appears with and without a piece's energy, and 117 has the energy but the wrong id,
    // so neither condition is enough for the heavy handler. Id 131 becomes a rocket through its
    // kind of 2 alone.
    const struct
    {
        int32_t id;
        float kind;
        bool onHero;
        bool ends;  // the loose debris ends on the character
        bool blast; // the rocket blows up at it
    } cases[] = {
        {105, 13.0f, false, false, false}, // heavy: cuts the floor instead
        {105, 0.0f, true, true, false},
        {117, 13.0f, true, true, false},
        {131, 2.0f, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " kind " << c.kind);
        const Vector4 from = c.onHero ? VectorSet(28.5f, 40.0f, 0, 0) : VectorSet(50.0f, kFloorTop + 1.0f, 0, 0);
        const Vector4 velocity = c.onHero ? VectorSet(1.5f, 0.0f, 0, 0) : kDown;
        ParticleEmitter* e = Flying(c.id, from, velocity);
        // Update moves the emitter itself, so the step that Flying has already added is taken
        // back; otherwise the emitter would start one step too far along.
        e->mPosition = from;
        e->mCollideMode = c.kind == 2.0f ? 0 : 3;
        e->mProjectileKind = c.kind;
        e->mSize = 0.3f;
        // Without gravity or acceleration the step Update makes is the plain velocity: x 28.5 to
        // 30 onto the hero, or y 21 to 19.5 through the floor.
        e->mGravity = 0.0f;
        e->mAccel = 0.0f;
        const int32_t blasts = gExplosionRequests;
        e->Update(kFrame);
        // Life runs out for loose debris on the hero and for the heavy piece that cuts the floor.
        // The rocket's blast is checked separately and must leave its life above zero.
        EXPECT_EQ(e->mLife <= 0.0f, c.ends || (c.id == 105 && c.kind > 3.0f));
        EXPECT_EQ(gExplosionRequests > blasts, c.blast);
        // The heavy piece's cut, or the rocket blast's.
        EXPECT_EQ(TakeCuts().size(), (c.id == 105 && c.kind > 3.0f) || c.blast ? 1u : 0u);
    }
}
} // namespace
