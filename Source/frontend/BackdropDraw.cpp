/*
 * Thin wrappers that put renderer state, textures and constants behind one readiness test, so
 * callers need not check for a renderer themselves. Shape sets the blend and submits one quad, so
 * constants, address modes and extra stage textures have to be set before it. The parent lookup
 * and the easing step draw nothing and run without that test.
 */
#include "frontend/BackdropDraw.h"

#include "core/base/Helpers.h"
#include "frontend/UI.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"

namespace backdrop
{
bool CanDraw()
{
    return gShaderPipe != nullptr && gRender != nullptr && gRender->IsInitialized();
}

float WindowWidth()
{
    // Tests only the pointer, so a renderer that exists but is not initialised still answers with
    // its own width.
    return gRender != nullptr ? gRender->GetWidth() : 1280.0f;
}

float WindowHeight()
{
    return gRender != nullptr ? gRender->GetHeight() : 720.0f;
}

void PixelConstant(uint32_t reg, const Vector4& value)
{
    if (CanDraw())
    {
        gGX.SetPixelShaderConstant(reg, value);
    }
}

void AddressModes(uint32_t last, uint32_t mode)
{
    if (CanDraw())
    {
        gGX.SetAddressModes(0, last, mode);
    }
}

void StageTexture(uint32_t stage, Texture* texture)
{
    if (CanDraw())
    {
        gGX.SetTexture(stage, texture, 0);
    }
}

void Shape(const Vector4 (&corners)[4], const Vector4& colour, Texture* texture, float ua, float va, float ub,
           float vb, int32_t pixelShader)
{
    if (!CanDraw())
    {
        return;
    }
    gGX.SetRenderState(kRenderStateAlphaBlend, 1);
    gGX.SetRenderState(kRenderStateSourceBlend, 5);
    gGX.SetRenderState(kRenderStateDestBlend, 6);
    DrawScreenQuad(corners[0], corners[1], corners[2], corners[3], colour, texture, ua, va, ub, vb, pixelShader,
                   kVertexScreenColor, 0.0f, 0.0f);
}

const UIPage* ParentOf(const UIPage* page)
{
    if (page == nullptr)
    {
        return nullptr;
    }
    // A direct parent pointer wins over the id; the lookup by id needs gUI to exist.
    return page->mParentPage != nullptr ? page->mParentPage : gUI->GetPage(page->mParentId);
}

Vector4 Eased(const Vector4& value, const Vector4& target, float k)
{
    // With k 0.1 and frame scale 2, a value of 0 moves to 2 on its way to 10. A product above 1
    // would overshoot the target.
    return value + (target - value) * (k * FrameScale());
}
} // namespace backdrop
