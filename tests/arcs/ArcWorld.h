#pragma once

#include "audio/SoundManager.h"
#include "effects/ParticleArc.h"
#include "meshes/Portal.h"
#include "players/Player.h"

#include "support/LoadedSounds.h"
#include "support/PowerWorld.h"

#include <cmath>
#include <vector>

// A drawn level in which a metal gun block fires arcs to the right along
// y = 30 and a cherry (the first player's hero) stands out of the way, far
// above, unless a case moves it; the shared arc values start at rest.
struct ArcWorld : PowerWorldTest
{
    static constexpr int32_t kCherry = 2;

    ArcWorld()
    {
        gun = Block(8.0f, 29.0f, 10.0f, 31.0f, kMaterialMetal);
        hero = Character(kCherry, 60.0f, 100.0f);
        hero->mPlayerIndex = 0;
        // In the character table, where the level's loader puts it.
        gCharacters[4] = hero;
        player.mCharacter = hero;
        RebuildGrid();
    }

    // The level's outlines into the object grid, as the water process
    // does every frame.
    void RebuildGrid()
    {
        for (GameObject* object : gLevel->mObjects)
        {
            if (GO_Mesh* mesh = AsMesh(object))
            {
                world.mWater.AddObject(mesh);
            }
        }
        world.mWater.Update();
    }

    // One frame of the gun firing along the aim, then the emitters' pass.
    void Fire(Vector4 aim = VectorSet(1.0f, 0.0f, 0.0f, 0.0f))
    {
        gun->FireArc(kMuzzle, aim, kFrame, 1.0f);
        mParticles->Update(kFrame);
    }

    // The frame on which the gun holds fire, as its callers do.
    void HoldFire()
    {
        gun->mArcActive = 0;
        if (gun->mArc != nullptr)
        {
            gun->mArc->UpdateArc(kFrame);
        }
    }

    // The chain of continuations from a segment, the segment first.
    static std::vector<ParticleEmitter*> Chain(ParticleEmitter* from)
    {
        std::vector<ParticleEmitter*> chain;
        for (ParticleEmitter* s = from; s != nullptr && chain.size() < 1000; s = s->mArcNext)
        {
            chain.push_back(s);
        }
        return chain;
    }

    // Every segment reachable from the root through continuations and branches.
    static void Tree(ParticleEmitter* from, std::vector<ParticleEmitter*>* out)
    {
        for (ParticleEmitter* s = from; s != nullptr && out->size() < 5000; s = s->mArcNext)
        {
            out->push_back(s);
            if (s->mArcBranch != nullptr)
            {
                Tree(s->mArcBranch, out);
            }
        }
    }

    // Live arc segments of the loose kind (0 tree, 1 crawl, 2 spark).
    std::vector<ParticleEmitter*> Segments(int32_t loose) const
    {
        std::vector<ParticleEmitter*> found;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& e = mParticles->mEmitters[i];
            if (e.mActive > 0 && e.mId == kArcBehavior && e.mArcLoose == loose)
            {
                found.push_back(&e);
            }
        }
        return found;
    }

    // A paired portal as the level editor places one: number 0 faces left
    // and is turned by pi, number 1 faces right.
    Portal* AddPortal(Vector4 at, int32_t number)
    {
        auto* portal = new Portal();
        portal->mPortalType = 1;
        portal->mPortalNumber = number;
        portal->mMeshType = 7;
        portal->mFacing = VectorSet(number == 0 ? -1.0f : 1.0f, 0.0f, 0.0f, 0.0f);
        portal->mAngles.z = number == 0 ? 3.14159265f : 0.0f;
        portal->mPosition = at;
        gLevel->mObjects.push_back(portal);
        return portal;
    }

    static float DistanceFromLine(Vector4 p, Vector4 a, Vector4 b)
    {
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
    }

    static constexpr Vector4 kMuzzle = {11.0f, 30.0f, 0.0f, 0.0f};
    GO_Mesh* gun = nullptr;
    GO_Character* hero = nullptr;
    Player player;
    ScopedGlobal<Player*> mFirstPlayer{gPlayers[0], &player};
    ScopedGlobal<SoundManager*> mSounds{gSoundManager, &LoadedSounds()};
    ScopedGlobal<int32_t> mCharacterCount{gCharacterCount, 8};
    ScopedGlobal<float> mGlow{gArcGlow, 0.0f};
    ScopedGlobal<float> mChain{gArcChainIndex, 0.0f};
    ScopedGlobal<GameObject*> mArcSource{gArcSourceObject, nullptr};
};
