#pragma once

#include "audio/SoundManager.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"

#include <ode/ode.h>

#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class GO_Character;
class ParticleEmitter;

namespace tinyxml2
{
class XMLElement;
}

// A link to another level object. Files store only the UID; the level fills
// in the pointer once every object of the level has been read.
struct ObjectLink
{
    GameObject* mObject = nullptr;
    int32_t mUID = -1;
};

using ObjectLinkList = std::vector<ObjectLink*>;

// One editable value on the editor's property panel.
struct EditorProperty
{
    EditorProperty(const std::u16string& name, void* value, int32_t type, float step, float max, float min);

    std::u16string mName;
    void* mValue = nullptr;
    int32_t mType = 0; // 0 float, 1 int, 2 XYZ vector, 3 RGBA colour, 4 bool
    int32_t mIntSettings[3] = {};
    float mMax = 0.0f;
    float mMin = 0.0f;
    float mStep = 0.0f;
};

// Values of mMeshType.
enum MeshType : int32_t
{
    kMeshDynamic = 0,
    kMeshStatic = 1,
    kMeshDynamic2 = 2,
    kMeshPart = 3,
    kMeshLoosePieces = 4,
    kMeshNoPhysics = 5,
    kMeshPortal = 7,
};

// Values of mObjectKind.
enum ObjectKind : int32_t
{
    kObjectKindMesh = 0,
    kObjectKindCharacter = 3,
    kObjectKindExitPortal = 11,
};

// Masses are applied again while this is above 0 (a load sets 10, a removal 2).
extern int32_t gPhysicsSettleFrames;
// While above 0 rope links keep their bodies disabled (set when a mesh splits).
extern int32_t gRopeFreezeFrames;

// The base of every object that lives in a level: drawn shapes, joint parts,
// rope links, devices, portals and characters.
class GameObject : public SoundSource
{
public:
    GameObject();
    virtual ~GameObject();

    // The sounds an object starts follow its place and speed.
    Vector4 SoundPosition() const override { return mPosition; }
    Vector4 SoundVelocity() const override { return mVelocity; }

    // Copies every member; the link vectors end up sharing the same records,
    // which is what the character swap relies on.
    GameObject& operator=(const GameObject& other) = default;
    GameObject(const GameObject& other) = delete;

    // The virtual operations, in slot order.
    virtual void SetRotationMatrix(const dReal* rotation);
    virtual void Update(float dt);
    virtual void Draw(int32_t pass, float material);
    virtual Matrix4x4 GetWorldMatrix();
    virtual Vector4 GetPosition();
    virtual void SetPosition(float x, float y, float z, float w);
    virtual void SetVelocity2D(float vx, float vy);
    virtual void SetVelocity(float x, float y, float z, float w);
    virtual void ResetToStart();
    virtual void SetColor(float r, float g, float b, float a);
    virtual Vector4* GetReferencePosition();
    virtual void Translate(float dx, float dy, float dz, float dw);
    virtual void Rotate(float droll, float dyaw, float dpitch, float dw);
    virtual bool IsDead();
    virtual void DestroyBody();
    virtual float GetHealth();
    virtual void SetHealth(float value);
    virtual void AppendEditorProperties(std::vector<EditorProperty*>& list);
    virtual void SaveXml(tinyxml2::XMLElement* parent);
    virtual void WriteXmlAttributes(tinyxml2::XMLElement* element);
    virtual void LoadXml(tinyxml2::XMLElement* element);
    virtual void ReadXmlAttributes(tinyxml2::XMLElement* element);

    // Wakes the body if the physics step put it to rest. The game's pushes
    // below (forces, torques, a new speed or place) wake it themselves.
    void WakeIfResting();
    // Wakes it for a push of any size but none.
    void WakeUnlessNone(float a, float b);

    // Forces; mode 0 unscaled, 1 InverseFrameScale, 2 FrameScale.
    void AddForce(float fx, float fy, int32_t mode);
    void SetForce(float fx, float fy, int32_t mode);
    void AddForceAtPos(float fx, float fy, float px, float py, int32_t mode);
    void SetLastForce(float x, float y, float z, float w);

