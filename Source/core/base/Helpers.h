#pragma once

#include "core/base/FrameTime.h"
#include "core/math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct dxBody;

// ---- Text ----

// Decimal text of a value ("%d").
std::string IntToString(int32_t value);

// The text with its ASCII capitals made small (file names are matched so).
std::string LowerAscii(std::string text);

// Formats into a buffer of 256 bytes (terminator included). Longer output is
// cut at 255 characters; the result is the formatter's count, which is 256 or
// more when the text was cut.
constexpr size_t kFormatStringCapacity = 256;
int32_t FormatString(char* destination, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Widens narrow text byte by byte as Latin-1. At most 1,023 characters are
// taken; a null text gives an empty string.
constexpr size_t kWideStringCapacity = 1024;
std::u16string ToWideString(const char* text);

// Keeps the low byte of every wide character, then a zero byte. At most
// capacity - 1 characters are written; a null text gives an empty string.
void NarrowString(char* destination, size_t capacity, const char16_t* text);

template <size_t N>
void NarrowString(char (&destination)[N], const char16_t* text)
{
    NarrowString(destination, N, text);
}

// ---- Clamping and frame time ----

// min when v < min, else max when v > max, else v (a NaN passes through).
template <typename T>
constexpr T ClampValue(T v, T min, T max)
{
    if (v < min)
    {
        return min;
    }
    if (v > max)
    {
        return max;
    }
    return v;
}

constexpr float Clamp(float v, float min, float max)
{
    return ClampValue(v, min, max);
}

constexpr int32_t ClampInt(int32_t v, int32_t min, int32_t max)
{
    return ClampValue(v, min, max);
}

// The frame time in sixtieths of a second: motion tuned per 1/60 s is
// multiplied by it.
inline float FrameScale()
{
    return Globals::gElapsedTime * 60.0f;
}

// 1 / FrameScale, kept within 0.2..3 (a zero frame time gives 3).
inline float InverseFrameScale()
{
    return Clamp(1.0f / (Globals::gElapsedTime * 60.0f), 0.2f, 3.0f);
}

// ---- Colours (alpha is never touched) ----

// Moves r, g, b toward value by t (t may be negative to move away).
inline void FadeColorTowards(Vector4* colour, float t, float value)
{
    colour->x += (value - colour->x) * t;
    colour->y += (value - colour->y) * t;
    colour->z += (value - colour->z) * t;
}

// Scales the colour's distance from its grey level by k: 0 turns it grey,
// 1 leaves it as it is.
inline void ScaleSaturation(Vector4* colour, float k)
{
    const float grey = (colour->x + colour->y + colour->z) * 0.3333f;
    colour->x = (colour->x - grey) * k + grey;
    colour->y = (colour->y - grey) * k + grey;
    colour->z = (colour->z - grey) * k + grey;
}

// ---- 16-bit floats (IEEE binary16) ----

// Rounds to nearest, ties away from zero; too large gives a signed infinity,
// too small a signed zero; a NaN stays a NaN.
inline uint16_t FloatToHalf(const float* value)
{
    uint32_t bits;
    std::memcpy(&bits, value, sizeof(bits));
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFFu);
    uint32_t mantissa = bits & 0x7FFFFFu;

    if (exponent == 255)
    {
        if (mantissa == 0)
        {
            return static_cast<uint16_t>(sign | 0x7C00u);
        }
        uint32_t kept = mantissa >> 13;
        if (kept == 0)
        {
            kept = 1; // keep it a NaN
        }
        return static_cast<uint16_t>(sign | 0x7C00u | kept);
    }

    int32_t e = exponent - 112;
    if (e >= 1)
    {
        if (mantissa & 0x1000u)
        {
            mantissa += 0x2000u;
            if (mantissa & 0x800000u)
            {
                mantissa = 0;
                ++e;
            }
        }
        if (e >= 31)
        {
            return static_cast<uint16_t>(sign | 0x7C00u);
        }
        return static_cast<uint16_t>(sign | (static_cast<uint32_t>(e) << 10) | (mantissa >> 13));
    }
    if (e >= -10)
    {
        uint32_t shifted = (mantissa | 0x800000u) >> (1 - e);
        if (shifted & 0x1000u)
        {
            shifted += 0x2000u;
        }
        return static_cast<uint16_t>(sign | (shifted >> 13));
    }
    return sign;
}

inline float HalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    int32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
        {
            bits = sign;
        }
        else
        {
            // Subnormal: normalise it into a float.
            exponent = 1;
            while ((mantissa & 0x400u) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            mantissa &= 0x3FFu;
            bits = sign | (static_cast<uint32_t>(exponent + 112) << 23) | (mantissa << 13);
        }
    }
    else if (exponent == 31)
    {
        bits = sign | 0x7F800000u | (mantissa << 13);
    }
    else
    {
        bits = sign | (static_cast<uint32_t>(exponent + 112) << 23) | (mantissa << 13);
    }
    float out;
    std::memcpy(&out, &bits, sizeof(out));
    return out;
}

// ---- Physics bodies ----

// Wake or park an ODE body; null is ignored.
void EnableBody(dxBody* body);
void DisableBody(dxBody* body);

// ---- Impact sounds ----

// The sound of an impact between two sound classes (0..7): mode 0 or 1,
// variant 0..2 picks one of three neighbouring sounds. Scales *volume where
// the class asks for it. Returns -1 when nothing plays.
int32_t CollisionSoundId(int32_t mode, int32_t classA, int32_t classB, int32_t variant, float* volume);
