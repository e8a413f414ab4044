/*
 * Places, pushes, joins and releases level objects, keeping the game's own pose and speed in step
 * with the ODE body or geometry behind them. Setters store the game's copy and then hand it to
 * ODE, while forces go straight to the body and are noted in mLastForce. Both wake a body marked
 * mResting, but only for a real change or a push other than zero. Links are heap records owned by
 * the list that holds them; AttachJoint and Unlink change them together with the ends of the ODE
 * joint. ReleaseReferences has to run before an object is deleted, so that no character or carrier
 * keeps a pointer to it.
 */
#include "world/GameObject.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/draw/DebugOutput.h"
#include "core/tables/Globals.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "world/EditorState.h"
#include "effects/ParticleEmitter.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <cmath>

// SetSphereMass does nothing while this is 0; ReleaseReferences raises it to 2.
int32_t gPhysicsSettleFrames = 0;

namespace
{
constexpr float kTwoPi = 6.2831855f;
// ODE aborts on a mass of 0 or less; a body never gets less than this.
constexpr dReal kMinBodyMass = 0.001;

// A mode other than 1 or 2 leaves the force unscaled.
float ForceScale(int32_t mode)
{
    if (mode == 1)
    {
        return InverseFrameScale();
    }
    if (mode == 2)
    {
        return FrameScale();
    }
    return 1.0f;
}

// Frees the link records only; the objects they point to belong to someone else.
void DeleteLinks(ObjectLinkList& list)
{
    for (ObjectLink* link : list)
    {
        delete link;
    }
    list.clear();
    list.shrink_to_fit();
}

// Appends fresh records rather than sharing the old ones, because each list deletes its own
// records in the destructor.
void CopyLinks(ObjectLinkList& to, const ObjectLinkList& from)
{
    for (const ObjectLink* link : from)
    {
        to.push_back(new ObjectLink{link->mObject, link->mUID});
    }
}

// Whether a value the game hands a body differs from what it holds by more
// than the rounding of the game's own copy (the update writes the body's
// place back every frame through float).
bool Differs(const dReal* held, float x, float y, float z)
{
    // The limit holds per axis, not for the distance: 5.0004 against 5.0 counts as the same, 5.002
    // does not.
    constexpr dReal kSame = dReal(1.0e-3);
    return std::fabs(held[0] - dReal(x)) > kSame || std::fabs(held[1] - dReal(y)) > kSame ||
           std::fabs(held[2] - dReal(z)) > kSame;
}
} // namespace

// The value is edited through the raw pointer, so whatever it points into must outlive the
// property. The limits come as step, max, min, which is not the order of the fields.
EditorProperty::EditorProperty(const std::u16string& name, void* value, int32_t type, float step, float max,
                               float min)
    : mName(name), mValue(value), mType(type), mMax(max), mMin(min), mStep(step)
{
}

GameObject::GameObject()
{
    mClusterCentre = mPosition;
}

