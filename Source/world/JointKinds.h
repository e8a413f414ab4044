#pragma once

#include "world/GameObject.h"

// What a level object is to the link graph, as the editor's walks and
// operations ask it. Joint objects are the small parts of mesh type 3 that
// carry one ODE joint between the bodies they are linked to.
namespace JointKinds
{
inline bool IsJointObject(const GameObject* object)
{
    return object->mMeshType == kMeshPart;
}

// Joined to one body and to the world.
inline bool IsOneEnded(const GameObject* object)
{
    return IsJointObject(object) && object->mObjects.size() == 1;
}

// The bodies keep their angle ("joint_type" 4).
inline bool IsHardJoint(const GameObject* object)
{
    return object->mJointType == 4;
}

// A hinge joint object ("joint_type" 0): a pin, an engine when it has a motor.
inline bool IsPin(const GameObject* object)
{
    return IsJointObject(object) && object->mJointType == 0;
}

inline bool IsEngine(const GameObject* object)
{
    return object->mJointMotorMax != 0.0f;
}

// A half of a piston, or its joint.
inline bool IsPiston(const GameObject* object)
{
    return object->mPistonNumber > 0.0f;
}

// The joint object's ODE joint lets go of both bodies, so that a drag or a
// turn can pull them apart; the level's joint rebinding attaches it again.
inline void DetachFromBodies(GameObject* joint)
{
    if (joint->mJoint != nullptr)
    {
        dJointAttach(joint->mJoint, nullptr, nullptr);
    }
}
} // namespace JointKinds
