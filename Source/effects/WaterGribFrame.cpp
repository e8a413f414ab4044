#include "effects/WaterGrib.h"

#include "core/math/MathUtil.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"

// The GPU liquid passes and the tile read-back come with the liquid renderer.
void WaterGrib::Update(float)
{
}

void WaterGrib::Simulate()
{
}

void WaterGrib::RenderLiquidTexture()
{
}

// The liquid pass puts the scene copy (the backdrop, the devices, the
// particles behind the play plane and the characters' images) on the screen
// the player sees. Until the liquid image is made, every level draws it as a
// level without liquid does: the copy as it is, through the quick pixel shader.
void WaterGrib::Render()
{
    if (gShaderPipe == nullptr || gShaderPipe->mFrameCopy == nullptr)
    {
        return;
    }
    constexpr int32_t kFinalVertexShader = 24;
    constexpr int32_t kQuickPixelShader = 31;
    const Matrix4x4 identity = MatrixIdentity();
    gGX.SetVertexShaderConstant(4, identity.Data(), 4);
    for (int32_t unit = 1; unit <= 4; ++unit)
    {
        gGX.SetTexture(unit, nullptr, 0);
    }
    const float width = gRender != nullptr ? static_cast<float>(gRender->GetWidth()) : 1280.0f;
    const float height = gRender != nullptr ? static_cast<float>(gRender->GetHeight()) : 720.0f;
    // The copy replaces what is under it and leaves the depth for the objects.
    gShaderPipe->DrawScreenRectNoDepth(0.0f, 0.0f, width, height, gShaderPipe->mFrameCopy,
                                       VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 1.0f, 1.0f, 0.0f,
                                       kQuickPixelShader, kFinalVertexShader, 0.0f);
    for (int32_t unit = 0; unit < 8; ++unit)
    {
        gGX.SetTexture(unit, nullptr, 0);
    }
}
