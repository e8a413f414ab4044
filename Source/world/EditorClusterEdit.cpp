// The editor's operations on a whole cluster: marking it for a drag or a
// delete, pushing a rope chain, and re-creating joint objects of another
// kind. The drag update and the rotation call them.

#include "world/EditorState.h"

#include "core/base/Helpers.h"
#include "core/files/Log.h"
#include "meshes/ShapeWorkbench.h"
#include "world/GameObject.h"
#include "world/JointKinds.h"
#include "world/Level.h"

#include <cmath>
#include <string>

using namespace JointKinds;

namespace
{
bool LinksTo(const GameObject* object, const GameObject* target)
{
    if (target == nullptr)
    {
        return false;
    }
    for (const ObjectLink* link : object->mObjects)
    {
        if (link->mObject == target)
        {
            return true;
        }
    }
    return false;
}

GameObject* FirstPistonBrother(const GameObject* object)
{
    return object->mPistonBrother.empty() ? nullptr : object->mPistonBrother[0]->mObject;
}

// In a linked-part drag a bracket moves only with the joints holding the
// dragged part (or, for a piston, its other half and that half's joints).
bool BracketPartFollows(const GameObject* p, const GameObject* selected)
{
    const GameObject* brother = IsPiston(selected) ? FirstPistonBrother(selected) : nullptr;
    if (IsPiston(selected))
    {
        return (IsJointObject(p) && (LinksTo(p, selected) || LinksTo(p, brother))) || p == brother;
    }
    return IsJointObject(p) && LinksTo(p, selected);
}

bool HasFixedHeldLink(const GameObject* joint)
{
    for (const ObjectLink* link : joint->mObjects)
    {
        if (link->mObject != nullptr && link->mObject->mFixedHeld != 0)
        {
            return true;
        }
    }
    return false;
}

// The piece of the chain after s: forward through its first link, backward
// through its other side. Null at the chain's end.
GameObject* NextRopePiece(GameObject* s, bool start, bool forward)
{
    const size_t links = s->mObjects.size();
    if (links < (start ? 1u : 2u))
    {
        return nullptr;
    }
    GameObject* next = nullptr;
    if (forward)
    {
        GameObject* link = s->LinkedObject(0);
        next = link != nullptr ? link->LinkedObject(0) : nullptr;
    }
    else if (start && links == 1)
    {
        GameObject* link = s->LinkedObject(0);
        next = link != nullptr ? link->LinkedObject(1) : nullptr;
    }
    else
    {
        GameObject* link = s->LinkedObject(1);
        if (link == nullptr || link->mObjects.empty())
        {
            return nullptr;
        }
        next = link->LinkedObject(link->mObjects.size() >= 2 ? 1 : 0);
    }
    if (next == nullptr || !next->mIsRope || next == s)
    {
        return nullptr;
    }
    return next;
}

// The mode a joint's kind and motor ask for, or -1 when they match.
// The mode that says what the joint already is: an engine, a pin (not one
// holding a rope piece, which keeps its mode) or a hard joint.
void FollowJointKind(GameObject* r)
{
    if (r->mJointType == 0)
    {
        GameObject* first = r->LinkedObject(0);
        if (r->mJointMotorMax > 0.0f)
        {
            r->mJointMode = 2;
        }
        else if (first == nullptr || !first->mIsRope)
        {
            r->mJointMode = 1;
        }
    }
    else
    {
        r->mJointMode = 0;
    }
}

int32_t ModeToExpress(const GameObject* r)
{
    const bool pin = r->mJointType == 0;
    if (r->mJointMode == 0 && !IsHardJoint(r))
    {
        return 0;
    }
    if (r->mJointMode == 1 && (!pin || r->mJointMotorTorque != 0.0f))
    {
        return 1;
    }
    if (r->mJointMode == 2 && (!pin || r->mJointMotorTorque == 0.0f))
    {
        return 2;
    }
    return -1;
}
} // namespace

void EditorState::MarkCluster(int32_t filtered, int32_t weldedOnly, int32_t detach)
{
    if (mSelected == nullptr)
    {
        SelectNearestObject(nullptr, 1);
    }
    GameObject* selected = mSelected;
    if (selected == nullptr || gLevel == nullptr)
    {
        return;
    }
    selected->mClusterMark = 1;
    for (GameObject* p : gLevel->mObjects)
    {
        if (p == selected || !AreLinked(p, selected, 0))
        {
            continue;
        }
        if (weldedOnly != 0)
        {
            if (p->mWelded > 0)
            {
                p->mClusterMark = 1;
            }
            else if (IsJointObject(p) && p->mJointStrength == 0.0f && detach != 0)
            {
                DetachFromBodies(p);
            }
            continue;
        }
        if (filtered != 0 && p->mPartOfBracket != 1 && p->mJointStrength != 2.0f && p->mPistonBrother.empty())
        {
            continue;
        }
        if (p->mPartOfBracket != 0 && mDragMode == 2)
        {
            if (BracketPartFollows(p, selected))
            {
                p->mClusterMark = 1;
            }
            continue;
        }
        // Both triggers on a piston: what holds it fast lets go, so that the
        // piston can be pulled off.
        if (mDragMode == 1 && IsPiston(selected) && IsJointObject(p) && p->mJointStrength == 0.0f &&
            p->mObjects.size() == 2 && HasFixedHeldLink(p))
        {
            DetachFromBodies(p);
        }
        p->mClusterMark = 1;
    }
}

