/*
 * Draws lines, markers and stretched sprites given in world coordinates as screen-space shapes.
 * Each function takes the active camera, projects its points to the screen and hands the result to
 * gShaderPipe; without a pipe or camera it draws nothing. The two sprite functions share
 * ProjectSpan, which supplies the length and rotation between the projected points.
 */
#include "core/draw/DebugOutput.h"

#include "core/math/MathUtil.h"
#include "core/math/Vector4.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"

#include <GL/glew.h>

// Created before the entry runs and again by start-up; never deleted.
DebugOutput* gDebugOutput = new DebugOutput();

namespace
{
Camera* ActiveCamera()
{
    return gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
}

// Screen points of two world points, the distance between them and the angle
// that turns the screen's up direction onto the line from the first to the second.
struct Span
{
    Vector4 s1;
    Vector4 s2;
    float length;
    float angle;
};

// Works on the projected points, so the length is in screen units and changes with the camera.
Span ProjectSpan(const Camera& camera, const Vector4& p1, const Vector4& p2)
{
    Span span;
    span.s1 = camera.WorldToScreen(p1);
    span.s2 = camera.WorldToScreen(p2);
    const Vector4 delta = span.s2 - span.s1;
    span.length = Vector3Length(delta).x;
    const Vector4 direction = Vector3Normalize(delta);
    span.angle = Vector2AngleBetweenNormals(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), direction).x;
    // The angle between two directions carries no sign, so the side is taken from direction.x. A
    // line toward +x gives a quarter turn that is negated; one toward -x keeps it positive.
    if (direction.x > 0.0f)
    {
        span.angle = -span.angle;
    }
    return span;
}
} // namespace

void DebugOutput::DrawLine(const Vector4& p1, const Vector4& p2, const Vector4& colour)
{
    Camera* camera = ActiveCamera();
    if (camera == nullptr)
    {
        return;
    }
    // The width is OpenGL state and is not put back here.
    glLineWidth(2.0f);
    const Vector4 s1 = camera->WorldToScreen(p1);
    const Vector4 s2 = camera->WorldToScreen(p2);
    gShaderPipe->DrawScreenLine(s1, s2, colour, gShaderPipe->mWhiteTexture, kPixelScreen, kVertexScreen);
}

void DebugOutput::DrawMarker(const Vector4& p, float size, const Vector4& colour)
{
    Camera* camera = ActiveCamera();
    if (camera == nullptr)
    {
        return;
    }
    // The point's z is replaced by 0, so the marker sits on the z = 0 plane whatever depth p has.
    const Vector4 s = camera->WorldToScreen(VectorSet(p.x, p.y, 0.0f, 0.0f));
    // The offset is half the side, which centres the square: a size of 2 gives 120 pixels,
    // starting 60 before the point on both axes.
    gShaderPipe->DrawScreenRect(s.x - 30.0f * size, s.y - 30.0f * size, 60.0f * size, 60.0f * size,
                                gShaderPipe->mSphereTexture, colour, 0.0f, 0.0f, 1.0f, 1.0f,
                                kPixelScreen, kVertexScreen, 0.0f);
}

void DrawWorldLineSprite(const Vector4& p1, const Vector4& p2, const Vector4& colour, float v)
{
    Camera* camera = ActiveCamera();
    if (camera == nullptr)
    {
        return;
    }
    const Span span = ProjectSpan(*camera, p1, p2);
    // The extra half pixel keeps the square from vanishing when both points project to the same
    // place.
    const float size = span.length + 0.5f;
    const float midX = (span.s1.x + span.s2.x) * 0.5f;
    const float midY = (span.s1.y + span.s2.y) * 0.5f;
    // The square is as high as the line is long and turns about the midpoint, so its middle axis
    // lies on the line. Going from v to v + 1 shows one full height of the texture at any scroll
    // value.
    gShaderPipe->DrawScreenRectRotated(midX - size * 0.5f, midY - size * 0.5f, size, size,
                                       VectorSet(0.0f, 0.0f, span.angle, 0.0f),
                                       VectorSet(midX, midY, 0.0f, 0.0f), gShaderPipe->mLineTexture,
                                       colour, 0.0f, v, 1.0f, v + 1.0f, kPixelScreen, kVertexScreen);
}

void DrawStretchedSpriteBetween(const Vector4& p1, const Vector4& p2, const Vector4& colour,
                                Texture* texture)
{
    Camera* camera = ActiveCamera();
    if (camera == nullptr)
    {
        return;
    }
    const Span span = ProjectSpan(*camera, p1, p2);
    const float width = span.length + 0.5f;
    // The shadow flattens toward the top of the screen: 0.3 of the width at
    // the middle row, nothing above row 252.
    const float height = width * ((span.s1.y - 360.0f) * 0.002777778f + 0.3f);
    // For a width of 100, row 540 gives 100 * (0.5 + 0.3) = 80, while row 216 gives 100 * (-0.4 +
    // 0.3) = -10 and is dropped.
    if (height < 0.0f)
    {
        return;
    }
    // The pivot is s1, so p2 affects only the size and the direction.
    gShaderPipe->DrawScreenRectRotated(span.s1.x - width * 0.5f, span.s1.y - height * 0.5f, width,
                                       height, VectorSet(0.0f, 0.0f, span.angle, 0.0f), span.s1,
                                       texture, colour, 0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen,
                                       kVertexScreen);
}
