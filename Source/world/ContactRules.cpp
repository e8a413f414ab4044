// Which pairs of level objects touch, with which surfaces, and what a touch
// leaves behind for the gameplay code.

#include "world/Physics.h"

#include "characters/GO_Character.h"
#include "core/tables/MaterialTypes.h"
#include "core/math/MathUtil.h"
#include "world/EditorState.h"
#include "meshes/ShapeWorkbench.h"
#include "meshes/GO_Mesh.h"
#include "world/GameObject.h"
#include "world/GameStates.h"
#include "world/Level.h"

dContact gContacts[kMaxContacts] = {};

namespace
{
constexpr int32_t kMaterialPartA = 30;
constexpr int32_t kMaterialPartB = 35;
constexpr int32_t kAnimRoll = 65;
constexpr int32_t kDeviceBouncyMushroom = 1;
constexpr int32_t kDeviceLandMine = 3;
constexpr int32_t kDeviceSeaMine = 4;
constexpr int32_t kDeviceLever = 6;
constexpr int32_t kDevicePortalDisruptor = 7;

const MaterialType& MaterialOf(const GameObject* object)
{
    int32_t id = object->mMaterialType;
    if (id < 0 || id >= kMaterialTypeCount)
    {
        id = kMaterialWood;
    }
    return gMaterialTypes[id];
}

float Speed(const GameObject* object)
{
    return Vector3LengthScalar(object->mVelocity);
}

// An object that may take no contacts at all.
bool KeptOutOfContacts(const GameObject* object)
{
    return object->mNoContact > 0 || object->mPathObject > 0 || object->mContactsOn == 0 ||
           object->mCharacterMeshMark != 0 || object->mMeshType == kMeshPart;
}

// The point at which a joint holds its object to the world: a hinge's
// anchor on the world side, else where its part sits.
Vector4 WorldJointPoint(const GameObject* part)
{
    if (dJointGetType(part->mJoint) == dJointTypeHinge)
    {
        dVector3 anchor;
        dJointGetHingeAnchor2(part->mJoint, anchor);
        return VectorSet(static_cast<float>(anchor[0]), static_cast<float>(anchor[1]),
                         static_cast<float>(anchor[2]), 0.0f);
    }
    return part->mPosition;
}

// Whether one of the joints on a body holds it to a fixed shape: the joint
// links that shape, or it holds the body to the world at a point in or on
// the shape. Fixed shapes have no body for the physics library to see the
// joint by, and a joint fighting the contacts makes the body rattle.
bool JointHoldsTo(const GameObject* jointed, dBodyID body, const GameObject* fixed)
{
    for (const ObjectLink* link : jointed->mObjects)
    {
        const GameObject* part = link->mObject;
        if (part == nullptr || part->mMeshType != kMeshPart || part->mJoint == nullptr)
        {
            continue;
        }
        dBodyID first = dJointGetBody(part->mJoint, 0);
        dBodyID second = dJointGetBody(part->mJoint, 1);
        if (first != body && second != body)
        {
            continue; // a part that lets go of the body holds it to nothing
        }
        for (const ObjectLink* held : part->mObjects)
        {
            if (held->mObject == fixed)
            {
                return true;
            }
        }
        if (first == nullptr || second == nullptr)
        {
            const auto* shape = dynamic_cast<const GO_Mesh*>(fixed);
            if (shape != nullptr && shape->HoldsPoint(WorldJointPoint(part)))
            {
                return true;
            }
        }
    }
    return false;
}

bool EditorMarked(const GameObject* object)
{
    return object->mSelectionMark != 0 || object->mClusterMark > 0;
}

void RecordContact(GameObject* object, const Vector4& normal, const Vector4& point)
{
    if (object->mHolder != nullptr)
    {
        return;
    }
    if (object->mHasContact != 0)
    {
        object->mContactContinues = 1;
    }
    object->mHasContact = 1;
    object->mContactNormal = normal;
    object->mContactPoint = point;
}

// Keeps the fastest object that touched this one.
void RecordTouch(GameObject* object, GameObject* other, bool editorSelection)
{
    if (object->mTouchObject == nullptr || Speed(other) > Speed(object->mTouchObject) || editorSelection)
    {
        object->mTouchObject = other;
    }
}

void SharpRecord(GameObject* sharp, GameObject* other)
{
    if (other->mCarrier != nullptr)
    {
        other->mTouchObject = sharp;
    }
    sharp->mSharpContact = MaterialOf(sharp).density > MaterialOf(other).density ? 2 : 1;
}

void ArmMine(GameObject* mine, GameObject* other)
{
    if (mine->mDeviceType != kDeviceLandMine && mine->mDeviceType != kDeviceSeaMine)
    {
        return;
    }
    if (!(Speed(mine) > 0.2f || Speed(other) > 0.2f))
    {
        return;
    }
    if (!mine->mObjects.empty() && mine->mObjects[0]->mObject == other)
    {
        return;
    }
    if (auto* mesh = dynamic_cast<GO_Mesh*>(mine))
    {
        mesh->mRefreshFrames = 5;
    }
}

void PushLever(GameObject* lever, GameObject* other)
{
    if (lever->mDeviceType != kDeviceLever || lever->mPicIndex != 1 || !(Speed(other) > 1.0f))
    {
        return;
    }
    Vector4 direction = Vector3Normalize(other->mVelocity);
    Vector4 away = Vector3Normalize(other->mPosition - lever->mPosition);
    if (Vector3DotScalar(direction, away) < 0.0f)
    {
        lever->SetLastForce(direction.x, direction.y, direction.z, direction.w);
    }
}

// A character walking into a lever pushes its moving part; it never gets
// contacts with the lever.
void LeverTouch(GO_Character* character, GameObject* mesh)
{
    if (mesh->mJointsLinked.empty())
    {
        return;
    }
    GameObject* joint = mesh->mJointsLinked[0]->mObject;
    if (joint == nullptr)
    {
        return;
    }
    GameObject* pushed = nullptr;
    GameObject* other = nullptr;
    if (mesh->mPicIndex == 1)
    {
        pushed = mesh;
        other = !joint->mJointsLinked.empty() ? joint->mJointsLinked[0]->mObject : nullptr;
    }
    else if (mesh->mPicIndex == 0)
    {
        other = mesh;
        pushed = joint->mJointsLinked.size() > 1 ? joint->mJointsLinked[1]->mObject : nullptr;
    }
    else
    {
        return;
    }
    Vector4 v = character->mVelocity;
    if (character->mAttachedSurface != nullptr)
    {
        v = (character->mPosition - character->mPreviousPosition) * 30.0f;
    }
    if (pushed == nullptr || other == nullptr || !(Vector3LengthScalar(v) > 1.0f) || character->mIsAI == 1 ||
        !(character->mAgeTimer > 1.0f))
    {
        return;
    }
    Vector4 direction = Vector3Normalize(v);
    Vector4 toPushed = Vector3Normalize(pushed->mPosition - character->mCentre);
    Vector4 toOther = Vector3Normalize(other->mPosition - character->mCentre);
    if (Vector3DotScalar(direction, toPushed) > 0.0f && Vector3DotScalar(direction, toOther) > 0.0f)
    {
        pushed->AddForce(v.x, v.y, 1);
    }
}
// Pair filters that look at the two objects themselves: ropes, rigid links,
// depth layers, the part material, two characters (where star power also
// hurts), a climbed object and the editor's shape operations.
bool PairKeptApart(GameObject* a, GameObject* b, GO_Character* characterA, GO_Character* characterB)
{
    if (a->mIsRope && b->mIsRope)
    {
        return true;
    }
    if (!a->mIsRope && !b->mIsRope && !a->mObjects.empty() && gEditorState != nullptr &&
        gEditorState->AreRigidlyLinked(a, b, 1))
    {
        return true;
    }
    if ((a->mDepth < 1.0f && b->mDepth > 1.0f) || (b->mDepth < 1.0f && a->mDepth > 1.0f))
    {
        return true;
    }
    if (a->mMaterialType == kMaterialPartB || b->mMaterialType == kMaterialPartB)
    {
        return true;
    }
    if (characterA != nullptr && characterB != nullptr)
    {
        if (characterA->GetCurrentAnim() == kAnimRoll || characterB->GetCurrentAnim() == kAnimRoll)
        {
            return true;
        }
        if (characterA->mSwapMarker != 0.0f && characterB->mSwapMarker != 0.0f)
        {
            return true;
        }
        if (characterA->mTransitTimer > 0.0f || characterB->mTransitTimer > 0.0f)
        {
            return true;
        }
        if (characterA->mBurrowTimer > 0.0f && characterB->mIsAI == 1)
        {
            characterB->ApplyDamage(200.0f, 9, nullptr);
        }
        if (characterB->mBurrowTimer > 0.0f && characterA->mIsAI == 1)
        {
            characterA->ApplyDamage(200.0f, 9, nullptr);
        }
        if (gLevel != nullptr && gLevel->mPlayMode == 1 && characterA->mIsAI != 1 && characterB->mIsAI != 1)
        {
            return true;
        }
    }
    if ((a->mHolder != nullptr && a->mHolder == b && a->mHoldMode == 1) ||
        (b->mHolder != nullptr && b->mHolder == a && b->mHoldMode == 1))
    {
        return true;
    }
    if ((EditorMarked(a) || EditorMarked(b)) && gEditorState != nullptr && gEditorState->mStaticPage != nullptr)
    {
        int32_t operation = gEditorState->mStaticPage->mAlterOperation;
        bool exempt = a->mIsRope || b->mIsRope || a->mPartOfBracket != 0 || b->mPartOfBracket != 0;
        if (operation >= kAlterJoin && operation <= kAlterBoolean && !exempt)
        {
            return true;
        }
    }
    return false;
}

// When a character meets a mesh it passes through: ropes, bouncy mushrooms
// (which only note the touch), the dead, the launched, the carried and more.
bool CharacterPassesMesh(GO_Character* character, GameObject* mesh)
{
    if (mesh->mIsRope)
    {
        return true;
    }
    if (mesh->mDeviceType == kDeviceBouncyMushroom)
    {
        mesh->mTouchObject = character;
        return true;
    }
    if (character->mHealth <= 0.0f || (character->mTransitTimer > 0.0f && mesh->mDeviceType != kDeviceLever) ||
        character->mDead > 0 || character->mLastPusher == mesh || character->mBurrowTimer > 0.0f ||
        (mesh->mCarrierIgnoreTime > 0.0f && mesh->mCarrier == character))
    {
        return true;
    }
    if (character->mLaunchTimer < 0.3f && Vector3LengthScalar(character->mPosition - character->mLaunchPoint) < 4.0f)
    {
        return true;
    }
    if (mesh->mCarrier == character && character->mCarryMode == 2)
    {
        return true;
    }
    return mesh->mMaterialType == kMaterialPartA || (gEditorState != nullptr && gEditorState->mActive) ||
           (mesh->mMaterialType == kMaterialRubber && mesh->mAnchorState > 0);
}

// The surface each of the pair's n contact records starts from; a tyre in
// the pair slips along the faster object's way. Only the first n records
// are ever read for this pair, and every pair writes its own n before it
// reads them, so the records past n are left as they are.
void SetDefaultSurfaces(GameObject* a, GameObject* b, int n)
{
    bool tire = a->mMaterialType == kMaterialTire || b->mMaterialType == kMaterialTire;
    int slideMode = dContactBounce | dContactSoftERP | dContactSoftCFM;
    dReal slideDirection[3] = {dReal(0), dReal(0), dReal(0)};
    if (tire)
    {
        GameObject* faster = Speed(b) > Speed(a) ? b : a;
        Vector4 direction = Vector3Normalize(faster->mVelocity);
        slideDirection[0] = dReal(direction.x);
        slideDirection[1] = dReal(direction.y);
        slideMode = dContactFDir1 | dContactBounce | dContactSoftERP | dContactSoftCFM | dContactSlip1;
    }
    for (int i = 0; i < n; ++i)
    {
        dContact& contact = gContacts[i];
        contact.surface.mode = slideMode;
        contact.surface.mu = dReal(0.01);
        contact.surface.mu2 = dReal(0);
        contact.surface.bounce = dReal(0.101);
        // Fixed values for pairs that no rule below gives a surface to, so
        // that they never inherit what an earlier pair left in the slot.
        contact.surface.soft_erp = dReal(0.7);
        contact.surface.soft_cfm = dReal(1e-7);
        if (tire)
        {
            contact.fdir1[0] = slideDirection[0];
            contact.fdir1[1] = slideDirection[1];
            contact.fdir1[2] = dReal(0);
            contact.surface.slip1 = dReal(0.15);
        }
    }
}

// Records the mean normal and position of the n contacts on both objects
// and returns the mean position.
Vector4 RecordContactSet(GameObject* a, GameObject* b, int n)
{
    Vector4 meanNormal = {};
    Vector4 meanPoint = {};
    for (int i = 0; i < n; ++i)
    {
        meanNormal.x += static_cast<float>(gContacts[i].geom.normal[0]);
        meanNormal.y += static_cast<float>(gContacts[i].geom.normal[1]);
        meanPoint.x += static_cast<float>(gContacts[i].geom.pos[0]);
        meanPoint.y += static_cast<float>(gContacts[i].geom.pos[1]);
    }
    float inverse = 1.0f / static_cast<float>(n);
    meanNormal.x *= inverse;
    meanNormal.y *= inverse;
    meanPoint.x *= inverse;
    meanPoint.y *= inverse;
    RecordContact(a, meanNormal, meanPoint);
    RecordContact(b, meanNormal, meanPoint);
    return meanPoint;
}

// SHARP passes through picture objects (cutting them), anything no harder
// than itself and characters.
bool SharpLetsThrough(const GameObject* a, const GameObject* b)
{
    const bool sharpA = a->mMaterialType == kMaterialSharp;
    const bool sharpB = b->mMaterialType == kMaterialSharp;
    if ((sharpA && b->mPicObject >= 0) || (sharpB && a->mPicObject >= 0))
    {
        return true;
    }
    if (sharpA && (MaterialOf(a).density >= MaterialOf(b).density || b->mObjectKind == kObjectKindCharacter))
    {
        return true;
    }
    return sharpB && (MaterialOf(b).density >= MaterialOf(a).density || a->mObjectKind == kObjectKindCharacter);
}

// SHARP marks what it touches, cuts picture objects, and passes through
// anything no harder than itself and through characters. True when the
// pair gets no contacts.
bool SharpPassesThrough(GameObject* a, GameObject* b)
{
    bool sharpA = a->mMaterialType == kMaterialSharp;
    bool sharpB = b->mMaterialType == kMaterialSharp;
    if (!sharpA && !sharpB)
    {
        return false;
    }
    if (sharpA)
    {
        SharpRecord(a, b);
    }
    if (sharpB)
    {
        SharpRecord(b, a);
    }
    if (sharpA && b->mPicObject >= 0)
    {
        if (auto* target = dynamic_cast<GO_Mesh*>(b))
        {
            target->TakeDamage(500.0f);
        }
        return true;
    }
    if (sharpB && a->mPicObject >= 0)
    {
        if (auto* target = dynamic_cast<GO_Mesh*>(a))
        {
            target->TakeDamage(500.0f);
        }
        return true;
    }
    return SharpLetsThrough(a, b);
}

// A character on a mesh: levers are pushed and never touched, the touch is
// recorded and the contacts get the character's surface. True when the
// pair gets no contacts.
bool CharacterOnMesh(GO_Character* character, GameObject* mesh, int n, const Vector4& meanPoint)
{
    if (mesh->mDeviceType == kDeviceLever)
    {
        LeverTouch(character, mesh);
        return true;
    }
    if (mesh->mDeviceType == kDevicePortalDisruptor && mesh->mPicIndex == 1)
    {
        return true;
    }
    if (auto* touched = dynamic_cast<GO_Mesh*>(mesh))
    {
        touched->mTouchingCharacter = character;
    }
    character->mTouchMesh = mesh;
    character->mMeshContactPoint = VectorSet(meanPoint.x, meanPoint.y, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        gContacts[i].surface.mu = dReal(0.1);
        gContacts[i].surface.bounce = dReal(0.01);
        gContacts[i].surface.soft_erp = dReal(0.05);
        gContacts[i].surface.soft_cfm = dReal(0.00001);
    }
    character->mMeshContact = 1;
    // RUBBER only holds a character that clings to it.
    if (mesh->mMaterialType == kMaterialRubber)
    {
        return character->mAttachedSurface == nullptr;
    }
    if (character->mOnGround && (character->mPushing != 0 || character->mPulling != 0) &&
        character->mCarried == mesh)
    {
        mesh->mPushed = true;
    }
    return false;
}

// A mesh against another object: mines arm, levers take the push, and the
// contacts take the grip and bounce of the two materials.
void MeshOnObject(GameObject* a, GameObject* c, int n)
{
    ArmMine(a, c);
    ArmMine(c, a);
    PushLever(a, c);
    PushLever(c, a);
    float frictionA = a->mContactFriction;
    float frictionC = c->mContactFriction;
    float bounceA = MaterialOf(a).bounce;
    float bounceC = MaterialOf(c).bounce;
    bool tireInPair = a->mMaterialType == kMaterialTire || c->mMaterialType == kMaterialTire;
    for (int i = 0; i < n; ++i)
    {
        dSurfaceParameters& surface = gContacts[i].surface;
        if (tireInPair)
        {
            surface.mu = dReal(frictionA > frictionC ? frictionA : frictionC);
            surface.bounce = dReal(bounceA < bounceC ? bounceA : bounceC);
            surface.soft_cfm = dReal(0.03);
        }
        else
        {
            surface.mu = dReal(frictionA < frictionC ? frictionA : frictionC);
            surface.bounce = dReal(bounceA > bounceC ? bounceA : bounceC);
            surface.soft_cfm = dReal(1e-7);
        }
        surface.soft_erp = dReal(0.7);
    }
}

// Two shapes whose collision walls stand apart: the triangle test would
// find nothing.
bool ShapesApart(void* data, dGeomID o1, dGeomID o2, GameObject* g1, GameObject* g2)
{
    if (g1 == nullptr || g2 == nullptr || dGeomGetClass(o1) != dTriMeshClass || dGeomGetClass(o2) != dTriMeshClass)
    {
        return false;
    }
    auto* first = dynamic_cast<GO_Mesh*>(g1);
    auto* second = dynamic_cast<GO_Mesh*>(g2);
    if (first == nullptr || second == nullptr || first->mGeom != o1 || second->mGeom != o2)
    {
        return false;
    }
    const uint32_t pass = data != nullptr ? static_cast<const Physics*>(data)->mCollidePass : 0;
    return GO_Mesh::CollisionHullsApart(*first, *second, pass);
}

void CreateContactJoints(dBodyID b1, dBodyID b2, int n)
{
    Physics* physics = GameStatePhysics();
    if (physics == nullptr || physics->mWorld == nullptr)
    {
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        dJointID joint = dJointCreateContact(physics->mWorld, physics->NextContactGroup(), &gContacts[i]);
        dJointAttach(joint, b1, b2);
    }
}
} // namespace