void EditorState::PushRopeChain(GameObject* object, float dx, float dy)
{
    if (object == nullptr)
    {
        return;
    }
    float c = dx * 0.15f;
    float d = dy * 0.15f;
    const float m = std::fabs(c) + std::fabs(d);
    if (m > 5.0f)
    {
        const float length = std::sqrt(c * c + d * d);
        c = c / length * 5.0f;
        d = d / length * 5.0f;
    }
    object->SetForce(c, d, 0);
    const float share = Clamp(m * 0.09f, 0.0f, 0.45f);
    const float decay = share + 0.5f;
    const float part = share + 0.2f;
    // A chain closed into a ring would lead round for ever; no chain holds
    // more pieces than the level.
    const size_t longest = gLevel != nullptr ? gLevel->mObjects.size() : 0;
    for (const bool forward : {true, false})
    {
        float fc = c;
        float fd = d;
        GameObject* s = object;
        for (size_t step = 0; step < longest; ++step)
        {
            GameObject* next = NextRopePiece(s, s == object, forward);
            if (next == nullptr)
            {
                break;
            }
            if (next->mBody != nullptr)
            {
                dBodyEnable(next->mBody);
            }
            next->SetForce(0.0f, 0.0f, 0);
            fc *= decay;
            fd *= decay;
            next->SetForce(part * fc, part * fd, 0);
            s = next;
        }
    }
}

void EditorState::ReexpressJointModes(int32_t keepSelection)
{
    if (gLevel == nullptr)
    {
        return;
    }
    for (GameObject* r : gLevel->mObjects)
    {
        if (!IsJointObject(r) || r->mJointStrength != 0.0f || (!IsHardJoint(r) && r->mJointType != 0))
        {
            continue;
        }
        const int32_t wanted = ModeToExpress(r);
        if (wanted >= 0)
        {
            // The list changes under the re-creation: one joint per call.
            ReplaceJointObject(r, wanted, keepSelection);
            return;
        }
        FollowJointKind(r);
    }
}

void EditorState::AdoptJointModes()
{
    if (gLevel == nullptr)
    {
        return;
    }
    for (GameObject* r : gLevel->mObjects)
    {
        if (!IsJointObject(r) || r->mJointStrength != 0.0f)
        {
            continue;
        }
        // A pin holding a rope piece is a pin too.
        if (r->mJointType == 0)
        {
            r->mJointMode = r->mJointMotorMax > 0.0f ? 2 : 1;
        }
        else if (IsHardJoint(r))
        {
            r->mJointMode = 0;
        }
    }
}

GameObject* EditorState::ReplaceJointObject(GameObject* joint, int32_t kind, int32_t keepSelection)
{
    if (joint == nullptr || gLevel == nullptr || mStaticPage == nullptr)
    {
        return nullptr;
    }
    if (kind < 0 || kind > 3)
    {
        LogString(1, "ReplaceJointObject: no joint kind " + std::to_string(kind));
        return nullptr;
    }
    GameObject* fresh = mStaticPage->CreateJointObject(kind, joint->mPosition.x, joint->mPosition.y,
                                                       joint->mPosition.z, joint->mPosition.w,
                                                       joint->LinkedObject(0), joint->LinkedObject(1));
    if (fresh == nullptr)
    {
        return nullptr;
    }
    GameObject* holder = joint->mJointsLinked.size() == 1 ? joint->mJointsLinked[0]->mObject : nullptr;
    if (joint->mPartOfBracket != 0 && holder != nullptr)
    {
        fresh->AddToLinkList(holder->mJointsLinked);
        holder->AddToLinkList(fresh->mJointsLinked);
        fresh->mBracketOffset = joint->mBracketOffset;
        fresh->mPartOfBracket = 1;
        fresh->mPistonNumber = joint->mPistonNumber;
        // The bracket is the new joint's now: the old one must not take it
        // along as a dependant when it leaves.
        delete joint->mJointsLinked[0];
        joint->mJointsLinked.clear();
    }
    const int32_t mode = joint->mJointMode;
    // Asked before the old joint goes: the editor forgets a dragged joint
    // that leaves the level, and it was being dragged all the same.
    const bool jointDragged = mDraggedJoint != nullptr;
    gLevel->RemoveGameObject(joint, true, true);
    if (!jointDragged)
    {
        fresh->mPinLoose = mSavedPinLoose;
        fresh->mPinRetract = mSavedPinRetract;
    }
    fresh->mJointMode = mode;
    fresh->Update(0.001f);
    gLevel->RebindJointParts(1);
    if (keepSelection == 0)
    {
        SelectNearestObject(nullptr, 1);
        mDraggedJoint = mSelectedJoint;
    }
    return fresh;
}
