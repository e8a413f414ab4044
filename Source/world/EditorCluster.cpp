// The cluster queries of the link graph: how a cluster is anchored, whether
// it is pinned, what it weighs and which joints hold it at its ends. The
// joint drives and the level's update ask them every frame, also while the
// editor is closed.

#include "world/EditorState.h"

#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "world/GameObject.h"
#include "world/JointKinds.h"

namespace
{
using namespace JointKinds;

// Each walk marks the objects it visits with a fresh number, which is the
// same as clearing every object's mark first without walking the level.
int32_t gClusterMark = 0;

int32_t NextMark()
{
    ++gClusterMark;
    if (gClusterMark <= 0)
    {
        gClusterMark = 1;
    }
    return gClusterMark;
}

struct MassWalk
{
    EditorState* editor;
    GameObject* start;
    GameObject* excluded;
    int32_t wholeCluster;
    int32_t mark;
    Vector4 sum;
    int32_t count;

    // A live character weighs on the shape once for each of its two points
    // there: its ground contact (the object its feet touch) and, while it
    // hangs on a rope, the rope point it rides. The rope point is asked only
    // while it is in use: an old one may since have gone to another shape,
    // and which one differs from play to play. For the same reason the
    // ground is the contact's object rather than the outline point under
    // the feet, whose slot a rebuilt shape hands on within the frame.
    void AddStandingCharacters(const GameObject* node)
    {
        for (GO_Character* character : gCharacters)
        {
            if (character == nullptr || character->mHealth <= 0.0f)
            {
                continue;
            }
            if (character->mGroundObject == node)
            {
                editor->mClusterMass += character->mMass;
            }
            const LinePoint* rope = character->mHoldingRope != 0 ? character->mSurfacePoints[0] : nullptr;
            if (rope != nullptr && rope->mFree == 0 && rope->mOwner == node)
            {
                editor->mClusterMass += character->mMass;
            }
        }
    }

    void Walk(GameObject* node)
    {
        sum = sum + node->mPosition;
        ++count;
        if (wholeCluster == 0)
        {
            for (ObjectLink* link : node->mObjects)
            {
                GameObject* q = link->mObject;
                if (q != nullptr && q != node && IsOneEnded(q) && (IsHardJoint(q) || (IsPin(q) && IsEngine(q))))
                {
                    editor->mClusterMass = editor->mClusterRopeMass;
                    node->mClusterVisited = mark;
                    return;
                }
            }
        }
        if (node->mMeshType == kMeshStatic)
        {
            editor->mClusterMass += node->mMass;
            if (node->mIsRope)
            {
                editor->mClusterRopeMass = editor->mClusterMass;
                GO_Character* holder = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
                if (holder != nullptr && holder->mRopeObject != nullptr)
                {
                    for (size_t i = 0; i < node->mObjects.size() && i < 2; ++i)
                    {
                        if (node->mObjects[i]->mObject == holder->mRopeObject)
                        {
                            editor->mClusterMass += holder->mMass;
                            break;
                        }
                    }
                }
            }
            else
            {
                AddStandingCharacters(node);
            }
        }
        node->mClusterVisited = mark;
        for (ObjectLink* link : node->mObjects)
        {
            GameObject* q = link->mObject;
            if (q != nullptr && q != node && q->mClusterVisited != mark && q != excluded)
            {
                Walk(q);
            }
        }
    }
};

struct AnchorWalk
{
    GameObject* root;
    int32_t mark;
    int32_t depth;

    void Walk(GameObject* node)
    {
        if (root->mAnchorState == 1)
        {
            return;
        }
        if (IsPiston(node))
        {
            root->mDriveKind = 1;
        }
        else if (IsEngine(node))
        {
            root->mDriveKind = 2;
        }
        if (node->mIsRope || (IsPin(node) && !IsEngine(node)))
        {
            node->mClusterVisited = mark;
            return;
        }
        for (ObjectLink* link : node->mObjects)
        {
            GameObject* q = link->mObject;
            if (q == nullptr || q == node || q->mClusterVisited == mark || !IsJointObject(q))
            {
                continue;
            }
            if (IsOneEnded(q) && (IsHardJoint(q) || (IsPin(q) && !IsEngine(q))))
            {
                root->mAnchorState = 1;
                root->mAnchorDepth = depth;
            }
            else if (q->mJointType == 1)
            {
                root->mOnSlider = 1;
            }
        }
        ++depth;
        node->mClusterVisited = mark;
        for (ObjectLink* link : node->mObjects)
        {
            GameObject* q = link->mObject;
            if (q != nullptr && q != node && q->mClusterVisited != mark)
            {
                Walk(q);
            }
        }
    }
};

bool StopsPinWalk(const GameObject* object)
{
    return object->mIsRope || IsPin(object) || IsPiston(object);
}

struct PinWalk
{
    GameObject* root;
    int32_t mark;