bool Physics::BodyMeetsFixedShape(GameObject* object, dBodyID body, GameObject* fixed)
{
    // The pair filters of the contact rules for a shape's body and a fixed
    // shape, without what they record on the way (no character is in such
    // a pair, so none of them hurts anyone).
    if ((object->mPinned != 0 && fixed->mPinned != 0) || KeptOutOfContacts(object) || KeptOutOfContacts(fixed))
    {
        return false;
    }
    if (JointHoldsTo(object, body, fixed) || PairKeptApart(object, fixed, nullptr, nullptr))
    {
        return false;
    }
    return !SharpLetsThrough(object, fixed);
}

void Physics::NearCallback(void* data, dGeomID o1, dGeomID o2)
{
    auto* g1 = static_cast<GameObject*>(dGeomGetData(o1));
    auto* g2 = static_cast<GameObject*>(dGeomGetData(o2));

    // Phase 1: pair filters.
    if (g1 != nullptr && g2 != nullptr && g1->mPinned != 0 && g2->mPinned != 0)
    {
        return;
    }
    dBodyID b1 = dGeomGetBody(o1);
    dBodyID b2 = dGeomGetBody(o2);
    // Fixed shapes have a geometry and no body; they must still stop what
    // falls on them. Only two bodiless geometries never meet.
    if (b1 == nullptr && b2 == nullptr)
    {
        return;
    }
    if (b1 != nullptr && b2 != nullptr && dAreConnectedExcluding(b1, b2, dJointTypeContact))
    {
        return;
    }
    GameObject* a = b1 != nullptr ? static_cast<GameObject*>(dBodyGetData(b1)) : g1;
    GameObject* b = b2 != nullptr ? static_cast<GameObject*>(dBodyGetData(b2)) : g2;
    if (a == nullptr || b == nullptr)
    {
        return;
    }
    if (KeptOutOfContacts(a) || KeptOutOfContacts(b) || PairAtRest(a, b1, b, b2))
    {
        return;
    }
    // The joined-pair rule for a body and a fixed shape.
    if ((b1 == nullptr && JointHoldsTo(b, b2, a)) || (b2 == nullptr && JointHoldsTo(a, b1, b)))
    {
        return;
    }
    GO_Character* characterA = a->mObjectKind == kObjectKindCharacter ? dynamic_cast<GO_Character*>(a) : nullptr;
    GO_Character* characterB = b->mObjectKind == kObjectKindCharacter ? dynamic_cast<GO_Character*>(b) : nullptr;
    if (PairKeptApart(a, b, characterA, characterB))
    {
        return;
    }
    GO_Character* character = characterB != nullptr ? characterB : characterA;
    GameObject* mesh = b->mObjectKind == kObjectKindMesh ? b : (a->mObjectKind == kObjectKindMesh ? a : nullptr);
    if (character != nullptr && mesh != nullptr && CharacterPassesMesh(character, mesh))
    {
        return;
    }

    // Phase 2: contacts.
    if (ShapesApart(data, o1, o2, g1, g2))
    {
        return;
    }
    int n = dCollide(o1, o2, kMaxContacts, &gContacts[0].geom, sizeof(dContact));
    if (n <= 0)
    {
        return;
    }
    SetDefaultSurfaces(a, b, n);
    const Vector4 meanPoint = RecordContactSet(a, b, n);
    if (SharpPassesThrough(a, b))
    {
        return;
    }
    a->mLastContactGeom = gContacts[0].geom;
    b->mLastContactGeom = gContacts[0].geom;
    bool editorSelection = gEditorState != nullptr && gEditorState->mActive &&
                           (a == gEditorState->mSelected || b == gEditorState->mSelected);
    RecordTouch(a, b, editorSelection);
    RecordTouch(b, a, editorSelection);

    if (character != nullptr && mesh != nullptr)
    {
        if (CharacterOnMesh(character, mesh, n, meanPoint))
        {
            return;
        }
    }
    else if (mesh != nullptr)
    {
        MeshOnObject(a, g2 != nullptr ? g2 : b, n);
    }
    CreateContactJoints(b1, b2, n);
}
