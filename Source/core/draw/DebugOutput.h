#pragma once

#include <cstdint>
#include <string_view>

class Texture;
struct Vector4;

// The debug channel. Text output produces nothing in this game; lines and
// markers are drawn over the scene through the active camera.
class DebugOutput
{
public:
    // A line of debug text, handed over as its pieces (texts, names) and never
    // joined, so that a call builds no string.
    template <typename... Pieces>
    void PrintString(uint8_t /*flag*/, std::string_view /*text*/, const Pieces&... /*pieces*/)
    {
    }

    // A 2-pixel line between two world points.
    void DrawLine(const Vector4& p1, const Vector4& p2, const Vector4& colour);
    // A soft round marker of 60 x size pixels centred on a world point.
    void DrawMarker(const Vector4& p, float size, const Vector4& colour);
};

extern DebugOutput* gDebugOutput;

// The "line.png" pattern as a square spanning two world points; v scrolls the
// pattern along the line.
void DrawWorldLineSprite(const Vector4& p1, const Vector4& p2, const Vector4& colour, float v);
// The texture turned toward p2 and centred on p1's screen point, as wide as
// the screen distance between the points and flatter the higher p1 is.
void DrawStretchedSpriteBetween(const Vector4& p1, const Vector4& p2, const Vector4& colour,
                                Texture* texture);
