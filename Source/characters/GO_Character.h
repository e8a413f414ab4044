#pragma once

#include "core/math/Vector4.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <cstdint>
#include <string>

class CharacterDef;
class GO_Mesh;
class RenderMesh;
class Texture;
struct LinePoint;

// A hand hold on an outline: the two points of the held segment (each names
// the object it belongs to) and whether the hold is taken.
struct CharacterHold
{
    LinePoint* mPoints[2] = {};
    int32_t mFlag = 0;
};

// Everything a character keeps for one life. GO_Character::Reset starts a
// life by assigning a fresh record, so a member added here is cleared by
// every reset without anyone listing it; the few non-zero starts are set by
// Reset itself.
struct CharacterLife
{
    static constexpr int32_t kSoundChannelCount = 13;
    static constexpr int32_t kProbeCount = 10;

    int32_t mDead = 0;          // set once the character has died
    int32_t mBodyBuilt = 0;     // 1 once a body exists or should exist

    // Body frame in the world.
    Vector4 mCentre = {};       // the body centre (the body's position)
    Vector4 mPrevCentre = {};   // the centre one step earlier
    Vector4 mTopPoint = {};     // top of the body
    Vector4 mBodyUp = {};       // the body's up direction
    Vector4 mSide = {};         // its side direction
    Vector4 mGroundNormal = {}; // the surface under the feet
    Vector4 mGroundTangent = {};
    Vector4 mSlopeNormal = {};  // the slope ground movement follows
    Vector4 mSlopeTangent = {};
    Vector4 mRopeUp = {};       // up along the held rope
    Vector4 mThrowAimDirection = {};

    // Points taken from the skeleton after each pose, in the world.
    Vector4 mFeetPoint = {};
    Vector4 mRightHandPoint = {};
    Vector4 mLeftHandPoint = {};
    Vector4 mHandsPoint = {};   // between the hands: where carried things and ropes are held
    Vector4 mHandsOffset = {};  // mHandsPoint minus the position, x and y only

    // Facing and tilt. Facing angles: -pi/2 faces +x, +pi/2 faces -x.
    float mFacing = 0.0f;        // the target facing
    float mCurrentFacing = 0.0f; // the facing that turns toward it
    float mTargetTilt = 0.0f;
    float mTilt = 0.0f;
    float mTiltRate = 0.0f;
    float mFacingLockTimer = 0.0f; // facing may not change while positive
    int32_t mFallVoiceChannel = 0; // the falling scream's channel, -1 none; locks facing while playing
    int32_t mAITurnRequest = 0;    // the AI's turn marker, cleared when the character acts

    // Timers and power state, in seconds.
    float mTransitTimer = 0.0f; // portal or kiwi-power transit left; the body is carried along
    float mSpeedTimer = 0.0f;
    float mInvincibleTimer = 0.0f;
    float mStarPowerTimer = 0.0f;
    float mBurrowTimer = 0.0f;
    float mFlightTimer = 0.0f;
    int32_t mSpecialState = 0; // 0 off, 1 on, 2 just started
    float mFlashAmount = 0.0f; // the flash a hero's power starts, drawn as a tint
    int32_t mFlashKind = 0;    // 1 after the carrot's fire blast, 2 after the cherry's power
    float mFlashDecay = 0.0f;  // per second
    float mLastHealth = 0.0f;  // health of the previous frame
    float mShadowStrength = 0.0f;
    float mShadowPhase = 0.0f;

    // Carry, rope and climb state.
    uint8_t mCarrying = 0;
    GameObject* mCarried = nullptr;
    uint8_t mHoldingRope = 0;          // 1 while hanging on a rope or vine
    GameObject* mRopeObject = nullptr; // that rope
    int32_t mClingState = 0;           // 0 free, 1 or 2 clinging to a surface
    int32_t mScrambling = 0;           // 1 during a wall scramble
    uint8_t mOnGround = 0;
    RayHit mProbeHits[kProbeCount];    // the collision probes' results

    // Channels of the character's looping sounds, -1 free.
    int32_t mSoundChannels[kSoundChannelCount] = {};

