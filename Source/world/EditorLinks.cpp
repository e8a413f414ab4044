// The editor's link-graph queries and joint helpers, which the physics and
// level code use whether the editor is open or not.

#include "world/EditorState.h"

#include "core/math/MathUtil.h"
#include "world/GameObject.h"
#include "world/JointKinds.h"
#include "world/GameStates.h"
#include "world/Physics.h"

namespace
{
using JointKinds::IsPiston;

// Each search marks the objects it visits with a fresh number, which is the
// same as clearing every object's mark first without walking the level.
int32_t gLinkSearchMark = 0;

bool IsHardJoint(const GameObject* object)
{
    return object->mJointType == 4 || object->mJointType == 5;
}

bool SearchRigid(GameObject* node, GameObject* target, int32_t mode, int32_t mark)
{
    if (node == nullptr || node->mLinkVisited == mark || node->mObjects.empty())
    {
        return false;
    }
    node->mLinkVisited = mark;
    for (ObjectLink* link : node->mObjects)
    {
        GameObject* p = link->mObject;
        if (p == nullptr || p == node)
        {
            continue;
        }
        if (p->mIsRope)
        {
            p->mLinkVisited = mark;
            continue;
        }
        if (IsPiston(p) || (p->mMeshType == kMeshPart && p->mJointStrength == 0.0f && !IsHardJoint(p)))
        {
            continue;
        }
        bool allowed = !(mode == 1 && p->mWeldLink != 0) && p->mPathObject <= 0;
        bool found = allowed && (p == target || SearchRigid(p, target, mode, mark));
        p->mLinkVisited = mark;
        if (found)
        {
            return true;
        }
    }
    return false;
}

bool IsPathObject(const GameObject* object)
{
    return object->mPathObject > 0;
}

// A one-ended hard joint of its own holds the object in place.
bool IsFixedHeld(const GameObject* object)
{
    return object->mFixedHeld != 0;
}

bool SearchLinked(GameObject* node, GameObject* target, int32_t mode, int32_t mark, const GameObject* selected)
{
    if (node == nullptr || node->mLinkVisited == mark || node->mObjects.empty())
    {
        return false;
    }
    node->mLinkVisited = mark;
    // A piston being dragged must not count as joined to what holds it fast.
    if (selected != nullptr && IsPiston(selected) && (selected == node || selected == target))
    {
        if ((IsPiston(node) && IsFixedHeld(target)) || (IsPiston(target) && IsFixedHeld(node)))
        {
            return false;
        }
    }
    for (ObjectLink* link : node->mObjects)
    {
        GameObject* q = link->mObject;
        if (q == nullptr || q == node)
        {
            continue;
        }
        const int32_t weld = mode != 0 ? q->mWeldLink : 0;
        const bool usable = weld == 0 && !IsPathObject(q);
        const bool found = (q == target && usable) || (SearchLinked(q, target, mode, mark, selected) && usable);
        q->mLinkVisited = mark;
        if (found)
        {
            return true;
        }
    }
    return false;
}

int32_t NextLinkSearchMark()
{
    ++gLinkSearchMark;
    if (gLinkSearchMark == 0)
    {
        ++gLinkSearchMark;
    }
    return gLinkSearchMark;
}

} // namespace

void EditorState::CreatePhysicsJoints()
{
    Physics* physics = GameStatePhysics();
    if (physics == nullptr || physics->mWorld == nullptr)
    {
        return;
    }
    // A group belongs to no world: the one made for an earlier level would
    // be lost with every load, so it is made once and kept.
    if (mJointGroup == nullptr)
    {
        mJointGroup = dJointGroupCreate(0);
    }
    mJoint = dJointCreateHinge(physics->mWorld, nullptr);
}

void EditorState::MoveObject(GameObject* object, Vector4 delta)
{
    if (object == nullptr)
    {
        return;
    }
    bool moved = delta.x != 0.0f || delta.y != 0.0f;
    if (moved)
    {
        object->mPosition.x += delta.x;
        object->mPosition.y += delta.y;
    }
    if (object->mJointStrength == 0.0f)
    {
        Vector4* offsets[2] = {&object->mJointOffset0, &object->mJointOffset1};
        for (size_t i = 0; i < object->mObjects.size() && i < 2; ++i)
        {
            GameObject* linked = object->mObjects[i]->mObject;
            if (linked != nullptr)
            {
                *offsets[i] = linked->OffsetInFrame(object->mPosition);
            }
        }
    }
    if (object->mJointType == 0 && object->mJoint != nullptr && mActive && moved &&
        dJointGetType(object->mJoint) == dJointTypeHinge)
    {
        dJointSetHingeAnchor(object->mJoint, dReal(object->mPosition.x), dReal(object->mPosition.y),
                             dReal(object->mPosition.z));
    }
    if (object->mBody != nullptr)
    {
        dBodySetPosition(object->mBody, dReal(object->mPosition.x), dReal(object->mPosition.y), dReal(0));
    }
}

bool EditorState::AreRigidlyLinked(GameObject* a, GameObject* b, int32_t mode)
{
    if (a == nullptr || b == nullptr)
    {
        return false;
    }
    if (mode == 1 && (a->mWeldLink != 0 || b->mWeldLink != 0))
    {
        return false;
    }
    ++gLinkSearchMark;
    if (gLinkSearchMark == 0)
    {
        ++gLinkSearchMark;
    }
    return SearchRigid(a, b, mode, gLinkSearchMark);
}

bool EditorState::AreLinked(GameObject* a, GameObject* b, int32_t mode)
{
    if (b == nullptr || (mode == 1 && ((a != nullptr && a->mWeldLink != 0) || b->mWeldLink != 0)))
    {
        return false;
    }
    return SearchLinked(a, b, mode, NextLinkSearchMark(), mSelected);
}