    void SetMass(float mass);
    void SetSphereMass(float mass, float radius);
    // The mass the body carries in the world (0 without a body).
    float BodyMass() const;
    void ApplyRotationToBody();
    void SetRotationEuler(float roll, float yaw, float pitch, float w);
    // The body's turn about the view axis: its rate (0 without a body), and
    // setting it or pushing it with a torque (nothing without a body).
    float AngularVelocityZ() const;
    void SetAngularVelocityZ(float z);
    void AddTorqueZ(float z);
    void SetOrientationMatrix(const float* values);
    Vector4 GetDirection();

    // Links.
    void AddLink(GameObject* object);
    void AddToLinkList(ObjectLinkList& list);
    void LinkMutual(GameObject* object);
    void AttachJoint(GameObject* a, GameObject* b);
    void Unlink(GameObject* object, bool removeOwn);
    void ComputeJointOffsets(GameObject* a, GameObject* b);
    void SetupWeldJoint(dJointID joint);
    void SetupHingeJoint(dJointID joint);
    int32_t GetLinkedJointKind();
    // The object of link index of mObjects; null past the end of the list
    // and for a link whose object is not resolved yet.
    GameObject* LinkedObject(size_t index) const;
    // The point at an offset given in this object's own frame: the offset
    // turned by the object's pitch, from its position.
    Vector4 PointAtOffset(const Vector4& offset) const;
    // The other way round: a point's offset from this object, expressed in
    // the object's own frame.
    Vector4 OffsetInFrame(const Vector4& point) const;
    // The lever channel of mElectricColor (0..9), or -1 for a value that
    // names none.
    int32_t ElectricChannel() const;
    // The splash sounds of an object entering or leaving liquid.
    void PlayLiquidSplash(float dt);

    // Marks the object for removal; it is deleted later by the level, never
    // in the middle of an update.
    void ReleaseReferences(int32_t code);
    // The editor's paste: settings and links, not identity, pose or health.
    void CopyFrom(GameObject* source);

    int32_t mUID = -1;
    Vector4 mPosition = {};
    Vector4 mAngles = {}; // roll (x), yaw (y), pitch (z, the turn in the play plane), w
    Vector4 mPreviousPosition = {};
    Vector4 mPreviousAngles = {};
    Matrix4x4 mRotation;
    Vector4 mVelocity = {};
    Vector4 mPreviousVelocity = {};
    Vector4 mAngularVelocity = {};
    Vector4 mUpVector = {};
    Vector4 mColor = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 mScale = {1.0f, 1.0f, 1.0f, 1.0f};
    float mSpeedAverage = 0.0f;
    float mStartRotation = 0.0f;
    float mAngularSpeed = 0.0f;
    float mHeight = 0.0f;
    float mSurfaceFriction = 20.1f;
    float mSurfaceBounce = 1.0f;
    float mHealth = 100.0f;
    float mMagic = 0.0f;
    float mObjectDefence = 10.0f;
    int32_t mObjectKind = -1;
    Vector4 mReferencePosition = {};
    float mRadius = 0.0f; // the mass-sphere radius
    // The outline's turning sum (about +2 pi counter-clockwise with y up,
    // -2 pi clockwise); its sign picks the winding of every index list.
    float mWinding = 0.0f;
    Vector4 mBoxSize = {}; // width and height of the outline's bounding box
    ObjectLinkList mObjects;
    ObjectLinkList mPistonBrother;
    ObjectLinkList mJointsLinked;
    ObjectLinkList mPortalBrother;
    int32_t mMassVisited = 0;
    int32_t mAnchorState = 0; // 0 free, 1 anchored through its cluster, 2 by a one-ended joint of its own
    int32_t mPinned = 0;
    int32_t mOnSlider = 0;
    int32_t mAnchorDepth = 0;
    int32_t mClusterMark = 0;
    int32_t mJointMode = 0; // on joint objects, the kind the editor wants: 0 hard, 1 pin, 2 engine
    int32_t mBeingDragged = 0; // 1 while the editor holds the object
    int32_t mMaterialType = 11;
    Vector4 mCreationOffset = {};
    Vector4 mTopLeftOffset = {};
    Vector4 mTextureOffset = {};
    Vector4 mTextureOffset2 = {};
    Vector4 mCreationOffset2 = {};
    Vector4 mTopLeftOffset2 = {};
    Vector4 mClusterCentre = {};
    float mPicRect[4] = {0.0f, 0.0f, 1.0f, 1.0f}; // the picture's rectangle in its texture: ua, va, ub, vb
    int32_t mVisible = 1;
    int32_t mRemoveCode = 0;
    int32_t mConstantOne = 1;
    int32_t mDamageEnabled = 1;
    int32_t mUnlinkedFrames = 0;
    Vector4 mStartPosition = {};

