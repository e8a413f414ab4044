#pragma once

#include <cstdint>
#include <cstring>

// Device render-state numbers and values the particle draws set beyond the
// ones the graphics layer names, shared by the pool and the tank draws.
namespace ParticleRenderStates
{
constexpr int32_t kStateAlphaTest = 15;
constexpr int32_t kStateCullMode = 22;
constexpr int32_t kStateAlphaRef = 24;
constexpr int32_t kStateAlphaFunc = 25;
constexpr int32_t kStatePointSizeMin = 155;
constexpr uint32_t kAddressClamp = 3;
constexpr uint32_t kAddressWrap = 1;
constexpr uint32_t kFilterLinear = 2;
constexpr int32_t kPointList = 1;
constexpr int32_t kTriangleList = 5;

// A float render-state value travels as its bit pattern.
inline uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
} // namespace ParticleRenderStates
