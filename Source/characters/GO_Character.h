#pragma once

#include "core/math/Vector4.h"
#include "world/GameObject.h"

#include <cstdint>

struct LinePoint;
class Texture;

// A hand hold on an outline: the two points of the held segment (each names
// the object it belongs to) and whether the hold is taken.
struct CharacterHold
{
    LinePoint* mPoints[2] = {};
    int32_t mFlag = 0;
};

// Every hero and enemy. So far it carries the state that the contact rules
// and the removal of level objects read and write.
class GO_Character : public GameObject
{
public:
    GO_Character();
    // A character of the type with its slot tag; withBody gives it its
    // sphere body in the game's physics world.
    GO_Character(int32_t type, int32_t tag, bool withBody);
    ~GO_Character() override;

    // The off-screen images the character is drawn into; made for heroes.
    void CreateTrailTextures(int32_t flag);
    void FreeTrailTextures();

    // Per-frame steps the level's character passes call.
    void UpdateCharacter(float dt, int32_t flag);
    void FollowRopePoint();
    void ProbeGround(float dt);
    void UpdateAI(float dt);
    void UpdateSpecialPower(float dt);
    void PlayAnimation(int32_t animId, float blend, float speed, float hold);
    void UpdateLiquidImmersion(float dt);
    void TakeLiquidDamage(float dt);
    void StirLiquid(float dt);
    void RepelLiquid(float dt);

    // The current animation id, which is also the character's move state.
    int32_t GetCurrentAnim() const { return mCurrentAnim; }
    // Lowers health by the amount; a character at 0 or below is dead.
    void ApplyDamage(float amount, int32_t kind, GameObject* source);
    // Drops whatever the character carries.
    void ClearCarry();
    // Sets the position (the whole way for a fraction of 0 or less) and
    // moves the body and the centre with it.
    void PlaceAt(Vector4 position, float fraction);
    // Adds a force to the body, scaled by mode (0 none, 1 InverseFrameScale,
    // 2 FrameScale); nothing in portal transit or for a zero force.
    virtual void AddForce(float fx, float fy, int32_t mode);
    void SetOnGround(bool onGround);
    // Lets go of the rope the character holds.
    void ReleaseRope(int32_t kickOff);

