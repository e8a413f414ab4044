#pragma once

#include "core/math/Vector4.h"

class GameObject;

// The out and in sounds of a piston part when its direction or its one-shot
// switch changes; harmless on every other object.
void UpdatePistonSounds(GameObject* object);

// One frame of a piston part's drive: forces on its two halves, spring and
// glue settings of the slider. Returns the joint point at which the part is
// then placed.
Vector4 DrivePiston(GameObject* part);