// Geometry, body and links go first, then the emitters and sounds are told to stop. Both ODE
// handles may be null, since an object can have a geometry without a body or neither.
GameObject::~GameObject()
{
    gDebugOutput->PrintString(0, "deleting a game object \n");
    if (mGeom != nullptr)
    {
        gDebugOutput->PrintString(0, "destroying physics geometry\n");
        dGeomDestroy(mGeom);
        mGeom = nullptr;
    }
    if (mBody != nullptr)
    {
        gDebugOutput->PrintString(0, "destroying physics body\n");
        dBodyDestroy(mBody);
        mBody = nullptr;
    }
    DeleteLinks(mObjects);

    // A bracket part leaves the bracket's list of the parts it holds.
    if (mPartOfBracket > 0 && mMeshType == kMeshPart && gLevel != nullptr && gLevel->mDestroying == 0 &&
        !mJointsLinked.empty() && mJointsLinked[0]->mObject != nullptr)
    {
        // Reached through this object's own first link, so it must run before mJointsLinked is
        // freed below. One record at most is taken out, and the loop ends there because the erase
        // shifts the indices.
        ObjectLinkList& held = mJointsLinked[0]->mObject->mJointsLinked;
        for (size_t i = 0; i < held.size(); ++i)
        {
            if (held[i]->mObject == this)
            {
                delete held[i];
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }

    DeleteLinks(mJointsLinked);
    DeleteLinks(mPistonBrother);
    DeleteLinks(mPortalBrother);

    // The emitters are only switched off here, not deleted; empty slots are null.
    for (ParticleEmitter* emitter : mParticleEmitters)
    {
        if (emitter != nullptr)
        {
            emitter->mActive = 0;
        }
    }
    if (gSoundManager != nullptr)
    {
        // The flag says whether the handle is in use; an object that never started the sound still
        // holds -1.
        if (mMotorSoundOn != 0)
        {
            gSoundManager->Stop(mMotorSound);
        }
        if (mPathSoundOn != 0)
        {
            gSoundManager->Stop(mPathSound);
        }
        // One-shot sounds outlive their object; they stop following it.
        gSoundManager->ForgetOwner(this);
    }
}

// Takes over a turn computed by ODE; ApplyRotationToBody goes the other way. Of the angles only
// the pitch is refreshed, roll and yaw keep their values.
void GameObject::SetRotationMatrix(const dReal* rotation)
{
    // ODE keeps a 3x4 row-major matrix for column vectors; ours is its transpose.
    mRotation = Matrix4x4();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Row and column trade places, and ODE's rows are four values long: m[1][2] comes from
            // rotation[9].
            mRotation.m[r][c] = static_cast<float>(rotation[c * 4 + r]);
        }
    }
    // For a turn t about z, m[0][0] is cos t and m[1][0] is -sin t, so the minus gives back t. The
    // result is brought into 0 to 2 pi: a turn of -90 degrees gives -1.571 and is stored as 4.712.
    float pitch = -std::atan2(mRotation.m[1][0], mRotation.m[0][0]);
    if (pitch < 0.0f)
    {
        pitch += kTwoPi;
    }
    mAngles.z = pitch;
}

void GameObject::Draw(int32_t, float)
{
}

// Vectors are rows here, so the leftmost matrix acts first: scale, then turn, then move. Another
// order would stretch the object along the world's axes or turn it about the world's origin.
Matrix4x4 GameObject::GetWorldMatrix()
{
    return MatrixScaling(mScale.x, mScale.y, mScale.z) * mRotation *
           MatrixTranslation(mPosition.x, mPosition.y, mPosition.z);
}

Vector4 GameObject::GetPosition()
{
    return mPosition;
}

// A body takes precedence and the geometry is placed directly only when there is none. The w
// component stays in the game's copy, and mReferencePosition is reset to the new place.
void GameObject::SetPosition(float x, float y, float z, float w)
{
    mPosition = VectorSet(x, y, z, w);
    if (mBody != nullptr)
    {
        // The comparison needs the body's old place, so it comes before the write. Without it,
        // writing back an unchanged position each frame would wake a resting body every time.
        if (mResting && Differs(dBodyGetPosition(mBody), x, y, z))
        {
            WakeIfResting();
        }
        dBodySetPosition(mBody, dReal(x), dReal(y), dReal(z));
    }
    else if (mGeom != nullptr)
    {
        dGeomSetPosition(mGeom, dReal(x), dReal(y), dReal(z));
    }
    mReferencePosition = mPosition;
}

// The body gets a z speed of 0, while mVelocity.z and w keep what they held.
void GameObject::SetVelocity2D(float vx, float vy)
{
    mVelocity.x = vx;
    mVelocity.y = vy;
    if (mBody != nullptr)
    {
        if (mResting && Differs(dBodyGetLinearVel(mBody), vx, vy, 0.0f))
        {
            WakeIfResting();
        }
        dBodySetLinearVel(mBody, dReal(vx), dReal(vy), dReal(0));
    }
}

void GameObject::SetVelocity(float x, float y, float z, float w)
{
    mVelocity = VectorSet(x, y, z, w);
    if (mBody != nullptr)
    {
        if (mResting && Differs(dBodyGetLinearVel(mBody), x, y, z))
        {
            WakeIfResting();
        }
        dBodySetLinearVel(mBody, dReal(x), dReal(y), dReal(z));
    }
}

// Only the place is restored; turn, speed and health stay as they are.
void GameObject::ResetToStart()
{
    SetPosition(mStartPosition.x, mStartPosition.y, mStartPosition.z, mStartPosition.w);
}

