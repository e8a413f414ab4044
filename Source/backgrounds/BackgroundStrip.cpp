// The bend of a scenery object: the sway phase and the to-and-fro bend that
// Update advances, and the layout of the bending strip that replaces the
// quad. The drawing and the children riding the strip read one layout, so a
// child sits exactly on what is drawn.

#include "backgrounds/BackgroundObject.h"

#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "world/UIState.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// The angle brought into [-pi, pi] by whole turns. A value that is no
// number, or endless, has no place on the circle and becomes 0.
float WrapToHalfTurn(float angle)
{
    if (!std::isfinite(angle))
    {
        return 0.0f;
    }
    if (angle > kPi || angle < -kPi)
    {
        angle = std::remainder(angle, 2.0f * kPi);
    }
    return angle;
}

// The parabolic sine of an angle in [-pi, pi].
float QuickSine(float a)
{
    return 1.27324f * a - 0.405285f * a * std::fabs(a);
}

Vector4 Side(const Vector4& direction)
{
    return VectorSet(direction.y, -direction.x, 0.0f, 0.0f);
}
} // namespace

void BackgroundObject::UpdateBend(float dt)
{
    if (std::fabs(mBendSway) > 0.01f)
    {
        mSwayPhase = WrapToHalfTurn(mSwayPhase + mBendSway * dt);
    }
    else
    {
        mSwayPhase = 0.0f;
    }
    if (mBendSegments <= 0.0f)
    {
        return;
    }
    // Strips flap eight times as fast while the menus change page.
    int32_t leaving = -1;
    const float m = gUIState != nullptr && gUIState->PageType(true, leaving) ? 8.0f : 1.0f;
    if (mBendToFroSpeed == 0.0f)
    {
        mBend = mBendMax;
        return;
    }
    const float amp = std::fabs(mBendMax);
    const float step = FrameScale() * mBendToFroSpeed * m;
    if (mBendDirection > 0.0f)
    {
        mBendPhase += step;
        if (mBendPhase > amp)
        {
            mBendDirection = -1.0f;
            mBendPhase = amp;
        }
    }
    else
    {
        mBendPhase -= step;
        if (mBendPhase < -amp)
        {
            mBendDirection = 1.0f;
            mBendPhase = -amp;
        }
    }
    const float e = mBendToFroMin;
    if (std::fabs(e) <= 0.001f)
    {
        mBend = mBendPhase;
        return;
    }
    if (mBendMax == 0.0f)
    {
        // No amplitude to ease over: the strip stands straight.
        mBend = 0.0f;
        return;
    }
    const float g = std::fabs((mBendMax + mBendPhase) / (2.0f * mBendMax));
    const float f = (1.0f - std::fabs(e)) * 2.0f * amp;
    mBend = g * g * f + amp - f;
    if (e < 0.0f)
    {
        mBend = -mBend;
    }
}

bool BackgroundObject::LayOutStrip(Vector4 topLeft, Vector4 topRight, Vector4 bottomRight, Vector4 bottomLeft,
                                   BackgroundStripEdges* edges, Vector4* query) const
{
    if (edges != nullptr)
    {
        edges->mCount = 0;
    }
    // A strip hanging from its pivot grows down from its top edge.
    const float s = mPivotOffset.y > 0.0f ? -1.0f : 1.0f;
    const Vector4 up = Vector3Normalize(topLeft - bottomLeft) * s;
    const float width = Vector3LengthScalar(topRight - topLeft);
    const float height = Vector3LengthScalar(topLeft - bottomLeft);
    Vector4 side = Side(up);
    Vector4 root = s < 0.0f ? (topLeft + topRight) * 0.5f : (bottomLeft + bottomRight) * 0.5f;

    const float k = Clamp(mBendMax * mBend * 10000.0f, -1.0f, 1.0f);
    const float r = std::fabs(mBend) / std::fabs(mBendMax + 0.001f);
    const float bendAmount = k * mBendMax * (1.0f - (1.0f - r) * (1.0f - r));

    const float segments = mBendSegments;
    const int32_t n = segments >= static_cast<float>(kBackgroundStripSegments)
                          ? kBackgroundStripSegments
                          : (segments > 0.0f ? static_cast<int32_t>(segments) : 0);
    const float step = n > 0 ? 1.0f / segments : 0.0f;
    const float length = step * height;
    if (n == 0 || !(length > 0.0f))
    {
        // No segment to lay out, or one of no length: no strip and no point on it.
        return false;
    }
    const float halfWidth = width * 0.5f;
    if (edges != nullptr)
    {
        edges->mPlus[0] = root + side * halfWidth;
        edges->mMinus[0] = root - side * halfWidth;
        edges->mCount = 1;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        float t = static_cast<float>(i) * step;
        if (t > 1.0f)
        {
            t -= 1.0f;
        }
        float wave = t;
        if (mBendCount > 0.0f)
        {
            wave = QuickSine(WrapToHalfTurn((t + 0.6f) * mBendCount * 3.0f + mSwayPhase));
        }
        const Vector4 d = Vector3Normalize(up + side * (wave * (mBendSwoop * t + bendAmount)));
        const Vector4 nextSide = Side(d);
        const float reach = static_cast<float>(i + 1) * length;
        if (query != nullptr && reach > query->y)
        {
            const float f = 1.0f - (reach - query->y) / length;
            const Vector4 p = root + d * (length * f);
            const Vector4 there = Vector3Normalize(side * (1.0f - f) + nextSide * f);
            query->z = p.x + there.x * query->x;
            query->w = p.y + there.y * query->x;
            return true;
        }
        root = root + d * length;
        side = nextSide;
        if (edges != nullptr)
        {
            edges->mPlus[i + 1] = root + side * halfWidth;
            edges->mMinus[i + 1] = root - side * halfWidth;
            edges->mCount = i + 2;
        }
    }
    // Past the strip's end there is no point.
    return query == nullptr;
}

bool BackgroundObject::DrawStrip(Vector4 topLeft, Vector4 topRight, Vector4 bottomRight, Vector4 bottomLeft,
                                 Vector4 colour, Texture* texture, Vector4* query, Vector4 uv)
{
    if (texture == nullptr)
    {
        return query != nullptr && LayOutStrip(topLeft, topRight, bottomRight, bottomLeft, nullptr, query);
    }
    static BackgroundStripEdges edges;
    LayOutStrip(topLeft, topRight, bottomRight, bottomLeft, &edges, nullptr);
    DrawStripQuads(edges, colour, texture, uv);
    return true;
}
