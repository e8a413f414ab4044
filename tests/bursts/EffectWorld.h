#pragma once

#include "core/math/MathUtil.h"
#include "meshes/LinePoint.h"

#include "support/PowerWorld.h"

#include "SpawnRecord.h"

#include <cstring>

// The drawn level of the power tests with the characters entered in the
// character table (where the path tests and blasts look for them), and
// emitters placed in flight for one frame of a handler.
struct EffectWorld : PowerWorldTest
{
    EffectWorld() { mLevel->mTerrainCutCount = 0; }

    // A character of the type whose centre is at (x, y), in the table.
    GO_Character* Entered(int32_t type, float x, float y)
    {
        GO_Character* c = Character(type, x, y);
        gCharacters[mEntered] = c;
        gCharacterCount = ++mEntered;
        c->mLastHealth = c->mHealth;
        return c;
    }

    // An emitter of the id that flew from `from` with the velocity over the
    // frame now ending: its previous and current positions and its point's
    // velocity as the generic update leaves them before the handlers.
    ParticleEmitter* Flying(int32_t id, Vector4 from, Vector4 velocity)
    {
        ParticleEmitter* e =
            mParticles->AddEmitter(id, from, velocity, 1.0f, 1.0f, 0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
        e->mPrevPosition = from;
        e->mVelocity = velocity;
        e->mPosition = from + velocity;
        if (e->mPoint != nullptr)
        {
            e->mPoint->mVel = velocity;
            e->mPoint->mWorldPos = e->mPosition;
        }
        return e;
    }

    // The cuts queued since the last call, then the queue is emptied.
    std::vector<TerrainCut> TakeCuts()
    {
        std::vector<TerrainCut> cuts(mLevel->mTerrainCuts, mLevel->mTerrainCuts + mLevel->mTerrainCutCount);
        mLevel->mTerrainCutCount = 0;
        return cuts;
    }

    Level* mLevel = gLevel;
    int32_t mEntered = 0;
    ScopedGlobal<int32_t> mCount{gCharacterCount, 0};
};
