#pragma once

#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"

#include <algorithm>
#include <array>

// What the game asked of the particle manager since the record was taken:
// pool particles by behaviour (refused ones included, as the manager counts
// every request) and the emitters started since, found by their slots.
class SpawnRecord
{
public:
    explicit SpawnRecord(const ParticleManager& manager) : mManager(manager)
    {
        std::copy(std::begin(manager.mParticleRequests), std::end(manager.mParticleRequests), mRequests.begin());
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = manager.mEmitters[i];
            mBefore[i] = e.mActive > 0 ? e.mPoint : nullptr;
        }
    }

    int32_t Particles(int32_t id) const { return mManager.mParticleRequests[id] - mRequests[id]; }

    // Live emitters of the id that were started after the record (a slot
    // restarted since holds a new point).
    int32_t Emitters(int32_t id) const
    {
        return Emitters(id, [](const ParticleEmitter&) { return true; });
    }

    // Those of them the predicate keeps.
    template <typename Keep>
    int32_t Emitters(int32_t id, Keep keep) const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = mManager.mEmitters[i];
            count += e.mActive > 0 && e.mId == id && (mBefore[i] == nullptr || mBefore[i] != e.mPoint) && keep(e) ? 1
                                                                                                                    : 0;
        }
        return count;
    }

    // The first such emitter, or null.
    const ParticleEmitter* FirstEmitter(int32_t id) const
    {
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = mManager.mEmitters[i];
            if (e.mActive > 0 && e.mId == id && (mBefore[i] == nullptr || mBefore[i] != e.mPoint))
            {
                return &e;
            }
        }
        return nullptr;
    }

private:
    const ParticleManager& mManager;
    std::array<int32_t, ParticleManager::kBehaviorCount> mRequests = {};
    std::array<const void*, ParticleManager::kMaxEmitters> mBefore = {};
};
