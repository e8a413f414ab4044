// Drawing one scenery object of the current world: its colour from the
// world's fog, its lightness or alpha pulse and the editor's highlights; its
// frame and scroll window; as a quad or as its bending strip; and the
// editor's outline of the selected object.

#include "backgrounds/BackgroundDevice.h"
#include "backgrounds/BackgroundObject.h"
#include "backgrounds/World.h"

#include "core/base/Helpers.h"
#include "world/EditorState.h"
#include "backgrounds/BackgroundPageState.h"
#include "world/UIState.h"
#include "render/Texture.h"

namespace
{
constexpr int32_t kRegisterTexInfo = 180;
constexpr int32_t kRegisterRenderInfo2 = 181;
constexpr int32_t kPixelSceneryMasked = 38;
constexpr int32_t kVertexSceneryMasked = 26;

bool IsTitleScene(int32_t worldIndex)
{
    return worldIndex >= 100 && worldIndex <= 103;
}
} // namespace

// Draw calls this for objects of the title scenes before using their corners. Both moving cases
// change the pivot offset and then run a full Update, because the corners come from UpdateGeometry
// and would otherwise still show the old place.
void BackgroundObject::AnimateTitleObject()
{
    if (gUIState == nullptr)
    {
        return;
    }
    const float pulse = gUIState->mBackdropPulse;
    if (pulse > 0.0f)
    {
        // The title grows back in with every backdrop pulse.
        if (mTextureIndex >= 0 && mTextureIndex <= 6)
        {
            const float q = 1.0f - pulse;
            // An ease-out to the fifth power: at pulse 0.5, q is 0.5 and u is 1 - 0.03125 =
            // 0.96875, so the height is already about 2.9 of its 3 units.
            const float u = 1.0f - q * q * q * q * q;
            // Any non-zero value switches on the grow-in part of UpdateScale, which restarts from
            // size 0 while the pulse is above 0.95.
            mGrowOn = 0.01f;
            // Here 1 - u is q to the fifth, so the speed stays 0 until that passes 0.75, which
            // happens when the pulse has dropped below about 0.056. The title therefore grows only
            // at the pulse's very end, at no more than 0.004 a step.
            mGrowSpeed = Clamp((1.0f - u) - 0.75f, 0.0f, 0.004f);
            mPivotOffset.y = 3.0f * u;
        }
        else
        {
            mPivotOffset.z = 500.0f;
        }
        Update(0.016f);
        return;
    }
    int32_t shown = -1;
    // PageType fills in shown, so it has to run before the comparison; the short-circuit also
    // keeps shown from counting when the call fails.
    const bool rootPage = gUIState->PageType(false, shown) && shown == 0;
    if (rootPage && gUIState->mClock < 1.0f && mTextureIndex >= 7)
    {
        // The rest of the title flies in from behind.
        const float s = Clamp((0.2f - gUIState->mClock) * 5.0333f, 0.0f, 1.0f);
        mPivotOffset.z = 500.0f * s;
        mPivotOffset.y = 20.0f * s;
        // Pieces spread sideways from index 9, which has no x offset: at s = 1, index 7 gets +10
        // and index 12 gets -15.
        mPivotOffset.x = -static_cast<float>(mTextureIndex - 9) * 5.0f * s;
        Update(0.016f);
        return;
    }
    // No Update here, so the corners take up the cleared offset at the object's next one. A height
    // or depth offset stored on a title object does not outlast this.
    mPivotOffset.y = 0.0f;
    mPivotOffset.z = 0.0f;
}

