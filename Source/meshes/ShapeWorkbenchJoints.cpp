#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Outline.h"
#include "meshes/ShapeWorkbench.h"
#include "world/EditorState.h"
#include "world/Level.h"
#include "world/LineObjects.h"
#include "world/Physics.h"

#include <string>
#include <vector>

namespace
{
// Side of a joint object's square, from its anchor point up and right.
constexpr float kJointSquare = 1.5f;
// Half side of a link's square.
constexpr float kLinkHalf = 0.3f;

struct JointKindRow
{
    int32_t material;
    int32_t jointType;
};
// Hard joint, pin, engine, slider.
constexpr JointKindRow kJointKinds[4] = {{26, 4}, {27, 0}, {28, 0}, {27, 1}};

// The stored limits of a link: stops, stop ERP and CFM.
struct LinkLimits
{
    float lo;
    float hi;
    float erp;
    float cfm;
};
// By rope type: the slider link (odd points) and the hinge link (even).
constexpr LinkLimits kRopeSliderLimits[6] = {{-0.05f, 0.05f, 0.2f, 0.1f},  {-0.1f, 0.1f, 0.2f, 0.2f},
                                             {-0.1f, 0.1f, 0.2f, 0.95f},   {-0.05f, 0.05f, 0.5f, 0.1f},
                                             {-0.1f, 0.1f, 0.7f, 0.1f},    {-0.02f, 0.02f, 0.1f, 0.3f}};
constexpr LinkLimits kRopeHingeLimits[6] = {{-0.3f, 0.3f, 0.1f, 0.3f},   {-0.1f, 0.1f, 0.3f, 0.3f},
                                            {-0.1f, 0.1f, 0.15f, 0.3f},  {-1.5f, 1.5f, 0.05f, 0.7f},
                                            {-0.1f, 0.1f, 0.3f, 0.08f},  {-0.03f, 0.03f, 0.7f, 0.15f}};

// Half width across, half length along and mass radius scale of a rope piece.
struct RopePieceSize
{
    float halfWidth;
    float halfLength;
    float radiusScale;
};
constexpr RopePieceSize kRopePieces[6] = {{0.4f, 0.5f, 1.0f},  {0.4f, 0.52f, 1.0f}, {0.25f, 0.5f, 0.5f},
                                          {0.3f, 0.54f, 1.0f}, {0.4f, 0.48f, 1.0f}, {0.4f, 0.55f, 1.0f}};

// A rope type from a palette or a level file; an unknown one is read as a
// plain rope.
int32_t KnownRopeType(int32_t ropeType)
{
    return ropeType >= 0 && ropeType < 6 ? ropeType : 0;
}

dBodyID BodyOf(GameObject* object)
{
    return object != nullptr ? object->mBody : nullptr;
}

// Turns a placed object so that its local up axis runs along the direction.
void TurnToDirection(GameObject* object, const Vector4* direction)
{
    if (direction == nullptr)
    {
        return;
    }
    const Vector4 unit = Vector3Normalize(VectorSet(direction->x, direction->y, 0.0f, 0.0f));
    float pitch = Vector2AngleBetweenNormals(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), unit).x;
    if (!(unit.x < 0.0f))
    {
        pitch = -pitch;
    }
    object->SetRotationEuler(0.0f, 0.0f, pitch, 0.0f);
}

// Links the object both ways with each given body that has a physics body.
void LinkToBodies(GameObject* object, GameObject* a, GameObject* b)
{
    if (a != nullptr && a->mBody != nullptr)
    {
        object->LinkMutual(a);
    }
    if (b != nullptr && b->mBody != nullptr)
    {
        object->LinkMutual(b);
    }
}

// With replace, b keeps only the link and its first linked object, in that
// order, so that the rope's end link is the one b is found through.
void LinkReplacing(GameObject* link, GameObject* b)
{
    if (b == nullptr || b->mBody == nullptr)
    {
        return;
    }
    link->AddLink(b);
    GameObject* first = b->LinkedObject(0);
    for (ObjectLink* entry : b->mObjects)
    {
        delete entry;
    }
    b->mObjects.clear();
    b->AddLink(link);
    if (first != nullptr)
    {
        b->AddLink(first);
    }
}

void StoreLimits(GameObject* object, const LinkLimits& limits, float bounce, float cfm)
{
    object->mJointLoStop = limits.lo;
    object->mJointHiStop = limits.hi;
    object->mJointStopERP = limits.erp;
    object->mJointStopCFM = limits.cfm;
    object->mJointBounce = bounce;
    object->mJointCFM = cfm;
}

