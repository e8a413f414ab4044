#pragma once

// Small play-plane helpers shared by the character's line-collision files.

#include "core/math/Vector4.h"
#include "world/EditorState.h"
#include "effects/LinePointGrid.h"
#include "meshes/LinePoint.h"
#include "world/GameObject.h"

#include <cmath>
#include <cstdint>

namespace character_lines
{
// The ledge climb, during which the wall tests hold back.
constexpr int32_t kAnimLedgeClimbId = 26;

inline bool EditorIsOpen()
{
    return gEditorState != nullptr && gEditorState->mActive;
}

inline float Dot2(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y;
}

inline float Length2(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Unit length in the play plane; a zero vector stays zero.
inline Vector4 Normalize2(const Vector4& v)
{
    const float length = Length2(v);
    if (!(length > 0.0f))
    {
        return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    return Vector4{v.x / length, v.y / length, 0.0f, 0.0f};
}

inline Vector4 Make2(float x, float y)
{
    return Vector4{x, y, 0.0f, 0.0f};
}

// The frame-time factor of a per-frame spring: the reference step over the
// frame time, at most 2.5. The frame time has no lower bound, so a frame of
// 0 ms gets the largest factor rather than an infinite one.
inline float SpringStepFactor(float step, float dt)
{
    return dt > 0.0f ? std::fmin(step / dt, 2.5f) : 2.5f;
}

// A character's two discs never stop a character's own line tests.
inline bool IsAttachedShape(const GameObject* object)
{
    return object != nullptr && object->mCharacterMeshMark != 0;
}

// A lever or portal disruptor drawn as a picture lets characters through.
inline bool IsPassThroughDevice(const GameObject* object)
{
    return (object->mDeviceType == 6 || object->mDeviceType == 7) && object->mPicIndex == 1;
}

// The point of the segment a-b nearest to p.
inline Vector4 ClosestOnSegment(const Vector4& p, const Vector4& a, const Vector4& b)
{
    const Vector4 ab = Make2(b.x - a.x, b.y - a.y);
    const float lengthSq = Dot2(ab, ab);
    float t = lengthSq > 0.0f ? Dot2(Make2(p.x - a.x, p.y - a.y), ab) / lengthSq : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return Vector4{a.x + ab.x * t, a.y + ab.y * t, 0.0f, 0.0f};
}

// Calls f(point) for every grid point in the cells x0..x1, y0..y1; cells
// outside the grid are skipped. f returns true to stop the walk; the walk
// returns whether it was stopped.
template <typename F>
bool ForGridWindow(int64_t x0, int64_t x1, int64_t y0, int64_t y1, F&& f)
{
    for (int64_t x = x0; x <= x1; ++x)
    {
        if (x < 0 || x >= kLinePointGridColumns)
        {
            continue;
        }
        for (int64_t y = y0; y <= y1; ++y)
        {
            if (y < 0 || y >= kLinePointGridRows)
            {
                continue;
            }
            const int32_t count = gLinePointGridCount[y][x] < kLinePointGridCellPoints ? gLinePointGridCount[y][x]
                                                                                        : kLinePointGridCellPoints;
            for (int32_t i = 0; i < count; ++i)
            {
                LinePoint* point = gLinePointGrid[y][x][i];
                if (point != nullptr && f(point))
                {
                    return true;
                }
            }
        }
    }
    return false;
}

// The cell of a coordinate, or a far-away cell for one that is no number.
inline int64_t CellOf(float coordinate)
{
    int64_t cell = -100000;
    LinePointGridCell(coordinate, &cell);
    return cell;
}
} // namespace character_lines