// Besides returning the tint, this uploads the register that tells the pixel shader whether an
// alpha pulse is running, so it must be called before the object's quad or strip is sent.
Vector4 BackgroundObject::DrawColour(Vector4 colour) const
{
    const BackgroundPageState* page = gBackgroundPageState;
    if (EditorOpen())
    {
        const float lift = mHighlight == 1 ? 0.4f : (mHighlight == 2 ? 0.2f : 0.0f);
        colour.x += lift;
        colour.y += lift;
        colour.z += lift;
        if (page != nullptr && page->mLinkSource == this)
        {
            colour.x += 0.5f;
        }
        if (page != nullptr && page->mCopySource == this)
        {
            colour.y += 0.5f;
        }
    }
    if (mAlphaOff == 0.0f)
    {
        // Positive lightness brightens and thins out, negative darkens: 0.25 scales the colour by
        // 1.25 and takes alpha 1 to 0.75, while -0.5 halves the colour and leaves alpha clamped at
        // 1.
        const float light = 1.0f + mLightness;
        colour.x *= light;
        colour.y *= light;
        colour.z *= light;
        colour.w = Clamp(colour.w - mLightness, 0.0f, 1.0f);
        CurrentBackgroundDevice().PixelConstant(kRegisterRenderInfo2, VectorSet(0.0f, 0.0f, 0.0f, 0.0f));
        return colour;
    }
    // During an alpha pulse the lightness holds only the direction of the pulse, so it must not
    // tint. The colour becomes plain white, without fog or editor highlights, and a pulse value of
    // -0.3 gives alpha 0.7.
    CurrentBackgroundDevice().PixelConstant(kRegisterRenderInfo2, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    return VectorSet(1.0f, 1.0f, 1.0f, 1.0f + mAlphaValue);
}

void BackgroundObject::Draw()
{
    World* world = gCurrentWorld;
    // A blinking object is visible only while its timer runs; UpdateBlink sets the timer and lets
    // it run down.
    if (world == nullptr || (mBlinkSpeed != 0.0f && !(mBlinkTimer > 0.0f)))
    {
        return;
    }
    // An index from a file or a blink may lie past the world's pictures or
    // on an empty entry: such an object is not drawn.
    Texture* texture = world->LayerTexture(mTextureIndex) != nullptr ? world->mTextures[mTextureIndex] : nullptr;
    if (IsTitleScene(world->mWorldIndex))
    {
        AnimateTitleObject();
    }
    if (texture == nullptr)
    {
        return;
    }
    BackgroundDevice& device = CurrentBackgroundDevice();
    device.PixelConstant(kRegisterTexInfo, VectorSet(static_cast<float>(texture->mWidth),
                                                     static_cast<float>(texture->mHeight), 1.0f, 0.0f));
    const Vector4 colour = DrawColour(world->mFogColor);
    const bool framed = mFrames > 0.001f;
    // Frames lie side by side in the picture: frame 2 of 4 shows u from 0.5 to 0.75.
    const float u0 = framed ? mFrame / mFrames : 0.0f;
    const float u1 = framed ? (mFrame + 1.0f) / mFrames : 1.0f;
    const float vs = mUVSpeed != 0.0f ? mUVOffset : 0.0f;
    // The window stays one picture high, so a scroll of 0.25 shows v from 0.25 to 1.25 and runs
    // beyond the picture's edge.
    const float ve = vs + 1.0f;
    // Needed for the strip path, since the device's Strip call picks no program; the flat quad
    // passes the same pair itself.
    device.SetShader(world->mVertexShader, world->mPixelShader);
    const BackgroundPageState* page = gBackgroundPageState;
    // While links are picked or objects dragged, a strip with children is
    // shown flat, so its children can be placed on it.
    const bool flatForEditing = EditorOpen() && mHasChildren != 0 && page != nullptr &&
                                (page->mLinkSource != nullptr || page->IsDragging());
    if (mBendSegments > 0.0f && !flatForEditing)
    {
        DrawStrip(mCorners[0], mCorners[1], mCorners[2], mCorners[3], colour, texture, nullptr,
                  VectorSet(u0, u1, vs, ve));
    }
    else
    {
        device.Corners(mCorners[0], mCorners[1], mCorners[2], mCorners[3], colour, texture, u0, ve, u1, vs,
                       world->mPixelShader, world->mVertexShader);
    }
    if (EditorOpen() && page != nullptr && page->mSelectedObject == this)
    {
        DrawOutline();
    }
}

void BackgroundObject::DrawOutline() const
{
    BackgroundDevice& device = CurrentBackgroundDevice();
    const Vector4 red = VectorSet(1.0f, 0.0f, 0.0f, 1.0f);
    const Vector4 blue = VectorSet(0.0f, 0.0f, 1.0f, 1.0f);
    const Vector4 pale = VectorSet(0.6f, 0.6f, 1.0f, 1.0f);
    for (int32_t i = 0; i < 4; ++i)
    {
        device.Line(mCorners[i], mCorners[(i + 1) % 4], red);
    }
    device.Line(mEdgeMids[0], mEdgeMids[1], blue);
    device.Line(mEdgeMids[2], mEdgeMids[3], blue);
    device.Line(mPivotEdgeMids[0], mPivotEdgeMids[1], pale);
    device.Line(mPivotEdgeMids[2], mPivotEdgeMids[3], pale);
    // The base position is the point the object turns about, marked by a square 0.8 units wide.
    const Vector4& p = mBasePosition;
    const Vector4 square[4] = {VectorSet(p.x - 0.4f, p.y + 0.4f, p.z, 0.0f), VectorSet(p.x + 0.4f, p.y + 0.4f, p.z, 0.0f),
                               VectorSet(p.x + 0.4f, p.y - 0.4f, p.z, 0.0f), VectorSet(p.x - 0.4f, p.y - 0.4f, p.z, 0.0f)};
    for (int32_t i = 0; i < 4; ++i)
    {
        device.Line(square[i], square[(i + 1) % 4], red);
    }
    // The outline ends with its own layout and program set; Draw chooses the world's program again
    // for the next object.
    device.SetDefaultLayout();
    device.SetShader(kVertexSceneryMasked, kPixelSceneryMasked);
}

// Turns the left and right edge points of a bent strip into textured quads and sends them in one
// call. The vertices go into a buffer shared by the whole world, so a strip must be submitted
// before the next one is built. The bend segment count must not be 0, as the texture step divides
// by it.
void BackgroundObject::DrawStripQuads(const BackgroundStripEdges& edges, Vector4 colour, Texture* texture,
                                      Vector4 uv)
{
    World* world = gCurrentWorld;
    if (world == nullptr)
    {
        return;
    }
    // Points bound the quads, so 9 points make 8 quads, and a single point makes none.
    const int32_t quads = edges.mCount - 1;
    if (quads <= 0)
    {
        return;
    }
    const bool hanging = mPivotOffset.y > 0.0f;
    // A hanging strip grows down from its top edge and shows its picture mirrored.
    const float uLeft = hanging ? 1.0f - uv.x : uv.x;
    const float uRight = hanging ? 1.0f - uv.y : uv.y;
    const float step = 1.0f / mBendSegments;
    for (int32_t i = 0; i < quads; ++i)
    {
        float t = static_cast<float>(i) * step;
        // A strip with more quads than segments repeats the picture: with 4 segments, quad 5
        // starts at 1.25 and wraps to 0.25.
        if (t > 1.0f)
        {
            t -= 1.0f;
        }
        // A standing strip starts at the picture's bottom and works up; a hanging one starts at
        // the top and works down.
        const float vNear = hanging ? uv.z + t : uv.w - t;
        const float vFar = hanging ? uv.z + t + step : uv.w - (t + step);
        const Vector4& nearLeft = edges.mMinus[i];
        const Vector4& nearRight = edges.mPlus[i];
        const Vector4& farLeft = edges.mMinus[i + 1];
        const Vector4& farRight = edges.mPlus[i + 1];
        // Each quad gets its own four vertices although neighbours share an edge, because the v
        // coordinate may jump there at a wrap. The corner order must agree with the world's strip
        // indices.
        WorldVertex* v = &world->mStripVertices[i * 4];
        v[0] = {farLeft.x, farLeft.y, farLeft.z, uLeft, vFar};
        v[1] = {farRight.x, farRight.y, farRight.z, uRight, vFar};
        v[2] = {nearRight.x, nearRight.y, nearRight.z, uRight, vNear};
        v[3] = {nearLeft.x, nearLeft.y, nearLeft.z, uLeft, vNear};
    }
    CurrentBackgroundDevice().Strip(world->mStripVertices, quads, world->mStripIndices, texture, colour);
}