// The piston's spring: a motor pushing the halves apart inside reversed stops.
void StorePistonValues(GameObject* object)
{
    object->mJointMotorTorque = 100.0f;
    object->mJointMotorMax = 1000.0f;
    object->mJointMotorMaxVel = 10.0f;
    StoreLimits(object, {3.0f, -3.0f, 0.9f, 0.0f}, 0.0f, 0.0f);
}

// A hinge in the game's physics world between the two bodies (none is the world).
dJointID MakeHinge(dWorldID world, GameObject* a, GameObject* b, Vector4 anchor, Vector4 axis)
{
    const dJointID joint = dJointCreateHinge(world, nullptr);
    dJointAttach(joint, BodyOf(a), BodyOf(b));
    dJointSetHingeAnchor(joint, dReal(anchor.x), dReal(anchor.y), dReal(anchor.z));
    dJointSetHingeAxis(joint, dReal(axis.x), dReal(axis.y), dReal(axis.z));
    return joint;
}

dJointID MakeSlider(dWorldID world, GameObject* a, GameObject* b, Vector4 axis)
{
    const dJointID joint = dJointCreateSlider(world, nullptr);
    dJointAttach(joint, BodyOf(a), BodyOf(b));
    dJointSetSliderAxis(joint, dReal(axis.x), dReal(axis.y), dReal(axis.z));
    return joint;
}

// Along the direction in the play plane; straight up without one.
Vector4 SliderAxis(const Vector4* direction)
{
    if (direction == nullptr || (direction->x == 0.0f && direction->y == 0.0f))
    {
        return VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    }
    return VectorSet(direction->x, direction->y, 0.0f, 0.0f);
}
} // namespace

GameObject* ShapeWorkbench::CreateJointObject(int32_t kind, float x, float y, float z, float w, GameObject* first,
                                              GameObject* second)
{
    if (kind < 0 || kind > 3)
    {
        LogString(1, "CreateJointObject: unknown joint kind " + std::to_string(kind));
        return nullptr;
    }
    if (gLevel == nullptr)
    {
        Log(1, "CreateJointObject: no level to place the joint in");
        return nullptr;
    }
    auto* joint = new GO_Mesh();
    joint->mMaterialType = kJointKinds[kind].material;
    std::vector<LinePoint*> square = DrawJointSquare(kind, x, y);
    const bool built = BuildJointSquare(joint, square, x, y, z, w);
    FreeLinePoints(square);
    if (!built)
    {
        // No joint without its part: the bodies stay as they were.
        GO_Mesh::DiscardUnplaced(joint);
        return nullptr;
    }

    joint->mMeshType = kMeshPart;
    joint->mJointType = kJointKinds[kind].jointType;
    LinkToBodies(joint, first, second);
    joint->mAnchor = (kind == 2 || (first != nullptr && second == nullptr)) ? 1 : 0;
    // The editor keeps a joint at the kind it was made as (0 hard, 1 pin,
    // 2 engine); a slider is no such joint.
    joint->mJointMode = kind <= 2 ? kind : 0;
    MakeJointOfKind(joint, kind, first, second, VectorSet(x, y, z, 0.0f));

    // A joint part is fixed geometry; its joint does the holding.
    joint->SetMass(0.0f);
    joint->CreatePhysics(GO_Mesh::kPhysicsStatic);
    if (gEditorState != nullptr)
    {
        gEditorState->MoveObject(joint, VectorSet(0.0f, 0.0f, 0.0f, 0.0f));
    }
    gLevel->AddGameObject(joint);
    return joint;
}

std::vector<LinePoint*> ShapeWorkbench::DrawJointSquare(int32_t kind, float x, float y)
{
    // The square is drawn on the drawing path as the tools draw, but the
    // caller's path is left as it was: a builder may be half way through it.
    std::vector<LinePoint*> callers;
    callers.swap(mPath);
    MakeRectanglePath(VectorSet(x, y, 0.0f, 0.0f), VectorSet(x + kJointSquare, y + kJointSquare, 0.0f, 0.0f), mPath,
                      0);
    if (kind == 0 && !mPath.empty())
    {
        mLastPathPoint = mPath.back()->mPos;
    }
    ClosePath();
    std::vector<LinePoint*> square;
    square.swap(mPath);
    mPath.swap(callers);
    return square;
}