    int32_t mType = 0;
    int32_t mIsAI = 0;
    int32_t mDead = 0;             // above 0 once dying
    int32_t mCurrentAnim = 0;
    float mSize = 0.0f;             // body size; the collision sphere has radius 0.7 x mSize
    Vector4 mBodyUp = {0.0f, 1.0f, 0.0f, 0.0f}; // the body's up direction
    Vector4 mCentre = {};           // the body centre in the world
    Vector4 mHandPoint = {};        // between the two hand bones, stored at every draw
    float mTransitTimer = 0.0f;     // seconds of portal transit left
    float mStarPowerTimer = 0.0f;
    float mSwapMarker = 0.0f;       // +-0.001 on the two characters of a player's character change
    GameObject* mLastPusher = nullptr; // the object whose outline last pushed the character out
    Vector4 mLaunchPoint = {};      // 0.5 below the last kick-off position
    float mLaunchTimer = 1.0f;      // seconds since the last launch
    float mAgeTimer = 1.0f;         // seconds since the last reset, from 1.0
    GameObject* mAttachedSurface = nullptr; // the surface the character clings to
    bool mOnGround = false;
    int32_t mPushPull = 0;          // 1 while pushing or pulling
    int32_t mCarryMode = 0;         // 0 none, 1 or 2 by the kind of object carried
    uint8_t mCarrying = 0;
    int32_t mCarryWords[2] = {};
    int32_t mCarryAttached = 0;
    GameObject* mCarried = nullptr;
    CharacterHold mHolds[2];
    GameObject* mGroundObject = nullptr; // what the character stands on
    GameObject* mTouchMesh = nullptr;
    Vector4 mMeshContactPoint = {};
    int32_t mMeshContact = 0;
    uint8_t mHoldingRope = 0;            // 1 while hanging on a rope or vine
    GameObject* mRopeObject = nullptr;   // that rope
    float mKnockBack = 0.0f;             // side of the last explosion push, -1..1
    float mDirectionFactor = 1.0f;       // kept by the character's update
    float mTerrainCutTimer = 0.0f;       // 0.3 after the level cut terrain for this character
    float mTerrainSpeedFactor = 1.0f;    // burrowing speed factor
    int32_t mTag = 0;                    // the slot of gCharacters it was made for
    int32_t mIsEnemy = 0;                // 1 for types above 5
    int32_t mPlayerIndex = -1;           // the player steering it, -1 none
    LinePoint* mRopeNodes[2] = {};       // the nearest rope points of the ground probe
    int32_t mTrailTexturesMade = 0;
    float mRopeTimer = 0.0f;         // above 0 while letting go of a rope
    float mSpawnTimer = 0.0f;        // seconds since the character appeared
    float mClock = 0.0f;             // seconds of the character's life
    float mGridContacts[3] = {};     // set to 1 by the grid job: liquid touch, speed hazard, deadly cell
    int32_t mGridContactFlag = 0;
    int32_t mSpecialState = 0;       // the special power's state
    Vector4 mInputDirection = {};
    float mSpecialInput = 0.0f;      // the special-power input
    float mWalkInput = 0.0f;
    float mNearestPickupDistance = 999.9f;
    GameObject* mNearestPickup = nullptr;
    // What the follow camera and the overlay pass read.
    float mFacing = 0.0f;          // its sign tells the side the character faces
    float mGroundVelocityX = 0.0f; // x velocity of the object under the character
    int32_t mClingState = 0;       // non-zero while clinging to a surface
    int32_t mSwimState = 0;        // 0 out of liquid
    float mMoveInputX = 0.0f;      // movement input, about -1..1
    float mMoveInputY = 0.0f;
    float mFlightTimer = 0.0f;     // seconds of star-power flight left
    float mThrowCameraOffset[2] = {};
    float mSpecialAim[2] = {};
    float mFireTimer = 0.0f;
    int32_t mExitState = 0;        // 1 entering the exit portal, 2 gone in
    int32_t mAIState = 0;          // non-zero while the AI pursues something
    int32_t mFrameFlag = 0;        // set by liquid and attack code, cleared every update
    float mHitFlashTimer = 0.0f;
    float mSpeedGlow = 0.0f;
    Vector4 mHue = {1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr int32_t kRingSize = 20;
    Texture* mRingTextures[kRingSize] = {};
    Vector4 mRingPositions[kRingSize] = {};
    int32_t mRingIndex = 0;
    int32_t mRingCount = 1;
    float mSpriteSize = 1.0f;
    float mScreenSize = 0.0f;
    float mAppearFactor = 1.0f;
    float mSpeedTimer = 0.0f;
    float mInvincibleTimer = 0.0f;
    float mCoconutTimer = 0.0f;
    float mCherryTimer = 0.0f;
    float mCarrotTimer = 0.0f;
    float mBounceBoost = 0.0f;
    float mEffectStrength = 0.0f;
    float mFacingAngle = 0.0f;
    float mTransitDistance = 0.0f;
    float mGlowAmount = 0.0f;      // set by StartGlow, lowered by the overlay pass
    int32_t mEffectKind = 0;       // of the special effect: 1 carrot fire blast, 2 cherry power
    int32_t mInvincibleDrawn = 0;  // 1 when this frame's image was drawn with the invincibility effect
    void StartGlow(float amount, float duration);
    // 1: the top shadow, 0: the bottom shadow.
    void DrawShadow(int32_t top);
    // Draws the character off screen (pass 0) or on screen (pass 1).
    virtual void DrawCharacter(int32_t pass, int32_t flag, float scale);
    void DrawNavPath();
    int32_t mDetach = 0;             // 1 while the carried object is let go of its edge
    // The outline segment of the carried object the hands hold (the point
    // nearest them and the next one) and the held point's world position.
    LinePoint* mGrabSegment[2] = {};
    Vector4 mGrabPoint = {};
};