    // Starts that Reset gives the movement, collision, damage and AI steps.
    float mClingMass = 0.0f;
    int32_t mJumpFrames = 0;
    float mAirTime = 0.0f;
    float mKickTime = 0.0f;
    float mHazardTime = 0.0f;
    float mStompTime = 0.0f;
    float mTransitEndTime = 0.0f;
    float mContactTime = 0.0f;
    float mTerrainSpeedFactor = 0.0f; // burrowing speed factor
    float mLiquidFactor = 0.0f;       // seconds since the character last swam
    float mVelocityLead = 0.0f;
    float mGroundTimeThreshold = 0.0f; // feet clearance under which the character stands
    float mDrawFade = 0.0f;
    int32_t mGlowRising = 0;
    int32_t mBurrowState = 0;
    float mHasJetpack = 0.0f;
    int32_t mLastDamageKind = 0;
    float mAccumulatedDamage = 0.0f; // the space level's damage, taken apart from the health
    Vector4 mMuzzlePoint = {};       // where the power's shots leave, and its previous frame's place
    Vector4 mPrevMuzzlePoint = {};
    float mAIReactionDelay = 0.0f;
    float mAIDecisionTimer = 0.0f;
    float mAITurnFactorA = 0.0f;
    float mAITurnFactorB = 0.0f;

    // What the contact rules, the level's removal and the overlay pass keep.
    float mSwapMarker = 0.0f;          // +-0.001 on the two characters of a player's character change
    GameObject* mLastPusher = nullptr; // the object whose outline last pushed the character out
    Vector4 mLaunchPoint = {};         // 0.5 below the last kick-off position
    float mLaunchTimer = 1.0f;         // seconds since the last launch
    float mAgeTimer = 1.0f;            // seconds since the last reset, from 1.0
    GameObject* mAttachedSurface = nullptr; // the surface the character clings to
    int32_t mPushPull = 0;             // 1 while pushing or pulling
    int32_t mCarryMode = 0;            // 0 none, 1 or 2 by the kind of object carried
    int32_t mCarryWords[2] = {};
    int32_t mCarryAttached = 0;
    CharacterHold mHolds[2];
    GameObject* mGroundObject = nullptr; // what the character stands on
    GameObject* mTouchMesh = nullptr;
    Vector4 mMeshContactPoint = {};
    int32_t mMeshContact = 0;
    float mKnockBack = 0.0f;          // side of the last explosion push, -1..1
    float mDirectionFactor = 1.0f;    // kept by the character's update
    float mTerrainCutTimer = 0.0f;    // 0.3 after the level cut terrain for this character
    LinePoint* mRopeNodes[2] = {};    // the nearest rope points of the ground probe
    float mRopeTimer = 0.0f;          // above 0 while letting go of a rope
    float mSpawnTimer = 0.0f;         // seconds since the character appeared
    float mClock = 0.0f;              // seconds of the character's life
    float mGridContacts[3] = {};      // set to 1 by the grid job: liquid touch, speed hazard, deadly cell
    int32_t mGridContactFlag = 0;
    Vector4 mInputDirection = {};
    float mSpecialInput = 0.0f;       // the special-power input
    float mWalkInput = 0.0f;
    float mNearestPickupDistance = 999.9f;
    GameObject* mNearestPickup = nullptr;
    float mGroundVelocityX = 0.0f;    // x velocity of the object under the character
    int32_t mSwimState = 0;           // 0 out of liquid
    float mMoveInputX = 0.0f;         // movement input, about -1..1
    float mMoveInputY = 0.0f;
    float mThrowCameraOffset[2] = {};
    float mSpecialAim[2] = {};
    float mFireTimer = 0.0f;
    int32_t mExitState = 0;           // 1 entering the exit portal, 2 gone in
    int32_t mAIState = 0;             // non-zero while the AI pursues something
    int32_t mFrameFlag = 0;           // set by liquid and attack code, cleared every update
    float mHitFlashTimer = 0.0f;
    float mSpeedGlow = 0.0f;
    Vector4 mHue = {1.0f, 1.0f, 1.0f, 1.0f};
    float mSpriteSize = 1.0f;
    float mScreenSize = 0.0f;
    float mAppearFactor = 1.0f;
    float mCoconutTimer = 0.0f;
    float mCherryTimer = 0.0f;
    float mCarrotTimer = 0.0f;
    float mBounceBoost = 0.0f;
    float mTransitDistance = 0.0f;
    float mGlowAmount = 0.0f;         // set by StartGlow, lowered by the overlay pass
    int32_t mInvincibleDrawn = 0;     // 1 when this frame's image was drawn with the invincibility effect
    int32_t mDetach = 0;              // 1 while the carried object is let go of its edge
    // The outline segment of the carried object the hands hold (the point
    // nearest them and the next one) and the held point's world position.
    LinePoint* mGrabSegment[2] = {};
    Vector4 mGrabPoint = {};
};