bool ShapeWorkbench::BuildJointSquare(GO_Mesh* joint, std::vector<LinePoint*>& square, float x, float y, float z,
                                      float w)
{
    const int32_t count = static_cast<int32_t>(square.size());
    Vector4 origin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    const int32_t uid = AddLineObject(count, square, &origin, 0.0f, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), joint, 1);
    if (uid >= 0)
    {
        joint->mUID = uid;
    }
    joint->mPosition = origin;
    joint->mMeshType = kMeshPart;
    if (!joint->BuildFromLinePoints(kMeshPart, count, square, true, true, nullptr, false))
    {
        return false;
    }
    joint->SetPosition(x, y, z, w);
    joint->mStartPosition = joint->GetPosition();
    return true;
}

void ShapeWorkbench::MakeJointOfKind(GameObject* joint, int32_t kind, GameObject* first, GameObject* second,
                                     Vector4 anchor)
{
    const dWorldID world = PhysicsWorld();
    if (world == nullptr)
    {
        Log(1, "CreateJointObject: no physics world for the joint");
        return;
    }
    dJointID ode = nullptr;
    switch (kind)
    {
    case 0:
        ode = MakeHinge(world, first, second, anchor, VectorSet(0.0f, 1.0f, 0.0f, 0.0f));
        joint->SetupWeldJoint(ode);
        break;
    case 1:
        StoreLimits(joint, {-3.5f, 3.5f, 0.0f, 0.0f}, 0.0f, 0.0f);
        ode = MakeHinge(world, first, second, anchor, VectorSet(0.0f, 0.0f, 1.0f, 0.0f));
        break;
    case 2:
        // An engine is a pin with a motor.
        joint->mJointMotorTorque = 10.0f;
        joint->mJointMotorMax = 100.0f;
        joint->mJointMotorMaxVel = 1.0f;
        ode = MakeHinge(world, first, second, anchor, VectorSet(0.0f, 0.0f, 1.0f, 0.0f));
        dJointSetHingeParam(ode, dParamVel, dReal(10));
        dJointSetHingeParam(ode, dParamFMax, dReal(joint->mJointMotorMax));
        joint->SetupHingeJoint(ode);
        break;
    default:
        ode = MakeSlider(world, first, second, VectorSet(0.0f, 1.0f, 0.0f, 0.0f));
        break;
    }
    joint->mJoint = ode;
}

GameObject* ShapeWorkbench::AddLink(int32_t kind, Vector4 position, const Vector4* direction, GameObject* a,
                                    GameObject* b, int32_t ropeType, int32_t parity, int32_t replace)
{
    if (kind < 0 || kind > 2)
    {
        LogString(1, "AddLink: unknown link kind " + std::to_string(kind));
        return nullptr;
    }
    if (gLevel == nullptr)
    {
        Log(1, "AddLink: no level to place the link in");
        return nullptr;
    }
    std::vector<LinePoint*> square;
    MakeRectanglePath(VectorSet(position.x - kLinkHalf, position.y + kLinkHalf, 0.0f, 0.0f),
                      VectorSet(position.x + kLinkHalf, position.y - kLinkHalf, 0.0f, 0.0f), square, 0);
    GO_Mesh* link = CreateLineObject(square, &position, kMeshPart, 4.0f, -1, -1);
    FreeLinePoints(square);
    if (link == nullptr)
    {
        return nullptr;
    }
    link->mMaterialType = 29;
    link->mJointStrength = 2.0f;
    link->mMeshType = kMeshPart;
    link->mRopeType = ropeType;

    if (replace == 0)
    {
        LinkToBodies(link, a, b);
    }
    else
    {
        LinkToBodies(link, a, nullptr);
        LinkReplacing(link, b);
    }
    MakeLinkJoint(link, kind, position, direction, a, b, ropeType, parity);
    TurnToDirection(link, direction);
    return link;
}

void ShapeWorkbench::MakeLinkJoint(GameObject* link, int32_t kind, Vector4 position, const Vector4* direction,
                                   GameObject* a, GameObject* b, int32_t ropeType, int32_t parity)
{
    const int32_t rope = KnownRopeType(ropeType);
    if (kind == 0)
    {
        mLinkKind = 5;
        StoreLimits(link, {-1e-8f, 1e-8f, 1.0f, 0.0f}, 0.0f, 0.0f);
        if (a != nullptr)
        {
            link->ComputeJointOffsets(a, b);
        }
    }
    else if (kind == 1)
    {
        mLinkKind = parity == 1 ? 1 : 0;
        StoreLimits(link, parity == 1 ? kRopeSliderLimits[rope] : kRopeHingeLimits[rope], 0.1f, 0.0f);
    }
    else
    {
        mLinkKind = 1;
        StorePistonValues(link);
    }
    MakeJointOfLinkKind(link, position, direction, a, b);
}

