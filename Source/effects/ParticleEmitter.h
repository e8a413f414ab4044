#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GameObject;
struct LinePoint;

// One emitter record of the particle manager.
class ParticleEmitter
{
public:
    // The emitter's reaction to the liquid around it, once per frame.
    void ReactToLiquid(float dt);
    // Detaches this arc segment and everything grown from it, marking them
    // dead.
    void UnlinkArc();

    int32_t mInUse = 0;
    int32_t mPlaced = 0;     // 1 when started as a placed effect (AddEffect)
    int32_t mBehaviorId = 0; // the emitter behaviour (100..199)
    Vector4 mPosition = {};
    Vector4 mVelocity = {};
    Vector4 mColor = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t mCount = 0;      // set by the space-level effect
    float mPickupTime = 0.0f;    // the pickup timers of a placed pickup ("ptime", "ptimemax")
    float mPickupTimeMax = 0.0f;
    float mLife = -1.0f;             // seconds left while running; -1 in a free record
    LinePoint* mPoint = nullptr;     // the emitter's own point among the loose pieces
    // An arc segment: the object that started it (a device, a mesh) and the
    // far object it reaches for.
    GameObject* mSource = nullptr;
    GameObject* mArcTarget = nullptr;
};