void GameObject::SetColor(float r, float g, float b, float a)
{
    mColor = VectorSet(r, g, b, a);
}

// Points into the object itself: it is valid as long as the object lives, and the next SetPosition
// overwrites what was written through it.
Vector4* GameObject::GetReferencePosition()
{
    return &mReferencePosition;
}

// Goes through the virtual SetPosition, so the body moves along. dw is added to w as well; pass 0
// to keep it.
void GameObject::Translate(float dx, float dy, float dz, float dw)
{
    SetPosition(mPosition.x + dx, mPosition.y + dy, mPosition.z + dz, mPosition.w + dw);
}

// Adds to the stored angles only, without wrapping them. mRotation and the body do not turn;
// SetRotationEuler sets all three.
void GameObject::Rotate(float droll, float dyaw, float dpitch, float dw)
{
    mAngles.x += droll;
    mAngles.y += dyaw;
    mAngles.z += dpitch;
    mAngles.w += dw;
}

// A health of exactly 0 already counts as dead.
bool GameObject::IsDead()
{
    return mHealth <= 0.0f;
}

// Does nothing at this level; the destructor frees the body itself.
void GameObject::DestroyBody()
{
}

float GameObject::GetHealth()
{
    return mHealth;
}

void GameObject::SetHealth(float value)
{
    mHealth = value;
}

void GameObject::AppendEditorProperties(std::vector<EditorProperty*>& list)
{
    // The tuning lists sit behind a developer switch that is off in this game.
}

void GameObject::SaveXml(tinyxml2::XMLElement* parent)
{
}

void GameObject::LoadXml(tinyxml2::XMLElement* element)
{
}

// The body is enabled only if the mark was set, so one disabled for another reason stays disabled.
// The mark is cleared even when there is no body.
void GameObject::WakeIfResting()
{
    if (mResting && mBody != nullptr)
    {
        dBodyEnable(mBody);
    }
    mResting = false;
}

// The values are compared with 0 exactly, so the smallest push in either direction wakes the body.
// A caller with a single value passes 0 for the other.
void GameObject::WakeUnlessNone(float a, float b)
{
    if (mResting && (a != 0.0f || b != 0.0f))
    {
        WakeIfResting();
    }
}

// Adds to whatever the body has gathered for the coming step. mLastForce keeps the force as given,
// before scaling, and replaces the earlier one. Without a body nothing is recorded either.
void GameObject::AddForce(float fx, float fy, int32_t mode)
{
    if (mBody == nullptr)
    {
        return;
    }
    float s = ForceScale(mode);
    WakeUnlessNone(fx, fy);
    dBodyAddForce(mBody, dReal(fx * s), dReal(fy * s), dReal(0));
    mLastForce = VectorSet(fx, fy, 0.0f, 0.0f);
}

// Unlike AddForce this replaces the force gathered so far, including pushes made earlier in the
// same step.
void GameObject::SetForce(float fx, float fy, int32_t mode)
{
    if (mBody == nullptr)
    {
        return;
    }
    float s = ForceScale(mode);
    WakeUnlessNone(fx, fy);
    dBodySetForce(mBody, dReal(fx * s), dReal(fy * s), dReal(0));
    mLastForce = VectorSet(fx, fy, 0.0f, 0.0f);
}

// The point is in world coordinates, and a push off the centre of mass also turns the body.
void GameObject::AddForceAtPos(float fx, float fy, float px, float py, int32_t mode)
{
    if (mBody == nullptr)
    {
        return;
    }
    float s = ForceScale(mode);
    WakeUnlessNone(fx, fy);
    dBodyAddForceAtPos(mBody, dReal(fx * s), dReal(fy * s), dReal(0), dReal(px), dReal(py), dReal(0));
    float length = std::sqrt(fx * fx + fy * fy);
    float last = std::sqrt(mLastForce.x * mLastForce.x + mLastForce.y * mLastForce.y + mLastForce.z * mLastForce.z);
    // Several points may be pushed in a row, so only a stronger push replaces the noted one. With
    // (3, 4) noted, length 5, a push of (6, 0) takes its place and one of (4, 0) does not.
    if (length > last)
    {
        mLastForce = VectorSet(fx, fy, 0.0f, 0.0f);
    }
}

void GameObject::SetLastForce(float x, float y, float z, float w)
{
    mLastForce = VectorSet(x, y, z, w);
}

