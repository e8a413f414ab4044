// The enemies' step: the target search, the turn, the target filters and
// the order of the routines that make an enemy wait, patrol, fly, celebrate
// and attack.

#include "characters/GO_Character.h"

#include "ai/EnemyAIShared.h"
#include "ai/Navigation.h"
#include "characters/FindNearestCharacter.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "world/Level.h"

#include <cmath>

using namespace EnemyAI;

namespace
{
// Nothing moves before the level has run this long; no target before the second.
constexpr float kAIStartTime = 2.0f;
// UpdateAI already runs from second 2, so for one second the enemies act without a target.
constexpr float kTargetStartTime = 3.0f;
// A searcher this near the edge of player 0's view finds nobody.
constexpr float kSearchViewMargin = 4.0f;
constexpr float kSearchRange = 50.0f;
// Beyond this distance a steak gives up its target and, if it can get there, walks instead.
constexpr float kSteakReach = 7.0f;
constexpr float kMeatballReach = 30.0f;
// Seconds a hero must have been swimming before enemies drop it as a target.
constexpr float kSwimGiveUpTime = 2.0f;
// An enemy on a path that sees its hero stops this near the hero's centre.
constexpr float kNavTargetStop = 1.0f;

// How far a hero is noticed from, by what it is doing.
float NoticeRadius(const GO_Character& candidate)
{
    const int32_t anim = candidate.mCurrentAnim;
    float radius = 9.0f;
    if (anim == kAnimRunId || anim == kAnimRunFastId)
    {
        radius = 18.0f;
    }
    else if (anim == kAnimLandId || (anim >= kAnimSpecialFirst && anim <= kAnimSpecialLast))
    {
        radius = 27.0f;
    }
    else if (anim == kAnimStompLandId)
    {
        radius = 36.0f;
    }
    // Any power-up shows: speed and each hero's star power (the cherry's
    // burrowing, the carrot's fire, the coconut's flight).
    if (candidate.mSpeedTimer > 0.0f || candidate.mBurrowTimer > 0.0f || candidate.mCarrotStarTimer > 0.0f ||
        candidate.mFlightTimer > 0.0f)
    {
        // Doubles whatever the animation gave: a running hero with speed is noticed from 36. A
        // stomp landing would give 72, but kSearchRange still cuts the search off at 50.
        radius *= 2.0f;
    }
    return radius;
}

// Who may be targeted at all: a living hero with a player slot, at a position right of x = 0 and
// not in transit.
bool Candidate(const GO_Character* c)
{
    return c != nullptr && c->mIsAI == 0 && c->mPlayerIndex >= 0 && c->mHealth > 0.0f && c->mDead == 0 &&
           c->mPosition.x > 0.0f && c->mTransitTimer <= 0.0f;
}

// The slot is not checked, so callers must pass a valid index; an empty slot gives null.
const GO_Character* HeroOfSlot(int32_t slot)
{
    const Player* player = gPlayers[slot];
    return player != nullptr ? player->mCharacter : nullptr;
}
} // namespace

bool GO_Character::FacingLocked() const
{
    return mFacingLockTimer > 0.0f || mFallVoiceChannel >= 0 || mTransitTimer > 0.0f;
}

void GO_Character::TurnAround()
{
    // The wait and the impulse are set even when the facing is locked and the turn itself does not
    // happen.
    mWaitTimer += 0.2f;
    // Taken from the old facing, so this has to come before mFacing flips.
    mTurnImpulse = mFacing > 0.0f ? 2.0f : -2.0f;
    if (FacingLocked())
    {
        return;
    }
    mTurnPending = 0.0f;
    // A character facing the camera, at 0, turns to the positive side.
    mFacing = mFacing > 0.0f ? -kHalfPiAI : kHalfPiAI;
}

bool GO_Character::AIRay(Vector4 start, Vector4 direction, float length, RayHit* hit)
{
    // Passes this character along to the ray cast; without a level the answer is false, the same
    // as for a ray that hits nothing.
    return gLevel != nullptr && gLevel->RayCast(start, direction, length, hit, kRayFrontWithPictures, this);
}

