/*
 * Builds hinges, pistons and rods between two points of the play plane. A hinge or piston is two
 * half-length bars laid end to end with a link from AddLink at the midpoint, while a rod is one
 * bar over the whole length. The bars come from BuildBar, turned by BarPitch, and pistons and rods
 * also get joint objects near their outer ends. Hinges and pistons collect their pieces in a parts
 * list as they go, so a failure half way can take them out of the level again. The piston and rod
 * builders change the shared mMaterial while they work and put it back before returning.
 */
#include "core/files/Log.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/ShapeWorkbench.h"
#include "world/Level.h"

#include <cmath>
#include <vector>

namespace
{
// Hinges and pistons are refused once the level holds more objects than this.
constexpr size_t kBracketLimit = 297;
// How far inside a bar's end its joint object sits.
constexpr float kBracketInset = 0.4f;

Vector4 Planar(Vector4 v)
{
    return VectorSet(v.x, v.y, 0.0f, 0.0f);
}

// The member pointer picks the same list in both objects, so one helper serves mJointsLinked and
// mPistonBrother alike.
void ListEachOther(ObjectLinkList GameObject::*list, GameObject* a, GameObject* b)
{
    b->AddToLinkList(a->*list);
    a->AddToLinkList(b->*list);
}

void RemoveParts(std::vector<GameObject*>& parts)
{
    // Joint objects first: a shape's removal would take its joints too.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    {
        if (*it != nullptr)
        {
            gLevel->RemoveGameObject(*it, true, false);
        }
    }
    parts.clear();
}
} // namespace

float ShapeWorkbench::BarPitch(Vector4 end1, Vector4 end2)
{
    // The pitch that lays a bar's own up axis along end1 -> end2, in the
    // sense the level turns bracket offsets with.
    const Vector4 d = Planar(end2 - end1);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Coinciding ends give no direction, so the bar is left unturned.
    if (length <= 0.0f)
    {
        return 0.0f;
    }
    // Up is (0, 1), so d = (0, 1) gives 0, and d = (1, 0) gives atan2(-1, 0), about -1.571, a
    // quarter turn clockwise in the usual sense.
    const float pitch = std::atan2(-d.x, d.y);
    const Vector4 up = RotateVectorByAngles(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), VectorSet(0.0f, 0.0f, pitch, 0.0f));
    return up.x * d.x + up.y * d.y >= 0.0f ? pitch : -pitch;
}

// The outline is drawn upright, width along x and length along y, and the finished mesh is then
// turned as a whole. The points live in a local list, so mPath is not used for them, and they are
// freed whether or not a mesh came back. Callers must check for null.
GO_Mesh* ShapeWorkbench::BuildBar(Vector4 centre, float width, float length, float pitch, float depth)
{
    std::vector<LinePoint*> outline;
    MakeRectanglePath(VectorSet(centre.x - width * 0.5f, centre.y - length * 0.5f, 0.0f, 0.0f),
                      VectorSet(centre.x + width * 0.5f, centre.y + length * 0.5f, 0.0f, 0.0f), outline, 0);
    GO_Mesh* bar = CreateLineObject(outline, &centre, kMeshStatic, depth, -1, -1);
    FreeLinePoints(outline);
    if (bar != nullptr)
    {
        bar->SetRotationEuler(0.0f, 0.0f, pitch, 0.0f);
    }
    return bar;
}

// Needs the bar's rotation to be set already, as BuildBar does, because mAngles turns the offset
// into level space. With no second object, CreateJointObject hinges the bar to the world and marks
// the joint as an anchor.
GameObject* ShapeWorkbench::PlaceBracketJoint(GameObject* bar, Vector4 offset)
{
    // The joint sits on the bar's axis at its offset in the bar's own frame,
    // where the level keeps it while the bar moves.
    const Vector4 at = bar->mPosition + RotateVectorByAngles(offset, bar->mAngles);
    GameObject* joint = CreateJointObject(0, at.x, at.y, 0.0f, 0.0f, bar, nullptr);
    if (joint == nullptr)
    {
        return nullptr;
    }
    // Stored unturned, in the bar's frame, unlike the level position computed above.
    joint->mBracketOffset = VectorSet(offset.x, offset.y, 0.0f, 0.0f);
    ListEachOther(&GameObject::mJointsLinked, bar, joint);
    return joint;
}

GameObject* ShapeWorkbench::CreateHinge(Vector4 end1, Vector4 end2)
{
    // Exactly 297 objects still pass; 298 are refused.
    if (gLevel == nullptr || gLevel->mObjects.size() > kBracketLimit)
    {
        return nullptr;
    }
    const Vector4 segment = Planar(end2 - end1);
    const float length = std::sqrt(segment.x * segment.x + segment.y * segment.y);
    const float pitch = BarPitch(end1, end2);
    std::vector<GameObject*> parts;
    GO_Mesh* plates[2] = {nullptr, nullptr};
    for (int32_t i = 0; i < 2; ++i)
    {
        // From (0, 0) to (4, 0) the centres are x = 1 and x = 3. Each bar is 2 long, so they cover
        // 0 to 2 and 2 to 4 and meet at the midpoint, where the link goes.
        const Vector4 centre = Planar(end1 + segment * (i == 0 ? 0.25f : 0.75f));
        plates[i] = BuildBar(centre, 0.6f, length * 0.5f, pitch, 2.0f);
        if (plates[i] == nullptr)
        {
            RemoveParts(parts);
            return nullptr;
        }
        // Recorded at once, so that a failure of the second plate or of the link removes this one
        // too.
        parts.push_back(plates[i]);
        plates[i]->mEditorAttachable = 1;
        plates[i]->mMaterialType = 30;
        plates[i]->UpdatePictureQuad(0, 0.039f);
    }
    // Kind 1 with parity 0 makes a hinge about z, with the stops of rope type 0, -0.3 and 0.3. The
    // null direction leaves the link's square unturned.
    GameObject* link = AddLink(1, Planar(end1 + segment * 0.5f), nullptr, plates[0], plates[1], 0, 0, 0);
    if (link == nullptr)
    {
        RemoveParts(parts);
        return nullptr;
    }
    link->mJointStrength = 2.0f;
    ListEachOther(&GameObject::mPistonBrother, plates[0], plates[1]);
    ListEachOther(&GameObject::mJointsLinked, link, plates[0]);
    ListEachOther(&GameObject::mJointsLinked, link, plates[1]);
    ListEachOther(&GameObject::mJointsLinked, plates[0], plates[1]);
    plates[0]->mHingePart = 2;
    plates[1]->mHingePart = 1;
    // Reached only on success; the failure returns above leave the drawn path as it was.
    FreeLinePoints(mPath);
    return plates[0];
}

