#pragma once

#include <cstdint>

// One number for where the running level stands: every object's UID,
// position, turn, velocity and health, every character's body, health,
// animation and move states, and the liquid grid's totals by kind. Two runs
// that played the same frames from the same start give the same digest;
// any drift between them shows. It reads the liquid grid back from the
// card, so it is a check, never part of the frame.
uint64_t LevelDigest();
