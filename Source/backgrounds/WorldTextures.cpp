// A world's theme textures: the plate, the layer pictures its records name
// by index, and the theme's fog colour; and the two quads the background
// drawing lays them on.

#include "backgrounds/ThemeTextureSets.h"
#include "backgrounds/World.h"

#include "core/draw/PixelRows.h"
#include "render/GX.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"

namespace
{
constexpr int32_t kTriangleList = 4;
constexpr int32_t kPositionTextureDeclaration = 0;
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

Texture* LoadPlate(const char* name)
{
    return gResourceManager != nullptr ? gResourceManager->LoadTexture(name, false, 1) : nullptr;
}

void DrawQuad(const WorldVertex (&vertices)[4])
{
    gGX.DrawIndexedPrimitiveUP(kTriangleList, 0, 4, 2, kQuadIndices, kFormatIndex16, vertices, sizeof(WorldVertex));
}
} // namespace

void World::LoadLayerTextures(const ThemeTextureSet& set)
{
    for (int32_t i = 0; i < set.mLayerCount && mTextureCount < kWorldTextureCount; ++i)
    {
        char* name = mTextureNames[mTextureCount];
        ThemeLayerName(set, i, name, kWorldTextureNameLength);
        Texture* texture = nullptr;
        if (gResourceManager != nullptr)
        {
            // A picture that cannot be read still takes its index, so the
            // indices after it keep naming their own pictures.
            texture = set.mSharedLayers ? gResourceManager->LoadTexture(name, false, 1)
                                        : gResourceManager->LoadTextureCopy(name, false, false, 1);
        }
        mTextures[mTextureCount] = texture;
        ++mTextureCount;
    }
}

void World::LoadBackgroundTextures(int32_t theme)
{
    mThemeFogColor = ThemeFogColor(theme);
    mTextureCount = 0;
    const ThemeTextureSet* set = FindThemeTextureSet(theme);
    if (set == nullptr)
    {
        return;
    }
    if (theme >= 100)
    {
        mTexturesLoaded = 1;
        mBackdrop = LoadPlate(set->mPlate);
        LoadLayerTextures(*set);
        return;
    }
    mBackdrop = LoadPlate(set->mPlate);
    if (kWorldLayersOn)
    {
        mTexturesLoaded = 1;
        LoadLayerTextures(*set);
    }
}

void World::UnloadBackgroundTextures()
{
    // Through the cache's guarded release: a layer that fell back to the
    // shared default picture leaves that picture alone.
    for (int32_t i = 0; i < mTextureCount; ++i)
    {
        ReleaseCachedTexture(mTextures[i], mTextureNames[i]);
    }
    mTextureCount = 0;
    mTexturesLoaded = 0;
}

void DrawTexturedRect(float x, float y, float z, float width, float height, Texture* texture, float uLeft,
                      float vTop, float uRight, float vBottom)
{
    static WorldVertex vertices[4];
    vertices[0] = {x, y, z, uLeft, vBottom};
    vertices[1] = {x + width, y, z, uRight, vBottom};
    vertices[2] = {x + width, y + height, z, uRight, vTop};
    vertices[3] = {x, y + height, z, uLeft, vTop};
    gGX.SetVertexDeclaration(kPositionTextureDeclaration);
    if (texture != nullptr)
    {
        BindTexture(0, texture);
    }
    DrawQuad(vertices);
}

void DrawTexturedCorners(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3, Vector4 colour, Texture* texture,
                         float uFirst, float vLast, float uSecond, float vFirst, int32_t pixelShader,
                         int32_t vertexShader)
{
    static WorldVertex vertices[4];
    vertices[0] = {c0.x, c0.y, c0.z, uFirst, vFirst};
    vertices[1] = {c1.x, c1.y, c1.z, uSecond, vFirst};
    vertices[2] = {c2.x, c2.y, c2.z, uSecond, vLast};
    vertices[3] = {c3.x, c3.y, c3.z, uFirst, vLast};
    gGX.SetVertexDeclaration(kPositionTextureDeclaration);
    if (gShaderPipe == nullptr)
    {
        return;
    }
    gShaderPipe->SetShader(vertexShader, pixelShader);
    if (texture != nullptr)
    {
        BindTexture(0, texture);
    }
    gShaderPipe->SetHue(colour);
    DrawQuad(vertices);
    gShaderPipe->ResetHue();
}