// Every hero and every enemy: a GameObject parameterised by its type and the
// type's definition, with a sphere body held in the play plane and two
// discs in the level that let outline tests find it.
class GO_Character : public GameObject, public CharacterLife
{
public:
    static constexpr int32_t kTrailSize = 20;

    // Type 13 or more builds a gorgonzola. slot is the character's index in
    // gCharacters; createBody gives it its discs and its body in the game's
    // physics world (characters that are only drawn have neither).
    GO_Character(int32_t type, int32_t slot, bool createBody);
    // A coconut of slot 0 without a body.
    GO_Character() : GO_Character(0, 0, false) {}
    ~GO_Character() override;
    GO_Character(const GO_Character&) = delete;
    // Copies every member, raw pointers included: the players' character
    // swap moves a player's state into a new character this way.
    GO_Character& operator=(const GO_Character& other) = default;

    // Lifetime.
    // Every per-life default; constructing also clears the discs and the
    // animation state, a level restart keeps them and applies the
    // proportions again.
    void Reset(bool constructing);
    void ResetAnimationState();
    // Height, size, foot ratio and the cling and jump abilities of the type.
    void ApplyTypeProportions();
    // The sphere body, its mass and its play-plane joint.
    void CreateBody();
    // The body disc and the foot disc, made through the editor's drawing page.
    void CreateHelperMeshes();
    void DestroyBody() override;
    void StopSounds();
    // The ring of off-screen images the character is drawn into; count 0 is 20.
    void CreateTrailTextures(int32_t count);
    void FreeTrailTextures();

    // Physics access; none of it touches the body during a transit.
    Matrix4x4 GetWorldMatrix() override;
    void SetVelocity2D(float vx, float vy) override;
    void SetVelocity(float x, float y, float z, float w) override;
    // Force setters scaled by mode (0 none, 1 InverseFrameScale, 2 FrameScale).
    virtual void SetForce(float fx, float fy, int32_t mode);
    // Nothing at all for a zero force.
    virtual void AddForce(float fx, float fy, int32_t mode);

    // Level XML and the editor.
    void AppendEditorProperties(std::vector<EditorProperty*>& list) override;
    void SaveXml(tinyxml2::XMLElement* parent) override;
    void WriteXmlAttributes(tinyxml2::XMLElement* element) override;
    void LoadXml(tinyxml2::XMLElement* element) override;
    // The render mesh named by mTypeName; true when one was loaded.
    bool LoadTypeMesh();
    // Writes the type's definition file (the tuning page's save button);
    // false when it could not be written.
    bool SaveDefinition();

    // Placement. Moves the position toward p by the fraction of the way (the
    // whole way for a fraction of 0 or less, or when p is nearer than the
    // fraction), then the body, centre and hands with it.
    void PlaceAt(Vector4 p, float fraction);
    // Places the body centre at c.
    void PlaceCentreAt(Vector4 c);

    // Facing and tilt.
    void SetFacing(float angle, bool immediate);
    // 0 faces -x, 2 turns round, anything else faces +x.
    void FaceSide(int32_t side);
    Vector4 GetFacingVector() const;
    void SetTargetTilt(float angle, bool immediate);
    void SetTiltRate(float rate);

    // The current animation id, which is also the character's move state.
    int32_t GetCurrentAnim() const { return mCurrentAnim; }

    // Skeleton points in the world (see BoneOffset).
    Vector4 GetFeetPosition();
    Vector4 GetRightHandPosition();
    Vector4 GetLeftHandPosition();
    Vector4 GetHandsPosition() const;
    // p when the straight line from the centre reaches it, else the centre.
    Vector4 GetVisiblePoint(Vector4 p);

