#pragma once

#include "core/Vector4.h"
#include "world/GameObject.h"

#include <cstdint>

struct LinePoint;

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
    int32_t mDetach = 0;             // 1 while the carried object is let go of its edge
};