GameObject* ShapeWorkbench::CreatePiston(Vector4 end1, Vector4 end2)
{
    if (gLevel == nullptr || gLevel->mObjects.size() > kBracketLimit)
    {
        return nullptr;
    }
    // Other builders read mMaterial as the current choice, so both exits below must restore it.
    const int32_t savedMaterial = mMaterial;
    mMaterial = 31;
    std::vector<GameObject*> parts;
    GO_Mesh* halves[2] = {nullptr, nullptr};
    const bool built = BuildPistonHalves(end1, end2, halves, parts);
    GameObject* link = nullptr;
    if (built)
    {
        const Vector4 segment = Planar(end2 - end1);
        // Kind 2 makes a slider along the segment, with the motor and stops from
        // StorePistonValues.
        link = AddLink(2, Planar(end1 + segment * 0.5f), &segment, halves[0], halves[1], 0, 0, 0);
    }
    if (link == nullptr)
    {
        // Half a piston is no machine: what was built goes again.
        RemoveParts(parts);
        mMaterial = savedMaterial;
        return nullptr;
    }
    link->mJointStrength = 2.0f;
    ListEachOther(&GameObject::mPistonBrother, halves[0], halves[1]);
    mMaterial = savedMaterial;
    FreeLinePoints(mPath);
    gLevel->RebindJointParts(1);
    return halves[0];
}

// On false the pieces made so far stay in the level and in parts, and the caller must remove them.
// Each joint is pushed after its bar, which is the order RemoveParts relies on when it walks
// backwards.
bool ShapeWorkbench::BuildPistonHalves(Vector4 end1, Vector4 end2, GO_Mesh* halves[2],
                                       std::vector<GameObject*>& parts)
{
    const Vector4 segment = Planar(end2 - end1);
    const float length = std::sqrt(segment.x * segment.x + segment.y * segment.y);
    const float pitch = BarPitch(end1, end2);
    for (int32_t i = 0; i < 2; ++i)
    {
        const Vector4 centre = Planar(end1 + segment * (i == 0 ? 0.25f : 0.75f));
        halves[i] = BuildBar(centre, 0.6f, length * 0.5f, pitch, 0.5f);
        if (halves[i] == nullptr)
        {
            return false;
        }
        parts.push_back(halves[i]);
        halves[i]->UpdatePictureQuad(0, 0.039f);
        halves[i]->mPistonNumber = i == 0 ? 1.0f : 2.0f;
        halves[i]->mPartOfBracket = 1;
        // Each half is held near its outer end.
        const float along = length * 0.25f - kBracketInset;
        // For a piston 4 long each half reaches 1 from its centre, so along is 1 - 0.4 = 0.6. The
        // first half takes -0.6, towards end1, and the second +0.6, towards end2.
        GameObject* joint = PlaceBracketJoint(halves[i], VectorSet(0.0f, i == 0 ? -along : along, 0.0f, 0.0f));
        if (joint == nullptr)
        {
            return false;
        }
        parts.push_back(joint);
        if (i == 1)
        {
            joint->mPartOfBracket = 1;
            joint->mPistonNumber = 2.0f;
        }
    }
    return true;
}

GameObject* ShapeWorkbench::CreateRod(Vector4 end1, Vector4 end2)
{
    if (gLevel == nullptr)
    {
        return nullptr;
    }
    const int32_t savedMaterial = mMaterial;
    mMaterial = 34;
    const Vector4 segment = Planar(end2 - end1);
    const float length = std::sqrt(segment.x * segment.x + segment.y * segment.y);
    GO_Mesh* rod = BuildBar(Planar(end1 + segment * 0.5f), 1.0f, length, BarPitch(end1, end2), 0.5f);
    if (rod == nullptr)
    {
        mMaterial = savedMaterial;
        return nullptr;
    }
    rod->mRodType = 0;
    // Half the length here, not a quarter as in the piston, since one bar spans it all: a rod 4
    // long gets joints 1.6 either side of its centre.
    const float along = length * 0.5f - kBracketInset;
    PlaceBracketJoint(rod, VectorSet(0.0f, -along, 0.0f, 0.0f));
    PlaceBracketJoint(rod, VectorSet(0.0f, along, 0.0f, 0.0f));
    rod->mPartOfBracket = 1;
    rod->mMaterialType = 34;
    rod->UpdateRodParts();
    mMaterial = savedMaterial;
    gLevel->RebindJointParts(1);
    return rod;
}
