#pragma once

#include "core/math/Vector4.h"

class GameObject;

// The looping motor sound of a hinge part with a motor: on while its first
// object turns, off once it stands still.
void UpdateHingeMotorSound(GameObject* part);

// One frame of a hinge part's drive: motor, stops, tyre grip, engine
// reversal, spin limit and the part's own turn. Returns the joint point at
// which the part is then placed.
Vector4 DriveHinge(GameObject* part);