    void Walk(GameObject* node)
    {
        node->mClusterVisited = mark;
        for (ObjectLink* link : node->mObjects)
        {
            GameObject* q = link->mObject;
            if (q == nullptr || q == node || q->mClusterVisited == mark)
            {
                continue;
            }
            if (q->mFixedHeld != 0)
            {
                root->mFixedHeld = 1;
            }
            if (StopsPinWalk(q))
            {
                q->mClusterVisited = mark;
                continue;
            }
            Walk(q);
        }
    }
};
} // namespace

float EditorState::ComputeClusterMass(GameObject* object, GameObject* excluded, int32_t wholeCluster)
{
    mClusterMass = 0.0f;
    mClusterRopeMass = 0.0f;
    if (object == nullptr)
    {
        return 0.0f;
    }
    MassWalk walk{this, object, excluded, wholeCluster, NextMark(), Vector4{}, 0};
    walk.Walk(object);
    object->mClusterCentre = walk.sum * (1.0f / static_cast<float>(walk.count));
    if (mClusterMass > 0.0f && mClusterMass < 0.04f)
    {
        mClusterMass = 0.04f;
    }
    return mClusterMass;
}

int32_t EditorState::GetClusterAnchoring(GameObject* object)
{
    if (object == nullptr)
    {
        return 0;
    }
    object->mDriveKind = 0;
    object->mAnchorState = 0;
    object->mFixedHeld = 0;
    object->mOnSlider = 0;
    AnchorWalk walk{object, NextMark(), 0};
    walk.Walk(object);
    if (object->mAnchorState != 1)
    {
        return object->mAnchorState;
    }
    for (ObjectLink* link : object->mObjects)
    {
        GameObject* q = link->mObject;
        if (q == nullptr || !IsJointObject(q) || q->mJointStrength != 0.0f || q->mObjects.size() != 1)
        {
            continue;
        }
        object->mAnchorState = 2;
        if (!IsHardJoint(q) || object->mOnPath != 0)
        {
            continue;
        }
        bool bracket = false;
        for (ObjectLink* held : q->mObjects)
        {
            if (held->mObject != nullptr && held->mObject->mPartOfBracket != 0)
            {
                bracket = true;
            }
        }
        if (!bracket)
        {
            object->mFixedHeld = 1;
        }
    }
    return object->mAnchorState;
}

int32_t EditorState::IsClusterPinned(GameObject* object)
{
    if (object == nullptr)
    {
        return 0;
    }
    const int32_t mark = NextMark();
    if (object->mFixedHeld != 0)
    {
        return 1;
    }
    if (StopsPinWalk(object))
    {
        object->mClusterVisited = mark;
        return object->mFixedHeld;
    }
    PinWalk walk{object, mark};
    walk.Walk(object);
    return object->mFixedHeld;
}

namespace
{
struct EndJointWalk
{
    EditorState* editor;
    int32_t mark;

    void Walk(GameObject* node)
    {
        node->mClusterVisited = mark;
        for (ObjectLink* link : node->mObjects)
        {
            GameObject* q = link->mObject;
            if (q != nullptr && q != node && q->mClusterVisited != mark && IsOneEnded(q) &&
                (IsHardJoint(q) || IsPin(q)))
            {
                ++editor->mLinkCount;
                editor->mLinkFound = q;
            }
        }
        for (ObjectLink* link : node->mObjects)
        {
            GameObject* q = link->mObject;
            if (q != nullptr && q != node && q->mClusterVisited != mark)
            {
                Walk(q);
            }
        }
    }
};
} // namespace

int32_t EditorState::CountEndJoints(GameObject* object)
{
    mLinkCount = 0;
    mLinkFound = nullptr;
    if (object == nullptr)
    {
        return 0;
    }
    EndJointWalk walk{this, NextMark()};
    walk.Walk(object);
    return mLinkCount;
}
