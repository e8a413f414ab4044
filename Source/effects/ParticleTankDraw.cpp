// The GL side of the sprite tanks: one draw per tank per frame (two for the
// liquid drops), with the device layer's Direct3D 9 state numbers.

#include "effects/ParticleTank.h"

#include "core/tables/Globals.h"
#include "effects/ParticleRenderStates.h"
#include "effects/WaterProcess.h"
#include "render/GX.h"
#include "render/ShaderPipe.h"

#include <GL/glew.h>

#include <cstring>

using namespace ParticleRenderStates;

namespace
{
constexpr int32_t kFourVectorDeclaration = 7;

Texture* FrameCopy()
{
    return gShaderPipe != nullptr ? gShaderPipe->mFrameCopy : nullptr;
}

Texture* EmptyTexture()
{
    return gShaderPipe != nullptr ? gShaderPipe->mEmptyTexture : nullptr;
}

// Colour blends over the frame; alpha keeps the larger of the two, so a
// particle never thins what is under it.
void BlendOver()
{
    gGX.SetRenderState(kRenderStateSourceBlend, 5);
    gGX.SetRenderState(kRenderStateDestBlend, 6);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
}
} // namespace

void ParticleTank::Draw()
{
    if (mCount <= 0 || gShaderPipe == nullptr)
    {
        return;
    }
    for (uint32_t unit = 0; unit < 4; ++unit)
    {
        gGX.SetSamplerState(unit, kSamplerAddressU, kAddressClamp);
        gGX.SetSamplerState(unit, kSamplerAddressV, kAddressClamp);
    }
    for (uint32_t unit = 0; unit < 2; ++unit)
    {
        gGX.SetSamplerState(unit, kSamplerMagFilter, kFilterLinear);
        gGX.SetSamplerState(unit, kSamplerMinFilter, kFilterLinear);
    }
    gGX.SetRenderState(kStateCullMode, 1);
    gGX.SetRenderState(kRenderStateAlphaBlend, 1);
    gGX.SetRenderState(kStateAlphaTest, 1);
    gGX.SetRenderState(kStateAlphaRef, 1);
    gGX.SetRenderState(kStateAlphaFunc, 5);
    gGX.SetRenderState(kRenderStateDepthWrite, 0);

    const bool sprites = mType == 0 || mType == 5;
    if (sprites)
    {
        DrawSprites();
    }
    else
    {
        DrawQuads();
    }

    gGX.SetRenderState(kRenderStateDepthWrite, 1);
    gGX.SetRenderState(kStateCullMode, 3);
    gGX.SetRenderState(kRenderStateDestBlend, 6);
    gGX.SetRenderState(kRenderStatePointSprites, 0);
    if (!sprites)
    {
        gGX.SetRenderState(kRenderStateBlendOp, 1);
    }
    // The units go back to repeating, as the frame's other passes have them:
    // unit 3 is reset by none of them before the next frame's liquid
    // simulation and character pictures, which would otherwise sample with
    // a state that depends on whether a tank was drawn.
    for (uint32_t unit = 0; unit < 4; ++unit)
    {
        gGX.SetSamplerState(unit, kSamplerAddressU, kAddressWrap);
        gGX.SetSamplerState(unit, kSamplerAddressV, kAddressWrap);
    }
}

void ParticleTank::DrawSprites()
{
    gGX.SetTexture(0, gTexParticlesSpecial, 0);
    gShaderPipe->SetShader(13, 17);
    gGX.SetVertexDeclaration(kFourVectorDeclaration);
    glEnable(GL_PROGRAM_POINT_SIZE);
    BlendOver();
    gGX.SetRenderState(kStatePointSizeMin, FloatBits(0.0f));
    gGX.SetRenderState(kRenderStatePointSizeMax, FloatBits(512.0f));
    gGX.SetRenderState(kRenderStatePointSprites, 1);
    gGX.DrawPrimitiveUPToBuffer(kPointList, static_cast<uint32_t>(mCount), mSprites, sizeof(TankSprite),
                                mSpriteBuffer);
}

void ParticleTank::DrawQuads()
{
    if (mType == 1 || mType == 2)
    {
        gGX.SetTexture(0, gTexParticlesRefract, 0);
        gGX.SetTexture(1, FrameCopy(), 0);
        gShaderPipe->SetShader(12, 16);
    }
    else
    {
        gGX.SetTexture(0, gTexParticlesSpecial, 0);
        gGX.SetTexture(1, EmptyTexture(), 0);
        if (mType == 6)
        {
            gGX.SetSamplerState(1, kSamplerAddressU, kAddressWrap);
            gGX.SetSamplerState(1, kSamplerAddressV, kAddressWrap);
        }
        gShaderPipe->SetShader(5, 3);
    }
    BlendOver();
    gGX.SetVertexDeclaration(kFourVectorDeclaration);
    gGX.DrawPrimitiveUPToBuffer(kTriangleList, static_cast<uint32_t>(mCount) * 2, mQuadVertices,
                                sizeof(TankVertex), mQuadBuffer);
    if (mType != 6)
    {
        return;
    }
    // The drops again, bending the frame behind them by the water's ripples.
    gGX.SetTexture(0, gTexParticlesSpecial, 0);
    gGX.SetTexture(1, gWaterProcess != nullptr ? gWaterProcess->CurrentNormalMap() : nullptr, 0);
    gGX.SetTexture(2, FrameCopy(), 0);
    gShaderPipe->SetShader(27, 41);
    gGX.SetVertexDeclaration(kFourVectorDeclaration);
    gGX.DrawPrimitiveUPToBuffer(kTriangleList, static_cast<uint32_t>(mCount) * 2, mQuadVertices,
                                sizeof(TankVertex), mQuadBuffer);
}
