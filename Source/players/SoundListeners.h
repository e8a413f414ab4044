#pragma once

#include "core/math/Vector4.h"

// Hands the mixer this frame's listeners and loop levels: the first two
// players' heroes (the menus' camera listens when the first has none) and
// the level's hazard loops and loose liquid. The camera's place is read
// where it lies, as the camera moves during the frame; null stands for the
// origin.
void HandSoundFrame(const Vector4* menuCamera);
