// The drawing page's texture hand-over that rebuilt shapes use: the painted
// face carried from an old shape to the one that replaces it.

#include "meshes/ShapeWorkbench.h"

#include "core/draw/PixelRows.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <cmath>

namespace
{
constexpr float kTexelSize = 0.05f;

// Where mesh lies in the frame of the reference shape: the difference of
// their positions turned by minus the reference's pitch.
Vector4 OffsetInFrameOf(const GO_Mesh* reference, const GO_Mesh* mesh)
{
    const Vector4 d = mesh->mPosition - reference->mPosition;
    const float c = std::cos(-reference->mAngles.z);
    const float s = std::sin(-reference->mAngles.z);
    return VectorSet(d.x * c - d.y * s, d.x * s + d.y * c, 0.0f, 0.0f);
}

// The texel of the reference's texture at which mesh's texture starts
// (x to the right, rows downward).
void TexelOffset(const GO_Mesh* reference, const GO_Mesh* mesh, int32_t* ox, int32_t* oy)
{
    const Vector4 d = OffsetInFrameOf(reference, mesh);
    const float rw = static_cast<float>(reference->mFrontTextureWidth) * kTexelSize;
    const float rh = static_cast<float>(reference->mFrontTextureHeight) * kTexelSize;
    const float mw = static_cast<float>(mesh->mFrontTextureWidth) * kTexelSize;
    const float mh = static_cast<float>(mesh->mFrontTextureHeight) * kTexelSize;
    *ox = static_cast<int32_t>(std::lround((rw * 0.5f + d.x - mw * 0.5f) / kTexelSize - 0.5f));
    *oy = static_cast<int32_t>(std::lround(-((-rh * 0.5f + d.y + mh * 0.5f) / kTexelSize) - 0.5f));
}

// The part of the source's picture rectangle that mesh's own extent covers,
// per axis where mesh's texture is the smaller one and has a size at all.
void ShareRectangle(const GO_Mesh* source, GO_Mesh* mesh)
{
    const Vector4 d = OffsetInFrameOf(source, mesh);
    const float sizes[2][2] = {
        {static_cast<float>(source->mFrontTextureWidth) * kTexelSize,
         static_cast<float>(mesh->mFrontTextureWidth) * kTexelSize},
        {static_cast<float>(source->mFrontTextureHeight) * kTexelSize,
         static_cast<float>(mesh->mFrontTextureHeight) * kTexelSize},
    };
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float whole = sizes[axis][0];
        const float own = sizes[axis][1];
        const float lo = source->mPicRect[axis];
        const float hi = source->mPicRect[axis + 2];
        if (!(own < whole && own > 0.011f && whole > 0.0f))
        {
            mesh->mPicRect[axis] = lo;
            mesh->mPicRect[axis + 2] = hi;
            continue;
        }
        // Texture rows run downward, against y.
        const float centre = axis == 0 ? 0.5f + d.x / whole : 0.5f - d.y / whole;
        const float half = 0.5f * own / whole;
        mesh->mPicRect[axis] = lo + (centre - half) * (hi - lo);
        mesh->mPicRect[axis + 2] = lo + (centre + half) * (hi - lo);
    }
}
} // namespace

void ShapeWorkbench::CopyFrontTexture(GO_Mesh* target, GO_Mesh* mesh, GO_Mesh* source, int32_t copy,
                                         int32_t paintMode)
{
    if (target == nullptr || mesh == nullptr || source == nullptr)
    {
        return;
    }
    int32_t ox = 0;
    int32_t oy = 0;
    if (copy != 0)
    {
        Texture* from = source->FrontTexture();
        if (from != nullptr)
        {
            const int32_t sx = static_cast<int32_t>(source->mPicRect[0] * static_cast<float>(from->mWidth));
            const int32_t sy = static_cast<int32_t>(source->mPicRect[1] * static_cast<float>(from->mHeight));
            CopyTexturePixels(from->mWidth, from->mHeight, 0, 0, from, 0, sx, sy, mesh->FrontTexture());
        }
        target->PaintFrontTexture(2);
        TexelOffset(target, mesh, &ox, &oy);
        source->MaskFrontTextureRegion(target->FrontTexture(), ox, oy);
        GO_Mesh::BlendFrontTextureSeam(target->mFrontTextureWidth, target->mFrontTextureHeight,
                                       target->FrontTexture(), mesh->mFrontTextureWidth,
                                       mesh->mFrontTextureHeight, ox, oy, mesh->FrontTexture());
        mesh->UpdateMaterialProperties();
        return;
    }
    target->PaintFrontTexture(paintMode);
    ShareRectangle(source, mesh);
    if (gLevel != nullptr && mesh->mFrontTextureSlot >= 0 && mesh->mFrontTextureSlot < kMaxFrontTextures &&
        mesh->mFrontTextureSlot != source->mFrontTextureSlot && gLevel->mFrontTextures[mesh->mFrontTextureSlot])
    {
        gLevel->mFrontTextures[mesh->mFrontTextureSlot]->Release();
    }
    mesh->mFrontTextureSlot = source->mFrontTextureSlot;
    mesh->mFrontTextureWidth = source->mFrontTextureWidth;
    mesh->mFrontTextureHeight = source->mFrontTextureHeight;
    if (paintMode != 1)
    {
        // The target's region leaves the shared picture.
        TexelOffset(source, target, &ox, &oy);
        mesh->ClearFrontTextureUnder(target, ox, oy);
    }
    mesh->UpdateMaterialProperties();
}