    // Per-frame steps the level's character passes call.
    void UpdateCharacter(float dt, int32_t flag);
    // Puts the discs at the body and the feet.
    void PlaceDiscs();
    void FollowRopePoint();
    void ProbeGround(float dt);
    void UpdateAI(float dt);
    void UpdateSpecialPower(float dt);
    void PlayAnimation(int32_t animId, float blend, float speed, float hold);
    void UpdateLiquidImmersion(float dt);
    void TakeLiquidDamage(float dt);
    void StirLiquid(float dt);
    void RepelLiquid(float dt);
    // Lowers health by the amount; a character at 0 or below is dead.
    void ApplyDamage(float amount, int32_t kind, GameObject* source);
    // Drops whatever the character carries.
    void ClearCarry();
    void SetOnGround(bool onGround);
    // Lets go of the rope the character holds.
    void ReleaseRope(int32_t kickOff);

    void StartGlow(float amount, float duration);
    // 1: the top shadow, 0: the bottom shadow.
    void DrawShadow(int32_t top);
    // Draws the character off screen (pass 0) or on screen (pass 1).
    virtual void DrawCharacter(int32_t pass, int32_t flag, float scale);
    void DrawNavPath();

    // Identity and definition.
    int32_t mType = 0;                // CharacterType; types above 4 are enemies
    CharacterDef* mDef = nullptr;     // the type's entry of gCharacterDefs
    int32_t mCharacterSlot = 0;       // the slot of gCharacters it was made for
    std::string mTypeName;            // "Type" of the level XML
    RenderMesh* mTypeMesh = nullptr;  // the mesh of that name, owned by the resource cache
    int32_t mIsAI = 0;
    int32_t mPlayerIndex = -1;        // the player steering it, -1 none
    int32_t mIsEnemy = 0;             // 1 for the types the players never steer

    // Body and proportions (the body height is the GameObject's mHeight).
    float mSize = 0.0f;               // the collision sphere has radius 0.7 x mSize
    float mFootRatio = 0.0f;          // body centre above the feet, as a part of the height
    int32_t mClingAbility = 0;        // 0 cannot cling
    int32_t mJumpAbility = 0;
    dMass mBodyMass = {};
    float mBaseMass = 0.0f;           // the mass the body was built with
    GO_Mesh* mBodyDisc = nullptr;
    GO_Mesh* mFootDisc = nullptr;

    // Animation state, kept through a level restart.
    int32_t mCurrentAnim = 0;
    int32_t mClipSlot = 0;
    int32_t mPrevClipSlot = 0;
    int32_t mLayerRing = 0;
    int32_t mBlendLayer = 0;
    int32_t mNextAnim = 0;            // AnimId to chain to, -1 loop, -2 hold
    float mAnimSpeed = 0.0f;
    float mAnimTime = 0.0f;
    float mAnimPhase = 0.0f;
    float mPrevAnimPhase = 0.0f;
    float mBlendRate = 0.0f;
    float mBlendClock = 0.0f;
    float mBlendStart = 0.0f;
    float mBlendEnd = 0.0f;
    float mChainBlend = 0.0f;
    float mBlendRemaining = 0.0f;
    float mBlendProgress = 0.0f;
    // Set when a holding clip reached its end; each character holds its own
    // clip, so others of the type go on animating.
    bool mAnimHolding = false;
    int32_t mTouchedMaterial = 0; // material whose texture the skinned drawing puts on unit 2

    // The trail ring the character is drawn into.
    Texture* mTrailTextures[kTrailSize] = {};
    Texture* mTrailExtraTexture = nullptr;
    Vector4 mTrailPositions[kTrailSize] = {};
    int32_t mTrailIndex = 0;
    int32_t mTrailCount = 0;

private:
    // A bone's offset from the position in the character's own frame: the
    // translation of its global matrix in the type's skeleton. False when
    // the skeleton has no such bone.
    bool BoneOffset(const char* bone, Vector4* offset) const;
    // The bone's offset turned by tilt and facing, from the position; the
    // position itself, with one log line per type, when a bone is missing.
    Vector4 BonePoint(const char* bone);
    void ScaleForce(float fx, float fy, int32_t mode, float* kx, float* ky) const;
    // One disc of CreateHelperMeshes: an oval of the radius, kind 2 body, 1 foot.
    GO_Mesh* MakeDisc(float radius, int32_t kind);
};