// Stores the value only; the body's own mass changes through SetSphereMass.
void GameObject::SetMass(float mass)
{
    mMass = mass;
}

// Gives the body the mass and inertia of a solid sphere, and only during the settle frames, so a
// call at another time changes nothing.
void GameObject::SetSphereMass(float mass, float radius)
{
    if (gPhysicsSettleFrames == 0 || mBody == nullptr)
    {
        return;
    }
    // A sphere's inertia is 0.4 * mass * radius squared, so a tiny radius would let the body spin
    // up at the slightest touch. Mass 10 with radius 0.5 would give 1; with the radius raised to 2
    // it gives 16.
    if (radius < 2.0f)
    {
        radius = 2.0f;
    }
    // A level file can hold a mass of 0 or less, which ODE refuses by aborting.
    dReal total = dReal(mass);
    // Written as a negated test so that a NaN is replaced too.
    if (!(total >= kMinBodyMass))
    {
        total = kMinBodyMass;
    }
    dMass m;
    dMassSetSphereTotal(&m, total, dReal(radius));
    dBodySetMass(mBody, &m);
}

// Can differ from mMass, because SetSphereMass takes its mass as an argument and raises it to the
// least value ODE accepts.
float GameObject::BodyMass() const
{
    if (mBody == nullptr)
    {
        return 0.0f;
    }
    dMass m;
    dBodyGetMass(mBody, &m);
    return static_cast<float>(m.mass);
}

// Hands mRotation to ODE, transposed back into its 3x4 layout; the fourth value of each row is
// padding. A geometry is turned directly only if the object has no body.
void GameObject::ApplyRotationToBody()
{
    dMatrix3 r;
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            r[row * 4 + col] = dReal(mRotation.m[col][row]);
        }
        r[row * 4 + 3] = dReal(0);
    }
    if (mBody != nullptr)
    {
        dBodySetRotation(mBody, r);
    }
    else if (mGeom != nullptr)
    {
        dGeomSetRotation(mGeom, r);
    }
}

// The angles are kept as given, not wrapped to 0 to 2 pi as SetRotationMatrix does for the pitch.
// The matrix has to be built before it is applied.
void GameObject::SetRotationEuler(float roll, float yaw, float pitch, float w)
{
    mAngles = VectorSet(roll, yaw, pitch, w);
    mRotation = MatrixRotationRollPitchYaw(roll, yaw, pitch);
    ApplyRotationToBody();
}

float GameObject::AngularVelocityZ() const
{
    return mBody != nullptr ? static_cast<float>(dBodyGetAngularVel(mBody)[2]) : 0.0f;
}

// Spin about x and y is set to 0, which keeps the body turning in the play plane. The wake test
// compares those axes too, so leftover spin there also wakes a resting body.
void GameObject::SetAngularVelocityZ(float z)
{
    if (mBody != nullptr)
    {
        if (mResting && Differs(dBodyGetAngularVel(mBody), 0.0f, 0.0f, z))
        {
            WakeIfResting();
        }
        dBodySetAngularVel(mBody, dReal(0), dReal(0), dReal(z));
    }
}

// The torque is not scaled by any frame factor and leaves mLastForce alone.
void GameObject::AddTorqueZ(float z)
{
    if (mBody != nullptr)
    {
        WakeUnlessNone(z, 0.0f);
        dBodyAddTorque(mBody, dReal(0), dReal(0), dReal(z));
    }
}

// Expects 16 floats, row by row, already in the game's layout, so nothing is transposed. Neither
// mAngles nor the body follows.
void GameObject::SetOrientationMatrix(const float* values)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            mRotation.m[r][c] = values[r * 4 + c];
        }
    }
}

// The object's own -z axis turned into the world. A turn about z alone leaves it at (0, 0, -1).
Vector4 GameObject::GetDirection()
{
    return Vector4Transform(VectorSet(0.0f, 0.0f, -1.0f, 1.0f), mRotation);
}

// Links one way only and skips an object already listed. A null object is stored with UID -1, and
// a second null counts as a duplicate.
void GameObject::AddLink(GameObject* object)
{
    for (ObjectLink* link : mObjects)
    {
        if (link->mObject == object)
        {
            return;
        }
    }
    mObjects.push_back(new ObjectLink{object, object != nullptr ? object->mUID : -1});
}

