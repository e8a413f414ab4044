#pragma once

#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

// A level drawn from shapes, with static blocks made as the level's line
// objects are made.
struct BlockWorldTest : ::testing::Test
{
    // A rectangle with a point every half unit along its edges, so that it
    // has the outline points the push-out wants.
    GO_Mesh* Block(float left, float bottom, float right, float top, int32_t material = -1)
    {
        return world.StaticBlock(left, bottom, right, top, material);
    }

    ShapeDrawingWorld world;
};

// A running level past its first seconds, with the start-up's gravity and
// the frame time of 60 frames a second; the gravity, frame time and random
// state the test found are given back afterwards.
struct RunningLevelTest : BlockWorldTest
{
    RunningLevelTest()
    {
        FileSystem::Instance()->InitAssetsPath();
        previousGravity = gGravity;
        gGravity = 53.0f; // as the start-up sets it before the definitions load
        previousElapsed = Globals::gElapsedTime;
        Globals::gElapsedTime = 1.0f / 60.0f;
        previousRandom = gRandomState;
        gLevel->mClock = 5.0f;
    }
    ~RunningLevelTest() override
    {
        Globals::gElapsedTime = previousElapsed;
        gRandomState = previousRandom;
        gGravity = previousGravity;
    }

    // A fresh level, past its first seconds like the first.
    void NewLevel()
    {
        world.NewLevel();
        gLevel->mClock = 5.0f;
    }

    // The force on the character's body, in the plane.
    static Vector4 Force(const GO_Character& c)
    {
        const dReal* f = dBodyGetForce(c.mBody);
        return VectorSet(static_cast<float>(f[0]), static_cast<float>(f[1]), 0.0f, 0.0f);
    }

    float previousElapsed = 0.0f;
    float previousGravity = 0.0f;
    uint32_t previousRandom = 1;
};

// The outline point of the mesh nearest to (x, y).
inline LinePoint* PointNear(GO_Mesh* mesh, float x, float y)
{
    LinePoint* best = nullptr;
    float bestDistance = 1.0e30f;
    for (LinePoint* p : mesh->mlinepoints)
    {
        const float d = std::hypot(p->mWorldPos.x - x, p->mWorldPos.y - y);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}