    // Physics part: body, geometry, joint and the joint settings.
    dBodyID mBody = nullptr;
    dGeomID mGeom = nullptr;
    dJointID mJoint = nullptr;
    Vector4 mJointOffset0 = {};
    Vector4 mJointOffset1 = {};
    Vector4 mBracketOffset = {};
    int32_t mJointType = 0; // 0 hinge, 1 slider, 4 and 5 welds
    int32_t mPartType = -1;
    float mJointStrength = 0.0f;
    float mJointMotorMax = 0.0f;
    float mJointMotorTorque = 0.0f;
    float mJointMotorMaxVel = 0.0f;
    float mJointLoStop = 0.0f;
    float mJointHiStop = 0.0f;
    float mJointLoStop2 = -3.5f;
    float mJointHiStop2 = 3.5f;
    float mJointStopERP = 0.2f;
    float mJointStopCFM = 0.0f;
    float mJointBounce = 0.0f;
    float mJointCFM = 0.0f;
    float mPistonDirection = 1.0f;
    float mPistonLastDirection = 1.0f;
    int32_t mAnchor = 0;
    int32_t mMeshType = 0;
    int32_t mHasContact = 0;
    int32_t mContactContinues = 0;
    Vector4 mContactNormal = {};
    Vector4 mContactPoint = {};
    GameObject* mTouchObject = nullptr;
    // The coconut's beam: what it gathered of this object's outline this
    // frame (the pull from far points, the sums of the points and of their
    // normals, and their count); the game update clears them every frame.
    Vector4 mTelekinesisPullFar = {};
    Vector4 mTelekinesisPointSum = {};
    Vector4 mTelekinesisNormalSum = {};
    int32_t mTelekinesisCount = 0;
    // Outline points under liquid, counted by the mesh's liquid forces; the
    // beam lifts a wet object with less force.
    int32_t mSubmergedPoints = 0;
    // An electric arc a device hangs on the object: set on each frame the
    // object fires it, and its root emitter.
    int32_t mArcActive = 0;
    ParticleEmitter* mArc = nullptr;
    // Fires the object's arc this frame from the point along the aim: the
    // first frame starts the root (behaviour 106) with the energy, later
    // frames re-aim it; then the arc is walked and the tint follows the
    // shared glow.
    void FireArc(Vector4 point, Vector4 aim, float dt, float energy);
    // The arc tint derived from the shared glow on each frame the object fires.
    float mArcTint[5] = {};
    dContactGeom mLastContactGeom = {};