// Puts this object on another list, which then owns the new record; duplicates are not checked.
void GameObject::AddToLinkList(ObjectLinkList& list)
{
    list.push_back(new ObjectLink{this, mUID});
}

// Only this object's list is searched for an existing link; when there is none, both sides get a
// record.
void GameObject::LinkMutual(GameObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    for (ObjectLink* link : mObjects)
    {
        if (link->mObject == object)
        {
            return;
        }
    }
    mObjects.push_back(new ObjectLink{object, object->mUID});
    object->mObjects.push_back(new ObjectLink{this, mUID});
}

// Joins this part's joint to one or two objects and records the links. Calls that would change
// nothing return early, so it can be offered the same objects repeatedly. The joint is attached
// first, then offsets, axis and anchor are set from the current positions.
void GameObject::AttachJoint(GameObject* a, GameObject* b)
{
    if (mClusterMark != 0)
    {
        return;
    }
    dBodyID firstBody = mJoint != nullptr ? dJointGetBody(mJoint, 0) : nullptr;
    dBodyID secondBody = mJoint != nullptr ? dJointGetBody(mJoint, 1) : nullptr;
    // Already held by this one object alone, with a body on the joint.
    if (mObjects.size() == 1 && b == nullptr && mObjects[0]->mObject == a && firstBody != nullptr)
    {
        return;
    }
    // Already joined to this pair; the order does not matter, since the swap below may have turned
    // it round.
    if (mObjects.size() == 2 && firstBody != nullptr && secondBody != nullptr)
    {
        GameObject* first = mObjects[0]->mObject;
        GameObject* second = mObjects[1]->mObject;
        if ((first == a && second == b) || (first == b && second == a))
        {
            return;
        }
    }
    // The thinner object goes second.
    if (b != nullptr && a != nullptr && a->mDepth < 1.0f)
    {
        // Only a's depth decides: at 0.8 the two trade places whatever b's depth is, at 1.2 they
        // stay as given.
        std::swap(a, b);
    }
    dBodyID bodyA = a != nullptr ? a->mBody : nullptr;
    dBodyID bodyB = b != nullptr ? b->mBody : nullptr;
    // A part on a path that already has links uses its own body as the joint's second end, so b's
    // body is not attached.
    const bool pathRider = mOnPath != 0 && !mObjects.empty();
    if (mJoint != nullptr && (firstBody != nullptr || secondBody != nullptr) && bodyA == nullptr &&
        bodyB == nullptr && !pathRider)
    {
        // Only fixed shapes were offered: a joint that holds a body keeps it
        // rather than holding nothing, which would leave the part's drive
        // reading the anchor of an unattached joint.
        return;
    }
    // Only objects with a body are linked; a fixed shape leaves no record in mObjects.
    if (bodyA != nullptr)
    {
        LinkMutual(a);
    }
    if (bodyB != nullptr)
    {
        LinkMutual(b);
    }
    bool hinge = false;
    if (mJoint != nullptr)
    {
        dBodyID second = pathRider ? mBody : bodyB;
        // Must come before the axis and anchor, which ODE stores relative to the bodies attached
        // at that moment. A null body ties that end to the world.
        dJointAttach(mJoint, bodyA, second);
        hinge = dJointGetType(mJoint) == dJointTypeHinge;
    }
    // Uses a and b after the swap, so mJointOffset0 belongs to the joint's first object. These
    // joint types are a hinge and the two welds.
    if ((mJointType == 0 || mJointType == 4 || mJointType == 5) && a != nullptr)
    {
        ComputeJointOffsets(a, b);
    }
    if (mJointType == 0 && hinge)
    {
        dJointSetHingeAxis(mJoint, dReal(0), dReal(0), dReal(1));
        dJointSetHingeAnchor(mJoint, dReal(mPosition.x), dReal(mPosition.y), dReal(mPosition.z));
    }
    if ((mJointType == 4 || mJointType == 5) && hinge)
    {
        SetupWeldJoint(mJoint);
    }
    if (gEditorState != nullptr)
    {
        gEditorState->MoveObject(this, VectorSet(0.0f, 0.0f, 0.0f, 0.0f));
    }
    // Runs last so that a part on a path ends with its axis along z and its anchor at z 0,
    // whatever the branches above have set.
    if (mOnPath != 0 && hinge)
    {
        dJointSetHingeAxis(mJoint, dReal(0), dReal(0), dReal(1));
        dJointSetHingeAnchor(mJoint, dReal(mPosition.x), dReal(mPosition.y), dReal(0));
    }
}

