#pragma once

#include "core/math/MathUtil.h"
#include "core/math/Vector4.h"

#include <cstdint>

// The game's one random source: the 15-bit linear congruential generator the
// game was tuned against (0..32767, starting from state 1, never seeded).
// Nothing calls the C library's rand(), whose range differs by platform.
constexpr int32_t kGameRandMax = 32767;

// The generator state; every start of the game sets it to its start state.
constexpr uint32_t kRandomStartState = 1;
extern uint32_t gRandomState;

inline int32_t GameRand()
{
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<int32_t>((gRandomState >> 16) & 0x7FFFu);
}

// 0..1, both ends included.
inline float Random01()
{
    return static_cast<float>(GameRand()) / 32767.0f;
}

// a..b (either order), both ends reachable.
inline float RandomRange(float a, float b)
{
    return static_cast<float>(GameRand()) / 32767.0f * (b - a) + a;
}

// A whole number in [a, b], both ends included. b = a - 1 would divide by
// zero; it gives a (the draw still happens, so the sequence stays the same).
inline int32_t RandomInt(int32_t a, int32_t b)
{
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    const int32_t r = GameRand();
    if (span == 0)
    {
        return a;
    }
    return static_cast<int32_t>(a + r % span);
}

inline int32_t RandomMod4()
{
    return GameRand() % 4;
}

inline int32_t RandomMod1000()
{
    return GameRand() % 1000;
}

// A random point on the segment from a to b. The direction is normalised
// with w of b - a kept, so w moves by (b.w - a.w) times the length times r.
inline Vector4 RandomPointOnSegment(const Vector4& a, const Vector4& b)
{
    const Vector4 d = b - a;
    const float r = static_cast<float>(GameRand()) / 32767.0f;
    return a + Vector3Normalize(d) * Vector3LengthScalar(d) * r;
}

// Runs the draws made inside a scope on a sequence of their own: the game's
// sequence is put aside on entry and taken up again, unmoved, on exit, and
// the scope's sequence carries on from where the last scope on it stopped.
// It is for decoration (the menu's icon figures) whose draws must not shift
// what a level launched after it plays out. The same generator serves both;
// a scope's own sequence starts from the same start state as the game's.
class RandomSequenceScope
{
public:
    explicit RandomSequenceScope(uint32_t& ownState) : mOwnState(ownState), mGameState(gRandomState)
    {
        gRandomState = ownState;
    }
    ~RandomSequenceScope()
    {
        mOwnState = gRandomState;
        gRandomState = mGameState;
    }
    RandomSequenceScope(const RandomSequenceScope&) = delete;
    RandomSequenceScope& operator=(const RandomSequenceScope&) = delete;

private:
    uint32_t& mOwnState;
    uint32_t mGameState;
};
