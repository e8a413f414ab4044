#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GameObject;
class GO_Character;
class ParticleTank;
struct LinePoint;
struct RayHit;

// The active flag of an emitter slot, read and written as the int it is
// (above 0 while the slot is in use). The particle manager binds each of its
// slots to one bit of its table of busy slots, and every write keeps that bit
// in step, wherever the write comes from (the frame's end of an emitter, a
// handler, a mesh letting go of its emitters), so that the slot search can
// pass 64 busy slots at a time. A copy takes the value only: an emitter
// copied out of the table is bound to nothing.
class EmitterSlotFlag
{
public:
    EmitterSlotFlag() = default;
    EmitterSlotFlag(const EmitterSlotFlag& other) : mValue(other.mValue) {}
    EmitterSlotFlag& operator=(const EmitterSlotFlag& other)
    {
        Set(other.mValue);
        return *this;
    }
    EmitterSlotFlag& operator=(int32_t value)
    {
        Set(value);
        return *this;
    }
    operator int32_t() const { return mValue; }
    // Ties the flag to its bit of the manager's table and writes it there.
    void Bind(uint64_t* word, uint64_t bit)
    {
        mWord = word;
        mBit = bit;
        Set(mValue);
    }

private:
    void Set(int32_t value)
    {
        mValue = value;
        if (mWord != nullptr)
        {
            *mWord = value > 0 ? (*mWord | mBit) : (*mWord & ~mBit);
        }
    }

    int32_t mValue = 0;
    uint64_t* mWord = nullptr;
    uint64_t mBit = 0;
};

// One CPU-simulated particle of the particle manager's 3000 slots: a
// missile, a flame, a drop of liquid, a pickup, a spark of an arc. The
// manager starts it (ParticleManager::AddEmitter), runs its Update every
// frame while mActive is above 0 and draws it into its tanks.
class ParticleEmitter
{
public:
    // One frame of the emitter. 0: it died (the manager frees the slot);
    // 1: alive and finished for this frame; 2: alive, drawn as quads.
    int32_t Update(float dt);
    // The emitter's reaction to the liquid around it, once per frame, inside
    // the world update's lock of the liquid images: flames are struck and
    // boil it, explosives get mInLiquid, shots slow, splash drops stay small
    // or burst at the surface, sliding drops stir it.
    void ReactToLiquid(float dt);
    // Arcs (behaviour 106): this emitter as one segment of an arc's tree.
    //
    // Detaches this segment and everything grown from it, marking them
    // dead (each ends at its next update).
    void UnlinkArc();
    // The frame of an arc, on its root: ends the arc when its holder no
    // longer fires it, else walks and grows the tree.
    void UpdateArc(float dt);
    // One segment of the walk: re-seated at start inside the band around the
    // aim line aimFrom..aimTo, tested for hits (depth >= 0), then its branch
    // and continuation are walked or grown. A non-zero energy replaces the
    // segment's. depth -1 stops after the re-seating.
    void UpdateArcSegment(Vector4 aimFrom, Vector4 aimTo, Vector4 start, float energy, int32_t depth);
    // A new segment grown from this one (not linked): a tree segment for
    // mode >= 0, a loose one (crawl -1, spark -2) of the length start..towards
    // otherwise. Null when no emitter could be had.
    ParticleEmitter* SpawnArcSegment(Vector4 aimFrom, Vector4 aimTo, Vector4 start, Vector4 towards, float energy,
                                     float mode, int32_t kind, int32_t wire);
    // What a segment ran into this frame.
    enum class ArcHitKind : int32_t
    {
        kNone,
        kOutline,        // mPoint holds the struck outline point
        kCharacter,
        kPortalAbsorbed, // the exit portal, or any portal catching a wire
        kPortalRerouted, // the continuation now leaves the paired portal
    };
    struct ArcHit
    {
        ArcHitKind mKind = ArcHitKind::kNone;
        LinePoint* mPoint = nullptr;
    };
    ArcHit CollideArcSegment();
    // The crawl of a hit along the struck outline, from the point onward
    // (forward: the next points, else the previous), losing the material's
    // resistance per step and heating the points it passes.
    void RunArcAlongOutline(int32_t forward, LinePoint* point, Vector4 from, float energy, bool first);
    // Five short spark chains and the pool particles of a flash at origin.
    void SpawnArcSparks(Vector4 origin, Vector4 dir, Vector4 velocity, float count, float size);
    // A liquid drop of id 119 or 120 bursts into pool particles; the
    // emitter ends.
    void SpawnDroplets();
    // The burst when a character touches a pickup of id 132..138.
    void BurstOnTouch(GO_Character* character);
    // The transit cloud's handler (behaviour 161): the carrier the owner
    // rides on (mTransitMode 1) or a follower of its hands, feet or centre.
    void UpdateTransitCarrier(float dt);
    // Moves the particle from start along the direction by up to length,
    // sliding along outlines at the speed: the length used up, 99 when
    // nothing was hit, 0 for a blocked probe (probe 1 moves nothing itself).
    float SweepCarrier(Vector4 start, Vector4 direction, float length, float speed, int32_t probe);
    // A pickup's own frame (every emitter with mPickup set): fall, pulse,
    // sparkle, claim and grant, ride, bob and trail. 0 when the pickup ended
    // this frame (granted or fallen to the ground), else 1.
    int32_t UpdatePickup(float dt);
    // A pickup of the level (placed by the level or dropped), not one of
    // the sparkles pickups throw off (behaviour 171) or send into their taker.
    bool IsPlacedPickup() const { return mPickup == 1 && mId != 171; }