// Goes through the first four characters and returns the nearest one with a clear line. On the way
// it fills mSeenTarget, mSeenDirection, mSeenDistance and mAllyInLine, which may be set even when
// the result is null.
GO_Character* GO_Character::FindNearestPlayer(Vector4 eye)
{
    if (gLevel == nullptr || gLevel->mClock < kTargetStartTime)
    {
        return nullptr;
    }
    mAllyInLine = 0;
    float best = 9999.9f;
    GO_Character* result = nullptr;
    const float facingX = GetFacingVector().x;
    for (int32_t i = 0; i < 4; ++i)
    {
        GO_Character* candidate = gCharacters[i];
        if (!Candidate(candidate))
        {
            continue;
        }
        const Vector4 aim = AimPointOn(*this, *candidate);
        const Vector4 n = Vector3Normalize(aim - eye);
        // The start shifts with the slope of the aim: looking up at 45 degrees raises it by about
        // 1.06, looking down lowers it as much.
        const Vector4 start = eye + VectorSet(0.0f, 1.5f * n.y, 0.0f, 0.0f);
        const float d = Vector3LengthScalar(aim - start);
        // Written as negated comparisons, so a distance that is not a number is skipped too.
        if (!(d < kSearchRange) || !(mViewEdgeDistance > kSearchViewMargin))
        {
            continue;
        }
        bool seen = false;
        // In front means on the side the enemy faces; facing the camera, both sides count. This is
        // noted before the ray cast, so mSeenTarget does not promise a clear line.
        if (mFacing == 0.0f || n.x * facingX > 0.0f)
        {
            mSeenDirection = n;
            mSeenDistance = d;
            mSeenTarget = 1;
            seen = true;
        }
        // The notice radius matters only for a hero behind an enemy that is not alert: one
        // standing 20 away goes unnoticed, one running with speed is found.
        if (!(d < NoticeRadius(*candidate)) && !(mAlert > 0.0f) && !seen)
        {
            continue;
        }
        RayHit hit;
        // The ray must hit nothing between the enemy and the hero; a farther hero never replaces a
        // nearer one.
        if (!gLevel->RayCast(start, n, d, &hit, kRayEveryLine, nullptr) && d < best)
        {
            best = d;
            result = candidate;
        }
        // Tested for each hero that was noticed, not just for the one returned.
        if (FindNearestCharacter(start, aim, kFindEnemyCharacter, this, 1.0f) != nullptr)
        {
            mAllyInLine = 1;
        }
    }
    return result;
}

// The order matters: the seen values are cleared before the search, the filters run before
// anything uses the target, and the attack comes last. Each early return also skips the alert
// update and the attack for that frame.
void GO_Character::UpdateAI(float dt)
{
    // 1-2. The level settles first.
    if (gLevel == nullptr || gLevel->mClock < kAIStartTime)
    {
        return;
    }
    // An x of 0 means that home is not yet set, so this normally happens once; the same point goes
    // into the flight trail.
    if (mHomePosition.x == 0.0f)
    {
        mHomePosition = VectorSet(mCentre.x, mCentre.y, 0.0f, 0.0f);
        mFlightTrail[mFlightTrailIndex] = mHomePosition;
    }
    if (gLevel->mRebindCountdown > 0)
    {
        return;
    }
    // 3.
    mTurnPending += dt;
    // Placed before the early returns below, so the jetpack keeps burning while the hot dog is
    // held or celebrates.
    if (mType == kHotdogType && mHealth > 0.0f)
    {
        EmitJetpackFlames(dt, 0.5f);
    }
    // 4-5.
    if (AIHeldByBeam() || AICelebrate())
    {
        return;
    }
    // 6. An enemy never stays facing the camera.
    if (mFacing == 0.0f && mAttackFlag == 0 && !Immersed(*this))
    {
        TurnAround();
    }
    // 7.
    mReachResult = 0;
    // FindNearestPlayer writes these only for a hero in front, so last frame's values would
    // otherwise linger.
    mSeenTarget = 0;
    mSeenDirection = Vector4{};
    mSeenDistance = 0.0f;
    GO_Character* target = FindNearestPlayer(mCentre + VectorSet(0.0f, 1.0f, 0.0f, 0.0f));
    // 8. A wet weapon charges; a dry one loses its charge.
    if (target != nullptr && InLiquid(*this))
    {
        ChargeAttack(dt);
    }
    else
    {
        // Falls by 0.5 a second. The upper bound is the charge itself, so the clamp only stops it
        // at 0.
        mWeaponCharge = Clamp(mWeaponCharge - 0.5f * dt, 0.0f, mWeaponCharge);
    }
    // 9-11.
    target = AIFilterTarget(target);
    // Comes after the filter, so a target dropped there counts as no target.
    AIPushReaction(target);
    if (AINavigation(target, dt))
    {
        return;
    }
    // 12-14.
    if (mType == kHotdogType && mCanFly > 0.0f)
    {
        UpdateFlight(dt);
    }
    if (target != nullptr)
    {
        AIWithTarget(target, dt);
    }
    AIIdle();
    AIPatrol(dt);
    AIStandAndLook(dt);
    // 15. A hot dog that loses its target takes off after it.
    const bool wasAlert = mAlert > 0.0f;
    // The next frame's search reads this: an alert enemy keeps finding its hero outside the notice
    // radius. The old value is saved first, to tell a lost target from one that never was.
    mAlert = target != nullptr ? 1.0f : 0.0f;
    if (mType == kHotdogType && wasAlert && target == nullptr)
    {
        mFlightState = kFlyToGoal;
    }
    // 16-17.
    AIAttack(target, dt);
}

