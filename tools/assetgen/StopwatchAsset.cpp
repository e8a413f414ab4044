/*
 * Draws one 64 by 64 picture by classifying each pixel centre: face or hand first, then case or
 * crown, and clear for the rest. Distances from a shared centre decide the circles, and distances
 * to two line segments decide the hands.
 */
#include "AssetWriter.h"
#include "Surface.h"

#include <algorithm>
#include <cmath>

// The stopwatch the results page shows beside the time bonus: a pale face
// in a dark case with the crown on top and two hands.
namespace
{
constexpr int kSize = 64;
constexpr float kCentreX = 32.0f;
// Set below the middle to leave room for the crown: the case spans y 11 to 61, so the crown's box,
// which ends at 12, runs into it without a gap.
constexpr float kCentreY = 36.0f;
constexpr float kCase = 25.0f;
constexpr float kFace = 21.0f;

float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax;
    const float vy = by - ay;
    // Clamping t gives the hands round ends. The two end points must differ, or this divides by
    // zero.
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - (ax + t * vx);
    const float dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

ASSET_GENERATOR(StopwatchAsset)
{
    writer.WritePng("UI/stopwatch.png", MakeSurface(kSize, kSize, [](int x, int y) {
                        const float px = static_cast<float>(x) + 0.5f;
                        const float py = static_cast<float>(y) + 0.5f;
                        const float r = std::hypot(px - kCentreX, py - kCentreY);
                        const bool crown = px >= 28.0f && px <= 36.0f && py >= 4.0f && py <= 12.0f;
                        const bool hand = DistanceToSegment(px, py, kCentreX, kCentreY, kCentreX, kCentreY - 16.0f) < 1.6f ||
                                          DistanceToSegment(px, py, kCentreX, kCentreY, kCentreX + 10.0f, kCentreY + 4.0f) < 1.6f;
                        if (r <= kFace)
                        {
                            return hand ? Rgba(200, 40, 30) : Rgba(245, 245, 235);
                        }
                        if (r <= kCase || crown)
                        {
                            return Rgba(60, 60, 70);
                        }
                        return Rgba(0, 0, 0, 0);
                    }));
}
