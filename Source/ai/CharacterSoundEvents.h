#pragma once

// The tables behind a character's per-frame sound events: footsteps by who
// steps on what, and the loop of the material a burrowing cherry cuts.

#include "characters/CharacterVoices.h"

#include <cstdint>

// Footstep classes of the materials (the sound kind of gMaterialTypes).
enum FootstepClass : int32_t
{
    kStepWood = 1,
    kStepMetal = 2,
    kStepMolten = 3,
    kStepIce = 4,
    kStepGrass = 5,
    kStepHeavy = 6,
};

// The footstep of a mover on a footstep class, with the variant 0..3 added
// to the first of the class's four sounds (the heavy step has one only).
// The mover is a hero by its type (0..3) or, when computer is set, any
// computer-controlled character; the factor scales the step's volume.
// Nothing (-1) for other classes and for a player's character of another type.
SoundChoice FootstepSound(int32_t type, bool computer, int32_t footstepClass, int32_t variant);

// The water step that a wading mover's full steps add, as above.
SoundChoice WadingStepSound(int32_t type, bool computer, int32_t variant);

// The loop a burrowing cherry hears while it cuts through the material:
// earth 959, wood 960, metal 961, rock 963.
int32_t BurrowLoopSound(int32_t material);