// Needs both a lift time and a positive mLifting; AIPushReaction later handles the cases where
// just one of them is set.
bool GO_Character::AIHeldByBeam()
{
    if (mPowerLiftTime == 0.0f || mLifting <= 0)
    {
        return false;
    }
    AILookAround();
    return true;
}

void GO_Character::AILookAround()
{
    // Tested before the animation starts, so the voice is heard once and not in each frame of
    // looking.
    if (mCurrentAnim != kAnimLook1)
    {
        PlayVoice(kVoiceLook1, 0.8f);
    }
    PlayAnimation(kAnimLook1, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
    if (!FacingLocked())
    {
        mFacing = 0.0f;
    }
}

// Either of the first two slots' heroes being down is enough; an empty slot does not count. While
// it returns true, UpdateAI does nothing further.
bool GO_Character::AICelebrate()
{
    const GO_Character* first = HeroOfSlot(0);
    const GO_Character* second = HeroOfSlot(1);
    const bool heroDown = (first != nullptr && first->mHealth <= 0.0f) || (second != nullptr && second->mHealth <= 0.0f);
    if (!heroDown)
    {
        return false;
    }
    mFacing = 0.0f;
    StopSounds();
    if (mType == kHotdogType)
    {
        // A hot dog celebrates in the air, so it is halted there; the others take on the ground's
        // velocity.
        SetVelocity2D(0.0f, 0.0f);
        if (mCurrentAnim != kAnimFlyVictory)
        {
            PlayAnimation(kAnimFlyVictory, 0.3f, -2, 1.2f, 0, 0.0f, 0.25f);
        }
    }
    else
    {
        if (mOnGround != 0)
        {
            TakeGroundVelocity(*this);
        }
        // Without a ruleset the countdown counts as 0. Each enemy compares it with its own
        // mVictoryDelay, so they need not all start cheering in the same frame.
        const float countdown = gRuleset != nullptr ? gRuleset->mEndCountdown : 0.0f;
        if (mCurrentAnim != kAnimVictory && countdown > mVictoryDelay)
        {
            PlayAnimation(kAnimVictory, 0.3f, -2, 1.2f, 0, 0.0f, 0.25f);
        }
    }
    mAiming = 0.0f;
    return true;
}

// The filters run in order and a target dropped by one stays dropped. Only the hot dog's step acts
// on a missing target, so it must follow the swimming test.
GO_Character* GO_Character::AIFilterTarget(GO_Character* target)
{
    if (target != nullptr && mType == kSteakType && Vector3LengthScalar(target->mCentre - mCentre) > kSteakReach)
    {
        // A distant steak loses its target either way; mReachResult keeps whether it can walk
        // there (2) or not (1).
        if (NavCanReach(this, target))
        {
            mReachResult = 2;
            mAiming = 0.0f;
            mWalking = 1.0f;
            mWaitTimer = 0.0f;
        }
        else
        {
            mReachResult = 1;
        }
        target = nullptr;
    }
    if (target != nullptr && target->mSwimState == 1 && target->mSwimTime > kSwimGiveUpTime)
    {
        target = nullptr;
    }
    // A meatball already rolling keeps its target, however far or unreachable.
    if (target != nullptr && mType == kMeatballType && !Rolling(*this) &&
        (!NavCanReach(this, target) || Vector3LengthScalar(target->mPosition - mPosition) > kMeatballReach))
    {
        mReachResult = 1;
        target = nullptr;
    }
    if (target == nullptr && mType == kHotdogType &&
        (mFlightState == kFlyToGoal || mFlightState == kFlightHold || mFlightState == kFlightTurnBack))
    {
        // With nobody to fly at, these three states give way to retracing.
        mFlightState = kFlightRetrace;
    }
    if (target != nullptr && mType != kHotdogType && mOnIce != 0 && !IceTargetHolds(target))
    {
        target = nullptr;
    }
    if (target != nullptr && mAttackFlag != 0 && mOnGround != 0)
    {
        target = nullptr;
    }
    return target;
}

// On ice an enemy keeps its target only while it stands firm and sees it.
bool GO_Character::IceTargetHolds(const GO_Character* target)
{
    const float facingX = GetFacingVector().x;
    // Opposite signs mean it slides backwards: velocity -2 while facing right drops the target.
    if (std::fabs(mVelocity.x) > 0.01f && mVelocity.x * facingX < 0.0f)
    {
        return false;
    }
    if (!mProbeHits[0].mHit || mOnGround == 0)
    {
        return false;
    }
    const Vector4 way = target->mCentre - mCentre;
    const Vector4 n = Vector3Normalize(way);
    RayHit hit;
    // A hit means something blocks the line to the target; a clear line is enough to hold it.
    if (!AIRay(mCentre, n, Vector3LengthScalar(way), &hit))
    {
        return true;
    }
    // With the line blocked these two types still hold on, unless the target lies more than about
    // 24 degrees below them.
    return (mType == kCheddarType || mType == kWedgeType) && n.y > -0.4f;
}

// Acts only without a target. UpdateAI ignores the result, so its later steps run all the same.
bool GO_Character::AIPushReaction(GO_Character* target)
{
    if (target != nullptr)
    {
        return false;
    }
    if (mPowerLiftTime != 0.0f && mLifting == 0 && mOnGround != 0)
    {
        PlayAnimation(kAnimRunId, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
    }
    if (mPowerLiftTime != 0.0f || mLifting != 0)
    {
        AILookAround();
        return true;
    }
    return false;
}

// The path following behind the character's navigation switch; the type
// proportions leave it at 0, so none of this runs in the game as shipped.
bool GO_Character::AINavigation(GO_Character* target, float dt)
{
    if (mNavSwitch == 0)
    {
        return false;
    }
    mNavReplanTime += dt;
    const bool standing = mOnGround != 0 && mWaitTimer <= 0.0f;
    const GO_Character* hero = HeroOfSlot(0);
    // Replans after one second when standing and not waiting, and after five seconds in any case.
    if (hero != nullptr && ((standing && mNavReplanTime > 1.0f) || mNavReplanTime > 5.0f))
    {
        mNavReplanTime = 0.0f;
        // The escape path is tried only when no path to the hero was found and the enemy is
        // immersed.
        if (!NavFindPath(this, hero->mCentre, false) && Immersed(*this))
        {
            NavFindEscapePath(this);
        }
    }
    // Fewer than two points make no path to follow; false hands the frame back to UpdateAI's
    // ordinary routines.
    if (mNavPathCount < 2)
    {
        return false;
    }
    NavFollowPath(this);
    if (target != nullptr && hero != nullptr)
    {
        // The target only triggers this; the enemy goes for the hero of slot 0, who may be someone
        // else.
        AINavigationTarget(hero, dt);
    }
    return true;
}

// With a target in sight the path gives way: the enemy walks at the hero
// until it stands at its centre, climbs on where it holds a wall, and a
// cheese wedge throws at it.
void GO_Character::AINavigationTarget(const GO_Character* hero, float dt)
{
    const float dx = hero->mCentre.x - mCentre.x;
    // Only the horizontal distance counts, so an enemy right below or above the hero stops too.
    if (std::fabs(dx) > kNavTargetStop)
    {
        mMoveInput = VectorSet(dx > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f, 0.0f);
        MoveOnGround(mMoveInput, dt, 1.0f);
    }
    else if (mOnGround != 0)
    {
        TakeGroundVelocity(*this);
    }
    if (mClingState != 0)
    {
        UpdateClimb(0);
    }
    if (mType == kWedgeType)
    {
        // Aimed from the hands, while the walking above is measured from the centre.
        const Vector4 way = hero->mCentre - mHandsPoint;
        mAimDir = Vector3Normalize(way);
        PlayFireAnimation(mAimDir, Vector3LengthScalar(way), dt);
    }
}

void GO_Character::AIAttack(GO_Character* target, float dt)
{
    bool fired = false;
    if (target != nullptr)
    {
        fired = (mType == kMeatballType || mType == kSteakType) ? MeleeAttack(target, dt) : RangedAttack(target, dt);
    }
    else if (mType == kMeatballType && Rolling(*this))
    {
        // A roll under way is carried on without a target, so MeleeAttack must accept null.
        fired = MeleeAttack(nullptr, dt);
    }
    else
    {
        mAiming = 0.0f;
    }
    if (!fired)
    {
        // Runs in each frame that no attack reported firing, with or without a target, so no
        // weapon sound outlasts its attack.
        StopWeaponSounds();
    }
}