// Removes the link to an object, and that object's link back, then fits the joint to what remains.
// The back link goes even when removeOwn is false; this object's own record then still counts in
// the sizes tested below.
void GameObject::Unlink(GameObject* object, bool removeOwn)
{
    // The list's size stands for "not found".
    size_t index = mObjects.size();
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        if (mObjects[i]->mObject == object)
        {
            index = i;
            break;
        }
    }
    if (index == mObjects.size())
    {
        return;
    }
    if (object != nullptr)
    {
        ObjectLinkList& back = object->mObjects;
        for (size_t j = 0; j < back.size(); ++j)
        {
            if (back[j]->mObject == this)
            {
                delete back[j];
                back.erase(back.begin() + static_cast<std::ptrdiff_t>(j));
                break;
            }
        }
    }
    if (removeOwn)
    {
        delete mObjects[index];
        mObjects.erase(mObjects.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // Re-attach the joint to what is left; a joint holding a single object
    // lets go of it too.
    if (mObjects.empty())
    {
        if (mJoint != nullptr)
        {
            dJointAttach(mJoint, nullptr, nullptr);
        }
    }
    else if (mObjects.size() == 1)
    {
        // A joint is not left with one partner. From links A and B, unlinking A attaches the joint
        // to B for a moment, then this call removes B as well, finds the list empty and detaches
        // the joint. The recursion goes one level deep. It also drops a sole link that removeOwn
        // false had kept.
        GameObject* remaining = mObjects[0]->mObject;
        if (mJoint != nullptr)
        {
            dJointAttach(mJoint, remaining != nullptr ? remaining->mBody : nullptr, nullptr);
        }
        Unlink(remaining, true);
    }
    else if (mObjects.size() == 2 && mJoint != nullptr)
    {
        // With three or more links left the joint is not touched.
        GameObject* first = mObjects[0]->mObject;
        GameObject* second = mObjects[1]->mObject;
        dJointAttach(mJoint, first != nullptr ? first->mBody : nullptr, second != nullptr ? second->mBody : nullptr);
    }
}

// Stores this part's position as seen from each object, so that PointAtOffset can find the joint's
// place again after they move. a must not be null; without b, mJointOffset1 keeps its old value.
void GameObject::ComputeJointOffsets(GameObject* a, GameObject* b)
{
    mJointOffset0 = a->OffsetInFrame(mPosition);
    if (b != nullptr)
    {
        mJointOffset1 = b->OffsetInFrame(mPosition);
    }
}

// Makes a rigid join out of a hinge. The axis lies along y, so the hinge itself blocks turning in
// the play plane, and both stops at 0 block the one turn it would allow. ODE counts the angle from
// the pose at the time the axis is set, so the bodies must already be attached and in place.
void GameObject::SetupWeldJoint(dJointID joint)
{
    dJointSetHingeAnchor(joint, dReal(mPosition.x), dReal(mPosition.y), dReal(0));
    dJointSetHingeAxis(joint, dReal(0), dReal(1), dReal(0));
    dJointSetHingeParam(joint, dParamLoStop, dReal(0));
    dJointSetHingeParam(joint, dParamHiStop, dReal(0));
    dJointSetHingeParam(joint, dParamVel, dReal(0));
    // No force for the motor, so it cannot drive the joint.
    dJointSetHingeParam(joint, dParamFMax, dReal(0));
    dJointSetHingeParam(joint, dParamBounce, dReal(0));
    dJointSetHingeParam(joint, dParamCFM, dReal(0));
    // About half of the error at a stop is corrected in each step.
    dJointSetHingeParam(joint, dParamStopERP, dReal(0.5));
    dJointSetHingeParam(joint, dParamStopCFM, dReal(0));
}

// The axis points along z, so the objects turn freely in the play plane. Unlike the weld, stops
// and motor are left as they were.
void GameObject::SetupHingeJoint(dJointID joint)
{
    dJointSetHingeAnchor(joint, dReal(mPosition.x), dReal(mPosition.y), dReal(0));
    dJointSetHingeAxis(joint, dReal(0), dReal(0), dReal(1));
    dJointSetHingeParam(joint, dParamBounce, dReal(0));
    dJointSetHingeParam(joint, dParamCFM, dReal(0));
    dJointSetHingeParam(joint, dParamStopERP, dReal(0.5));
    dJointSetHingeParam(joint, dParamStopCFM, dReal(0));
}

// Returns 1 as soon as a linked object has joint type 4, else 2 if one has type 0, else 0. Types 0
// and 4 in either order give 1; types 0 and 1 give 2.
int32_t GameObject::GetLinkedJointKind()
{
    int32_t kind = 0;
    for (ObjectLink* link : mObjects)
    {
        GameObject* other = link->mObject;
        if (other == nullptr)
        {
            continue;
        }
        if (other->mJointType == 4)
        {
            return 1;
        }
        if (other->mJointType == 0)
        {
            kind = 2;
        }
    }
    return kind;
}

GameObject* GameObject::LinkedObject(size_t index) const
{
    return index < mObjects.size() ? mObjects[index]->mObject : nullptr;
}

// Undoes only the pitch, not roll, yaw or scale. For an object at (10, 0) turned by 90 degrees,
// the point (10, 5) is (0, 5) away and becomes (5, 0).
Vector4 GameObject::OffsetInFrame(const Vector4& point) const
{
    return Vector3Transform(point - mPosition, MatrixRotationZ(-mAngles.z));
}

// Inverse of OffsetInFrame as long as the same pitch is used: the offset (5, 0) from that example
// gives (10, 5) again.
Vector4 GameObject::PointAtOffset(const Vector4& offset) const
{
    return mPosition + Vector3Transform(offset, MatrixRotationZ(mAngles.z));
}

// The upper limit is excluded, so 3.7 gives channel 3 and a value equal to the channel count gives
// -1. The negated test turns a NaN away as well.
int32_t GameObject::ElectricChannel() const
{
    // The colour is a float from the level file: its range is checked
    // before it becomes an index (truncated toward zero, so -0.5 is 0).
    if (!(mElectricColor > -1.0f && mElectricColor < static_cast<float>(kElectricChannelCount)))
    {
        return -1;
    }
    return static_cast<int32_t>(mElectricColor);
}

// Clears the pointers characters and a carrier hold to this object, which would dangle once it is
// deleted. The object's own links, body and joint are left alone.
void GameObject::ReleaseReferences(int32_t code)
{
    // Lets SetSphereMass apply masses again for the next frames.
    gPhysicsSettleFrames = 2;
    mRemoveCode = code;
    for (GO_Character* character : gCharacters)
    {
        if (character == nullptr)
        {
            continue;
        }
        // The character's two holds on outlines, the segment under its feet
        // and the surface points its hands hold, each let go whole when a
        // point of it is ours.
        auto letGo = [this](LinePoint* (&points)[2], int32_t& flag) {
            const bool ours = (points[0] != nullptr && points[0]->mOwner == this) ||
                              (points[1] != nullptr && points[1]->mOwner == this);
            if (ours)
            {
                points[0] = nullptr;
                points[1] = nullptr;
                flag = 0;
            }
        };
        letGo(character->mGroundSegment, character->mGroundSegmentHeld);
        letGo(character->mSurfacePoints, character->mSurfacePointsFound);
        // Holder and hold mode are cleared together, so no character stays in a hold with nothing
        // to hold.
        if (character->mHolder == this)
        {
            character->mHolder = nullptr;
            character->mHoldMode = 0;
        }
        if (character->mGroundObject == this)
        {
            character->mGroundObject = nullptr;
        }
        if (character->mTouchObject == this)
        {
            character->mTouchObject = nullptr;
        }
        for (RayHit& hit : character->mProbeHits)
        {
            hit.ForgetOwner(this);
        }
    }
    if (mCarrier != nullptr)
    {
        // The carrier lets go before this object forgets who it was.
        mCarrier->ClearCarry();
        mCarrier = nullptr;
    }
}

void GameObject::CopyFrom(GameObject* source)
{
    // The copy starts from its own place, not the source's, so it must be positioned before this
    // call for ResetToStart to bring it back there.
    mStartPosition = mPosition;

    // The angles are copied but mRotation, body, geometry and joint are not touched.
    mAngles = source->mAngles;
    mMass = source->mMass;
    mSurfaceFriction = source->mSurfaceFriction;
    mSurfaceBounce = source->mSurfaceBounce;
    mScale = source->mScale;
    mDepth = source->mDepth;
    mMaterialType = source->mMaterialType;
    mCreationOffset = source->mCreationOffset;
    mTopLeftOffset = source->mTopLeftOffset;
    mTextureOffset = source->mTextureOffset;
    mTextureOffset2 = source->mTextureOffset2;
    mCreationOffset2 = source->mCreationOffset2;
    mTopLeftOffset2 = source->mTopLeftOffset2;
    mJointStrength = source->mJointStrength;
    mJointMotorMax = source->mJointMotorMax;
    mJointMotorTorque = source->mJointMotorTorque;
    mJointMotorMaxVel = source->mJointMotorMaxVel;
    mJointLoStop = source->mJointLoStop;
    mJointHiStop = source->mJointHiStop;
    mJointLoStop2 = source->mJointLoStop2;
    mJointHiStop2 = source->mJointHiStop2;
    mJointStopERP = source->mJointStopERP;
    mJointStopCFM = source->mJointStopCFM;
    mJointBounce = source->mJointBounce;
    mJointCFM = source->mJointCFM;
    mMeshType = source->mMeshType;
    mJointType = source->mJointType;
    mAnchor = source->mAnchor;
    mIsRope = source->mIsRope;
    mRopeType = source->mRopeType;
    mRopeRadius = source->mRopeRadius;
    mPinLoose = source->mPinLoose;
    mPinRetract = source->mPinRetract;
    mEngineSpeed = source->mEngineSpeed;
    mEngineStop = source->mEngineStop;
    mEngineOnce = source->mEngineOnce;
    mEngineOffset = source->mEngineOffset;
    mPistonOut = source->mPistonOut;
    mPistonIn = source->mPistonIn;
    mPistonOnce = source->mPistonOnce;
    mPistonNumber = source->mPistonNumber;
    mSpringResist = source->mSpringResist;
    mSpringPush = source->mSpringPush;
    mElectricColor = source->mElectricColor;
    mPartOfBracket = source->mPartOfBracket;
    mEditorAttachable = source->mEditorAttachable;
    mGlueHelper = source->mGlueHelper;
    mHingePart = source->mHingePart;
    mWelded = source->mWelded;
    mPicObject = source->mPicObject;
    mPathObject = source->mPathObject;
    mOnPath = source->mOnPath;
    mPathSpeed = source->mPathSpeed;
    mDeviceType = source->mDeviceType;
    mPicIndex = source->mPicIndex;
    mObjectDefence = source->mObjectDefence;
    mGenerateLiquidType = source->mGenerateLiquidType;
    mGenerateLiquidDirectional = source->mGenerateLiquidDirectional;
    mGenerateLiquidAmount = source->mGenerateLiquidAmount;
    mGenerateLiquidSpeed = source->mGenerateLiquidSpeed;
    mGenerateLiquidWidth = source->mGenerateLiquidWidth;
    mTopTexIndex = source->mTopTexIndex;
    mTopTexMixIndex = source->mTopTexMixIndex;
    mTopTexEdgeIndex = source->mTopTexEdgeIndex;
    mTexColorOffset = source->mTexColorOffset;

    for (int i = 0; i < 5; ++i)
    {
        // Only x and y are taken over; z and w keep their values.
        mParticleOffset[i].x = source->mParticleOffset[i].x;
        mParticleOffset[i].y = source->mParticleOffset[i].y;
    }

    // The records are added to what the lists already hold and point to the source's partners,
    // which get no link back to this object.
    CopyLinks(mObjects, source->mObjects);
    CopyLinks(mPistonBrother, source->mPistonBrother);
    CopyLinks(mPortalBrother, source->mPortalBrother);
    CopyLinks(mJointsLinked, source->mJointsLinked);
}

// Uses the full rotation matrix, where PointAtOffset uses the pitch alone. Scale is left out, so
// the point must already be in scaled units.
Vector4 LocalToWorld(const Vector4* point, const GameObject* object)
{
    return Vector3Transform(*point, object->mRotation) + object->mPosition;
}