void ShapeWorkbench::MakeJointOfLinkKind(GameObject* link, Vector4 position, const Vector4* direction, GameObject* a,
                                         GameObject* b)
{
    const dWorldID world = PhysicsWorld();
    if (world == nullptr)
    {
        Log(1, "AddLink: no physics world for the link");
        return;
    }
    const Vector4 anchor = VectorSet(position.x, position.y, position.z, 0.0f);
    if (mLinkKind == 1)
    {
        link->mJointType = 1;
        link->mJoint = MakeSlider(world, a, b, SliderAxis(direction));
        return;
    }
    if (mLinkKind == 5)
    {
        link->mJointType = 5;
        link->mJoint = MakeHinge(world, a, b, anchor, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    }
    else
    {
        link->mJointType = 0;
        link->mJoint = MakeHinge(world, a, b, anchor, VectorSet(0.0f, 0.0f, 1.0f, 0.0f));
    }
    if (a != nullptr && b == nullptr)
    {
        link->mAnchor = 1;
    }
}

GameObject* ShapeWorkbench::AddObject(int32_t kind, Vector4 position, const Vector4* direction, GameObject* a,
                                      GameObject* b, int32_t ropeType)
{
    if (gLevel == nullptr)
    {
        Log(1, "AddObject: no level to place the object in");
        return nullptr;
    }
    const RopePieceSize size = kind == 1 ? kRopePieces[KnownRopeType(ropeType)] : RopePieceSize{0.5f, 0.5f, 1.0f};
    std::vector<LinePoint*> outline;
    MakeRectanglePath(VectorSet(position.x - size.halfWidth, position.y + size.halfLength, 0.0f, 0.0f),
                      VectorSet(position.x + size.halfWidth, position.y - size.halfLength, 0.0f, 0.0f), outline, 0);
    SimplifyOutline(outline, 1, 0.05f, -0.4f);
    GO_Mesh* object = CreateLineObject(outline, &position, kind, 4.0f, -1, -1);
    FreeLinePoints(outline);
    if (object == nullptr)
    {
        return nullptr;
    }
    if (kind == 1)
    {
        object->mRopeType = ropeType;
        object->mIsRope = true;
        // A piece hangs and swings: the mass its material gave it makes it a
        // body (the drawn shapes' builder leaves every shape fixed).
        if (object->mBody == nullptr && object->mMass > 0.0f)
        {
            object->CreatePhysics(0);
        }
        // SetSphereMass keeps ODE away from a mass of 0 or less.
        object->SetSphereMass(object->mMass, size.radiusScale);
    }
    else if (kind == 3)
    {
        object->mMaterialType = 29;
        object->mJointStrength = 2.0f;
        object->mMeshType = kMeshPart;
        LinkToBodies(object, a, b);
        MakePieceJoint(object, direction, a, b);
    }
    TurnToDirection(object, direction);
    return object;
}

void ShapeWorkbench::MakePieceJoint(GameObject* piece, const Vector4* direction, GameObject* a, GameObject* b)
{
    // The palette's material decides how loose the piece's joint is: a rope
    // swings, chain and rubber hardly give, a stiff material holds; anything
    // else is a piston's slider.
    switch (mMaterial)
    {
    case 11:
        StoreLimits(piece, {-1.4f, 1.4f, 0.2f, 0.4f}, 0.01f, 0.9f);
        break;
    case 0:
    case 7:
        StoreLimits(piece, {-0.01f, 0.01f, 0.08f, 0.1f}, 0.01f, 0.9f);
        break;
    case 1:
        StoreLimits(piece, {-0.0f, 0.0f, 0.8f, 0.0001f}, 0.01f, 0.0001f);
        break;
    default:
        StorePistonValues(piece);
        mLinkKind = 1;
        MakeJointOfLinkKind(piece, piece->mPosition, direction, a, b);
        return;
    }
    mLinkKind = 0;
    MakeJointOfLinkKind(piece, piece->mPosition, direction, a, b);
}