    // The handler of the emitter's behaviour or projectile kind: the first
    // and second chains of the dispatch (the debris handlers run with the
    // collision step).
    void RunHandlers(float dt);
    // The behaviour handlers, run by Update after the generic motion. A
    // handler ends its emitter by setting mLife to 0 and marks what struck
    // or blew up through its point's mRemoval (10).
    //
    // Loose debris (collide mode 3): bounces off outlines, ends on
    // characters; mode 1 ends it on any hit.
    void UpdateBouncingDebris(float dt, int32_t mode);
    // A heavy piece of thrown terrain (id 105, kind 3 plus its energy):
    // cuts what is softer than its energy, bounces off the rest.
    void UpdateHeavyDebris(float dt);
    // The hot dog's flame spray (109 with a trail, 110 without).
    void UpdateFlameDrop(float dt);
    // Drops that run along surfaces and push what they touch (141 to 143).
    void UpdateSlidingDrop(float dt);
    // A spark that bursts into smaller ones (186) and those sparks (187).
    void UpdateSparkBurst(float dt);
    // The projectiles.
    void UpdateBullet(float dt);
    void UpdateRocket(float dt);
    void UpdateWedge(float dt);
    void UpdateFireBlast(float dt);
    void UpdateGunBolt(float dt);
    // The gorgonzola's gas bomb (104) and the canisters it spreads (159).
    void UpdateGasBomb(float dt);
    void UpdateGasCanister(float dt);

private:
    // A segment's own frame in place of the generic update: energy and fade
    // by kind, and the end of a spent segment (0), else 2 (drawn as a quad).
    int32_t UpdateArcEmitter(float dt);
    // Steps of UpdateArcSegment.
    void ReaimArcSegment(Vector4 aimFrom, Vector4 aimTo);
    void TakeArcHit(const ArcHit& hit);
    void WalkArcChildren(Vector4 aimFrom, Vector4 aimTo, int32_t depth, bool rerouted);
    void SproutArcBranch(int32_t depth);
    void GrowArcTip(Vector4 aimFrom, Vector4 aimTo, int32_t depth);
    // Steps of CollideArcSegment.
    bool AbsorbedByExitPortal();
    ArcHit CollideArcWithPortals();
    // The crawl, bounded by the chain limit through its depth.
    void CrawlArc(int32_t forward, LinePoint* point, Vector4 from, float energy, bool first, int32_t depth);
    // Steps of Update, in frame order.
    bool AnimateFrames(float dt);
    void FollowCarrier();
    bool Collide(float dt);
    void Bounce();
    void SpawnTrail();
    // What the handlers share. The path of this frame against the level and
    // the characters (extra: added to the distance flown), with the unit
    // direction it was tested along.
    int32_t TestPath(float extra, Vector4* direction);
    // The direction d turned off the last outline hit by the factor k, and
    // the bounce with that direction: speed kept at 1 - loss, placed just
    // off the surface.
    Vector4 BounceDirection(Vector4 d, float k) const;
    void BounceOffHit(Vector4 b, float loss);
    // A grille lever lets debris through: never pushed, and half the time
    // the piece passes (true: nothing more this frame).
    bool PassesLeverGrille();
    // The emitter's knock on the character it hit.
    void Knock(GO_Character* character) const;
    // Rockets and wedges: where the blast goes for the hit of the result.
    Vector4 ImpactPoint(int32_t result, Vector4 d) const;
    // A rocket's or a wedge's blast at its impact, with the sound.
    void ExplodeShot(int32_t result, Vector4 d, float size, int32_t sound);
    void DrawRocketExhaust();
    void DrawFireBlastTrail();
    void DrawBoltSparks(Vector4 d);
    // The gas bomb's detonation at the blast point.
    void DetonateGasBomb(Vector4 p);
    void TurnToVelocity();
    bool Pull();
    // Steps of ReactToLiquid: the reaction of a wet emitter by its id, the
    // slowing of shots, and the stirring of the 3 x 3 cells round a centre.
    void ReactInLiquid(int32_t cx, int32_t cy);
    void DampInLiquid();
    void StirLiquidCells(int32_t cx, int32_t cy, float a, float b);
    // 0 died, 1 culled, -1 goes on to the drawing.
    int32_t CullAndPush();
    // Steps of the transit handler. SteerCarrier is false when the carrier
    // took its character below the level; FollowCharacter gives its
    // target's height.
    bool SteerCarrier(GO_Character* c, float f, bool floating);
    void SweepCarrierStep(float v);
    void KeepOutOfWalls(float v);
    void TurnCharacter(GO_Character* c);
    float FollowCharacter(GO_Character* c, float f, float dt);
    void FollowerProbe(float f, float dt, float e, Vector4 dir);
    void FadeTransit(GO_Character* c, float f, float targetY);
    // Steps of UpdatePickup, in frame order.
    bool FallPickup(float dt);
    void PulsePickup(float dt);
    void SparkleAround(float spread, float colorJitter);
    bool ClaimedPickupArrives(GO_Character* character);
    bool GrantPickup(GO_Character* character);
    void RidePickup();
    void LeavePickupTrail(Vector4 start);
    // The grants of UpdatePickup, by pickup kind.
    void GrantHealth(GO_Character* character);
    void GrantMagic(GO_Character* character);
    void GrantExtraTime(GO_Character* character);
    void GrantStarPower(GO_Character* character);
    void GrantLevelStar(GO_Character* character);
    void GrantToken(GO_Character* character);

public:

    ParticleTank* mTank = nullptr;        // tank the emitter is drawn in
    ParticleTank* mOutlineTank = nullptr; // second (outline) tank, or null
    LinePoint* mPoint = nullptr;          // the emitter's point in gParticleMesh's point list
    Vector4 mPosition = {};
    Vector4 mPrevPosition = {}; // position at the start of the current frame
    Vector4 mVelocity = {};     // units per 1/60 s
    Vector4 mColor = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 mColorChange = {}; // colour loss per 1/60 s
    EmitterSlotFlag mActive;   // above 0 while the slot is in use
    float mSize = 0.0f;
    float mGrowth = 0.0f; // size change per second
    float mRotation = 0.0f;
    float mRotationSpeed = 0.0f; // per second
    float mRotationSlow = 0.0f;  // damping base of the rotation speed
    float mLife = -1.0f;         // seconds left; -1 in a free slot
    float mLifeStart = -1.0f;
    float mAge = 0.0f;
    float mFrameClock = 0.0f;
    int32_t mFrame = 0;
    float mTexCount = 0.0f; // frame count x 0.01, for the sprite
    float mTexWidth = 0.0f; // cell width, fraction of the texture
    float mTexY = 0.0f;     // cell row, fraction of the texture
    float mVisible = 0.0f;  // drawn only while above 0
    float mTouchedLiquid = 0.0f;
    float mGravity = 0.0f; // added to the y velocity per 1/60 s
    float mAccel = 0.0f;   // velocity factor per 1/60 s
    float mGlowScale = 1.0f;
    float mGlow = 8.0f;
    float mDamage = 0.0f;
    float mProjectileKind = 0.0f; // 0.1 bullet, 2.0 rocket, 1.0 and 0.5 fire blast, above 3 heavy debris
    GameObject* mTarget = nullptr;
    GO_Character* mOwner = nullptr;    // the launching character: never hit, credited for hits
    GameObject* mSource = nullptr;     // the emitting object, ignored by the emitter's hits
    GameObject* mArcTarget = nullptr;  // the far object of a wire arc
    Vector4 mTargetPoint = {};
    float mPull = 0.0f;
    float mPullDistance = 0.01f;
    float mClaimTime = 0.0f;
    float mDirectional = 0.0f;
    int32_t mId = 0;    // the behaviour id (100..199)
    int32_t mPhase = 0; // frame phase 0..5 of the cull and push step
    int32_t mCollisionState = 0;
    float mTravel = 1.0f;
    float mSpeedSq = 0.0f;
    int32_t mCollideMode = 0;
    float mForce = 0.0f;
    int32_t mMaterial = 0;
    int32_t mCarrierFollow = 0;
    Vector4 mCarrierVector = {};
    GO_Character* mCarrier = nullptr;
    float mStreakLength = 0.0f;
    float mFuse = 0.0f; // gas bomb: 0 unarmed, 2.0 after its first bounce, -2.0 detonate now
    // Arc block: zero for every emitter that is not a segment of an arc.
    int32_t mArcWire = 0;         // 1 for a disruptor wire, 0 for a fired arc
    int32_t mArcKind = 0;         // 0 main chain, 1 branch, 2 branch of a branch, 3 spark
    Vector4 mArcAimDir = {};      // root only: the firing object's aim
    Vector4 mArcSourcePoint = {}; // root only: where the arc is fired from
    Vector4 mArcStart = {};
    Vector4 mArcEnd = {};
    Vector4 mArcDir = {};         // unit direction in the play plane
    float mArcLength = 0.0f;
    float mArcEnergy = 0.0f;      // the segment ends at 0 or below
    float mArcChainIndex = 0.0f;
    float mArcAge = 0.0f;         // seconds since the tree walk last visited it
    ParticleEmitter* mArcParent = nullptr;
    ParticleEmitter* mArcNext = nullptr;
    ParticleEmitter* mArcBranch = nullptr;
    int32_t mArcLoose = 0;        // 0 linked, 1 outline crawl, 2 spark
    ParticleEmitter* mJoins[16] = {};
    float mJoinWeights[16] = {};
    int32_t mJoinCount = 0;
    float mPieceLinkValues[8] = {};
    int32_t mBeam = 0;
    float mOutlineEffect = 0.0f;
    int32_t mPickup = 0;        // non-zero: a pickup (placed by the level or AddEffect)
    float mPulseTime = 0.0f;    // the pickup's pulse clock and period ("ptime", "ptimemax")
    float mPulsePeriod = 0.0f;
    float mInLiquid = 0.0f;
    Vector4 mPickupVector = {};  // a transit follower's offset from its anchor
    int32_t mTransitMode = 0;    // 1 carrier, 2 hands, 3 feet, 4 centre follower
    float mTransitWeight = 0.0f; // a follower's stiffness
    int32_t mNoPush = 0;
    int32_t mFallSpeed = 0; // a space-level pickup's fall, units per second
};

// The path of a moving emitter against the level and the characters, with
// its pushes and damage: 0 nothing hit, 1 the level or a mesh, 2 a
// character. The last hit is kept in gParticleHit and gParticleHitCharacter.
int32_t CollideParticleSegment(ParticleEmitter* emitter, Vector4 start, Vector4 direction, float length,
                               int32_t characterKind, GO_Character* excluded, int32_t rayFlags,
                               GameObject* ignored);

extern RayHit gParticleHit;
extern GO_Character* gParticleHitCharacter;
