// The background drawing's device calls as the game makes them: through the
// shader pipe and the device layer.

#include "backgrounds/BackgroundDevice.h"
#include "backgrounds/World.h"

#include "core/draw/DebugOutput.h"
#include "core/draw/PixelRows.h"
#include "core/math/MathUtil.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"

namespace
{
// The primitive kind Strip passes with its index list; it goes with the primitive count of two
// triangles a quad.
constexpr int32_t kTriangleList = 4;
constexpr int32_t kPositionTextureDeclaration = 0;
constexpr uint32_t kBlendOpAdd = 1;
constexpr uint32_t kBlendOpMax = 5;

BackgroundDevice gGameBackgroundDevice;
// Starts at the game's own device, and SetBackgroundDevice swaps a null for that same device, so
// the pointer is never null and CurrentBackgroundDevice can dereference it unchecked.
BackgroundDevice* gBackgroundDevice = &gGameBackgroundDevice;
} // namespace

BackgroundDevice& CurrentBackgroundDevice()
{
    return *gBackgroundDevice;
}

// The device is borrowed, not owned: nothing here deletes it, so the caller keeps it alive until
// another is set. Passing the returned pointer back in restores the earlier device.
BackgroundDevice* SetBackgroundDevice(BackgroundDevice* device)
{
    BackgroundDevice* previous = gBackgroundDevice;
    gBackgroundDevice = device != nullptr ? device : &gGameBackgroundDevice;
    return previous;
}

// Width and height make the same choice between the pipe's viewport and the whole render size, so
// the two belong to the same surface.
float BackgroundDevice::ScreenWidth() const
{
    return gShaderPipe != nullptr ? gShaderPipe->ViewportWidth() : Render::Instance()->GetWidth();
}

float BackgroundDevice::ScreenHeight() const
{
    return gShaderPipe != nullptr ? gShaderPipe->ViewportHeight() : Render::Instance()->GetHeight();
}

Camera* BackgroundDevice::ActiveCamera() const
{
    return gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
}

void BackgroundDevice::PixelConstant(int32_t reg, const Vector4& value)
{
    gGX.SetPixelShaderConstant(static_cast<uint32_t>(reg), value);
}

void BackgroundDevice::VertexConstant(int32_t reg, const Vector4& value)
{
    gGX.SetVertexShaderConstant(static_cast<uint32_t>(reg), value);
}

void BackgroundDevice::EmptyTextureUnit(uint32_t unit)
{
    gGX.SetTexture(unit, nullptr, 0);
}

void BackgroundDevice::SetSampler(uint32_t unit, int32_t type, uint32_t value)
{
    gGX.SetSamplerState(unit, type, value);
}

// The colour operation is set to add in all three modes; only the level's layers also ask for a
// separate alpha operation.
void BackgroundDevice::SetBlend(BackgroundBlend blend)
{
    gGX.SetRenderState(kRenderStateBlendOp, kBlendOpAdd);
    if (blend == BackgroundBlend::LevelLayers)
    {
        // With the maximum, a layer of alpha 0.2 drawn over a stored 0.9 leaves 0.9.
        gGX.SetRenderState(kRenderStateBlendOpAlpha, kBlendOpMax);
    }
}

// Without a shader pipe the request is dropped silently, as are the hue and screen rectangle
// calls.
void BackgroundDevice::SetShader(int32_t vertexShader, int32_t pixelShader)
{
    if (gShaderPipe != nullptr)
    {
        gShaderPipe->SetShader(vertexShader, pixelShader);
    }
}

void BackgroundDevice::SetDefaultLayout()
{
    gGX.SetVertexDeclaration(kPositionTextureDeclaration);
}

void BackgroundDevice::ResetHue()
{
    if (gShaderPipe != nullptr)
    {
        gShaderPipe->ResetHue();
    }
}

void BackgroundDevice::UploadCamera(Camera& camera)
{
    camera.UploadViewProjection();
    // With an identity world matrix, vertices are taken as world coordinates, which is how the
    // scenery corners and strips are given.
    camera.UploadWorldViewProjection(MatrixIdentity());
}

void BackgroundDevice::ScreenRect(float x, float y, float width, float height, Texture* texture,
                                  const Vector4& colour, float ua, float va, float ub, float vb, int32_t pixelShader,
                                  int32_t vertexShader, float z)
{
    if (gShaderPipe != nullptr)
    {
        gShaderPipe->DrawScreenRect(x, y, width, height, texture, colour, ua, va, ub, vb, pixelShader, vertexShader, z);
    }
}

void BackgroundDevice::ScreenRectTurned(float x, float y, float width, float height, float angle,
                                        const Vector4& pivot, Texture* texture, const Vector4& colour,
                                        int32_t pixelShader, int32_t vertexShader)
{
    if (gShaderPipe != nullptr)
    {
        // The turn is about the z axis alone, so the angle goes into the z component; the whole
        // picture is shown, from 0 to 1 both ways.
        gShaderPipe->DrawScreenRectRotated(x, y, width, height, VectorSet(0.0f, 0.0f, angle, 0.0f), pivot, texture,
                                           colour, 0.0f, 0.0f, 1.0f, 1.0f, pixelShader, vertexShader);
    }
}

// The texture coordinates come as first u, last v, second u, first v; swapping the two v values
// would turn the picture upside down.
void BackgroundDevice::Corners(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3,
                               const Vector4& colour, Texture* texture, float uFirst, float vLast, float uSecond,
                               float vFirst, int32_t pixelShader, int32_t vertexShader)
{
    DrawTexturedCorners(c0, c1, c2, c3, colour, texture, uFirst, vLast, uSecond, vFirst, pixelShader, vertexShader);
}

void BackgroundDevice::WorldRect(float x, float y, float z, float width, float height, Texture* texture)
{
    DrawTexturedRect(x, y, z, width, height, texture, 0.0f, 0.0f, 1.0f, 1.0f);
}

// Sets texture, tint and vertex layout but no program, so the caller must have chosen one with
// SetShader beforehand.
void BackgroundDevice::Strip(const WorldVertex* vertices, int32_t quads, const uint16_t* indices, Texture* texture,
                             const Vector4& colour)
{
    if (quads <= 0)
    {
        return;
    }
    BindTexture(0, texture);
    if (gShaderPipe != nullptr)
    {
        gShaderPipe->SetHue(colour);
    }
    gGX.SetVertexDeclaration(kPositionTextureDeclaration);
    // A quad counts as four vertices and two triangles: 8 quads send 32 vertices and 16 triangles.
    // The caller's arrays must hold that many vertices and six indices a quad, and 16-bit indices
    // reach at most 65536 vertices, or 16384 quads.
    gGX.DrawIndexedPrimitiveUP(kTriangleList, 0, static_cast<uint32_t>(quads * 4), static_cast<uint32_t>(quads * 2),
                               indices, kFormatIndex16, vertices, sizeof(WorldVertex));
}

// Lines go through the debug output; without one they are left out.
void BackgroundDevice::Line(const Vector4& from, const Vector4& to, const Vector4& colour)
{
    if (gDebugOutput != nullptr)
    {
        gDebugOutput->DrawLine(from, to, colour);
    }
}