    uint8_t mContactsOn = 1; // 0 keeps the object out of contacts
    // The physics step put the body to rest (it lay still); anything that
    // touches, joins or pushes it wakes it, and the mark goes with that.
    bool mResting = false;
    int32_t mRebuildState = 0;
    int32_t mSelectionMark = 0;
    float mDepth = 1.2f;
    bool mDrawnShape = false;
    float mMass = 0.0f;
    bool mIsRope = false;
    bool mRopeMassApplied = false;
    float mRopeRadius = 1.0f;
    int32_t mCountdown = 0;
    bool mPushed = false;
    GO_Character* mCarrier = nullptr;
    float mLiquidLevel = 0.0f;        // twice the wet share, from the liquid forces
    float mCarrierIgnoreTime = 0.0f; // grace after a throw: no contacts with the carrier
    int32_t mCharacterMeshMark = 0;  // 1 or 2 on a character's own two discs
    // Seen from a climbing character, the object it climbs over; seen from
    // an object, the character climbing or hanging on it. The pair takes no
    // contacts while mHoldMode is 1, and the object records none of its own
    // while it has a holder.
    GameObject* mHolder = nullptr;
    int32_t mHoldMode = 0;
    int32_t mLiquidCellCount = 0;
    int32_t mInLiquid = 0;
    int32_t mWasDeepInLiquid = 0;
    int32_t mWasOutOfLiquid = 1;
    int32_t mLiquidKind = 0;
    float mPinLoose = 5.0f;
    float mPinRetract = 0.0f;
    float mEngineSpeed = 3.0f;
    float mEngineStop = 0.0f;
    float mEngineOnce = 0.0f;
    float mEngineOffset = 0.0f;
    float mEngineDirection = 1.0f;
    float mPistonOut = 10.0f;
    float mPistonIn = 10.0f;
    float mPistonOnce = 0.0f;
    float mPistonNumber = 0.0f;
    float mElectricState = 0.0f;
    float mPreviousElectricState = 0.0f;
    float mElectricColor = 0.0f;
    float mSpringResist = 1.0f;
    float mSpringPush = 1.0f;
    int32_t mPartOfBracket = 0;
    int32_t mHingePart = 0;
    int32_t mEditorAttachable = 0;
    int32_t mGlueHelper = 0;
    GameObject* mGlueObject = nullptr;
    int32_t mRopeType = -1;
    int32_t mWelded = 0;
    int32_t mWeldLink = 0; // set by the drawing editor on a mesh welded to a touching one
    int32_t mPicObject = -1;
    int32_t mPicObjectFrame = 0;
    int32_t mPathObject = 0;
    int32_t mOnPath = 0;
    int32_t mConverted = 0;
    GameObject* mPath = nullptr;
    float mPathSpeed = 3.0f;
    int32_t mTransferCooldown = 0;
    // What the characters keep or read each frame on any object.
    float mParticleDamage = 0.0f;  // damage particle hits left, consumed by the character update
    float mMagicFlash = 0.0f;      // 1.0 while a special power drains magic
    int32_t mOnScreen = 0;
    float mViewEdgeDistance = -1.0f; // -1 outside the view
    int32_t mFrameCountdown = 0;   // frames
    float mPowerLiftTime = 0.0f;   // seconds left of the coconut power's hold
    int32_t mDeviceType = -1;
    int32_t mLastTouchId = 0; // the kind tag of the last loose piece or emitter point that touched the outline
    int32_t mLastHitBy = -1; // player slot of the last attacker; particle hits credit their owner
    int32_t mPicIndex = 0;
    ParticleEmitter* mParticleEmitters[5] = {};
    Vector4 mParticleOffset[5] = {};
    Vector4 mGridTopLeft = {};
    int32_t mLinkedJointKind = -1;
    // HUD: how far below the object (above it while it is upside down) its
    // health bar hangs, in world units.
    float mBarOffset = 0.0f;
    Vector4 mLastForce = {};
    int32_t mNoContact = 0; // while above 0 the object takes no contacts
    int32_t mGenerateLiquidType = 0;
    int32_t mGenerateLiquidDirectional = 1;
    float mGenerateLiquidAmount = 0.1f;
    float mGenerateLiquidSpeed = 0.1f;
    float mGenerateLiquidWidth = 5.0f;
    int32_t mRopeStage = 0;
    int32_t mRopeNumber = -1;
    int32_t mClusterVisited = 0;
    int32_t mFixedHeld = 0; // held by a one-ended hard joint of its own (cluster queries)
    int32_t mDriveKind = 0; // 1 piston, 2 engine in the object's cluster (cluster queries)
    int32_t mLinkVisited = 0;
    int32_t mSharpContact = 0;
    float mLeverGoToState = 0.0f;
    int32_t mPathSoundOn = 0;
    int32_t mMotorSoundOn = 0;
    int32_t mPathSound = -1;
    int32_t mMotorSound = -1;
    int32_t mRodType = 0;
    int32_t mTopTexIndex = 0;
    int32_t mTopTexMixIndex = 0;
    int32_t mTopTexEdgeIndex = 0;
    Vector4 mTexColorOffset = {};
    float mTransferTimer = 0.0f;
    int32_t mTopStripEnabled = 1;
    float mContactFriction = 0.0f; // the material's friction, refreshed every frame by the mesh

private:
    // The steps of Update, in the order it runs them.
    void RunDownTransferTimer(float dt);
    void UpdateLoopSounds();
    void UpdateBodyGravity();
    void AdvanceCountersAndPose();
    void IntegrateWithoutBody(float dt);
    void FollowBody(bool editorOpen);
    void RefreshMass(bool editorOpen);
    void ReadBodyMotion();
    void LockToPlane();
    void MoveBracketHeld();
    void PlaceOnJointPoint(bool editorOpen);
    Vector4 JointPoint(bool editorOpen);
    void BreakStretchedRope(float dt, bool editorOpen);
};

// An object-local point in the world: turned by the object's rotation and
// moved by its position (all four components).
Vector4 LocalToWorld(const Vector4* point, const GameObject* object);
