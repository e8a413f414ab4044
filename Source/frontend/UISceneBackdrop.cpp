// The menu backdrop's frame: the tint panels (a tinted full-window picture
// and two washes of light, which also publish the tints the overlays and
// buttons colour themselves with), the backdrop pass that stacks the sky,
// ground and rays and then bends the horizon world's strip into a ring of
// quads along an ellipse, and the comic pages' backdrop.

#include "frontend/UIScene.h"

#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "frontend/BackdropDraw.h"
#include "frontend/UI.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <cmath>

Vector4 gRingTargetColor = {1.5f, 1.1f, 0.3f, 1.0f};
Vector4 gRingPixelParam = {0.45f, 0.0f, 0.0f, 0.0f};

using namespace backdrop;

namespace
{
constexpr int32_t kSettingsPlayers = 3;
constexpr float kDegrees = 0.017453292f;
constexpr float kPi = 3.14159265f;

// The ring's keyframes by morph position: outer half-width and
// half-height, inner half-width and half-height.
constexpr float kRingOuterWidth[5] = {3.0f, 2.0f, 2.0f, 1.5f, 1.0f};
constexpr float kRingOuterHeight[5] = {0.8f, 0.85f, 0.75f, 0.66f, 0.5f};
constexpr float kRingInnerWidth[5] = {4.5f, 5.0f, 5.5f, 6.0f, 6.5f};
constexpr float kRingInnerHeight[5] = {1.5f, 1.5f, 1.5f, 1.5f, 1.5f};

float UIScale()
{
    return gRender != nullptr ? gRender->GetScale() : 1.0f;
}

Vector4 Mix(const Vector4& a, const Vector4& b, float t)
{
    return a * (1.0f - t) + b * t;
}

Vector4 Opaque(Vector4 colour)
{
    colour.w = 1.0f;
    return colour;
}

// The colour of the entry that leads to the page: its parent's selected
// entry; white on the root.
Vector4 LeadingEntryColour(const UIPage* page)
{
    const UIPage* parent = ParentOf(page);
    if (page == nullptr || page->mType <= 0 || parent == nullptr)
    {
        return kWhite;
    }
    return gUI->ItemColor(parent->mPlayers, parent->mMode, parent->mSelectedSlot);
}

void FullWindow(Texture* picture, const Vector4& colour, int32_t pixelShader, int32_t vertexShader)
{
    if (CanDraw())
    {
        gShaderPipe->DrawScreenRect(0.0f, 0.0f, WindowWidth(), WindowHeight(), picture, colour, 0.0f, 0.0f, 1.0f,
                                    1.0f, pixelShader, vertexShader, 0.0f);
    }
}
} // namespace

void UIScene::RenderBackdropTint(int32_t pass, int32_t picture)
{
    UI* ui = gUI;
    if (ui == nullptr || ui->mCurrentPage == nullptr)
    {
        return;
    }
    PixelConstant(kRegTint, VectorSet(0.75f, 0.0f, 0.0f, 0.0f));
    const Vector4 scene = SceneTint();
    Vector4 tint = ItemTint();
    DrawTintPanels(pass, picture == 2 ? ui->mBg3Texture : ui->mBg2Texture, tint);
    // What the panels drew with, the fade of a level list's transition included.
    ui->mItemTint = tint;
    ui->mSceneTint = scene;
    DrawLaunchGlow(tint);
    PixelConstant(kRegTint, kZero);
}

// The tint of the selection: a deep warm colour at the root and on mode
// lists, the mode's entry colour deeper in; white while the start pulse runs.
Vector4 UIScene::SceneTint() const
{
    const UI* ui = gUI;
    const UIPage* page = ui->mCurrentPage;
    const UIPage* previous = ui->mPreviousPage;
    const float t = ui->mTransitionProgress;
    Vector4 deep = VectorSet(1.06f, 1.09f, 0.92f, 1.0f);
    FadeColorTowards(&deep, -0.3f, 1.0f);
    ScaleSaturation(&deep, 3.0f);
    deep.w = 1.0f;
    Vector4 entry = kWhite;
    if (page->mMode >= 0)
    {
        // The row of the page's own player group, not the group's row of its entries.
        entry = Opaque(ui->ItemColor(page->mPlayers - 1, -1, page->mMode));
    }
    float w = 0.0f;
    if (page->mType >= 2)
    {
        w = previous != nullptr && previous->mType == 1 && page->mType == 2 ? t : 1.0f;
    }
    Vector4 scene = Mix(deep, entry, w);
    if (previous != nullptr && previous->mType == 2 && page->mType == 1)
    {
        const Vector4 left = Opaque(ui->ItemColor(page->mPlayers - 1, -1, previous->mMode));
        scene = Mix(left, deep, t);
    }
    if (ui->mBackdropPulse > 0.0f)
    {
        const float m = ui->mBackdropPulse * ui->mBackdropPulse * ui->mBackdropPulse;
        scene = Mix(scene, kWhite, m);
    }
    return scene;
}

// The colour of the full-window picture: the entry that leads to the page,
// blended from the page left while pages move.
Vector4 UIScene::ItemTint() const
{
    const UI* ui = gUI;
    const UIPage* page = ui->mCurrentPage;
    const UIPage* previous = ui->mPreviousPage;
    Vector4 tint = LeadingEntryColour(page);
    if (previous != nullptr)
    {
        Vector4 from = LeadingEntryColour(previous);
        if (page->mType == kLevelList)
        {
            from = VectorSet(0.8f, 0.75f, 0.75f, 1.0f);
        }
        tint = Mix(from, tint, ui->mTransitionProgress);
    }
    tint.w = page->mPlayers == kSettingsPlayers ? 1.0f - 0.15f * mTitlePosition : 0.55f + 0.15f * mTitlePosition;
    if (page->mType < kLevelList)
    {
        tint = VectorSet(0.8f, 0.75f, 0.75f, 1.0f);
    }
    return tint;
}

void UIScene::DrawTintPanels(int32_t pass, Texture* picture, Vector4& tint)
{
    const UI* ui = gUI;
    const UIPage* page = ui->mCurrentPage;
    const UIPage* previous = ui->mPreviousPage;
    const bool levelListInvolved =
        page->mType >= kLevelList || (previous != nullptr && previous->mType >= kLevelList);
    const bool hasPicture = LayerPicture(picture, kLayerTintPicture, "tint picture");
    if (pass == 1)
    {
        if (levelListInvolved && hasPicture && CanDraw())
        {
            gGX.SetSamplerState(0, kSamplerAddressV, kAddressClamp);
            FullWindow(picture, tint, kPixelMasked, kVertexScreenMask);
        }
        return;
    }
    if (previous != nullptr && (page->mType == kLevelList || previous->mType == kLevelList))
    {
        tint.w = ui->mForward == 1 ? 1.0f - ui->mTransitionProgress : ui->mTransitionProgress;
    }
    if (hasPicture)
    {
        FullWindow(picture, tint, kPixelScreen, kVertexScreen);
    }
    if (!LayerPicture(mLeftLightTexture, kLayerLeftLight, "left light") || !CanDraw())
    {
        return;
    }
    const float width = WindowWidth();
    const float height = WindowHeight() - 450.0f;
    gShaderPipe->DrawScreenRect(0.0f, 450.0f, width, height, mLeftLightTexture,
                                VectorSet(1.0f, 1.0f, 1.0f, mFeatureLight), 0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen,
                                kVertexScreen, 0.0f);
    gShaderPipe->DrawScreenRect(0.0f, 450.0f, width, height, mLeftLightTexture, VectorSet(0.5f, 1.0f, 0.6f, 0.2f),
                                1.0f, 0.0f, 0.0f, 1.0f, kPixelScreen, kVertexScreen, 0.0f);
}

// A launch or a comic page washes the lower window in the panels' tint.
void UIScene::DrawLaunchGlow(const Vector4& tint)
{
    const UI* ui = gUI;
    float y = 440.0f;
    float alpha = 0.0f;
    if (ui->mLaunchTimer != 0.0f)
    {
        const float l = ui->mLaunchProgress;
        y += 180.0f * Clamp(l * l, 0.0f, 1.0f);
        alpha = Clamp(2.0f * l, 0.0f, 1.0f);
    }
    else if (ui->mPageFade != 0.0f)
    {
        const float f = ui->mPageFade;
        if (ui->mForward == 1)
        {
            alpha = Clamp(1.5f * (1.0f - (1.0f - f) * (1.0f - f)), 0.0f, 1.0f);
        }
        else
        {
            const float q = 1.0f - (f + 0.1f);
            alpha = Clamp(1.3f * (1.0f - q * q * q), 0.0f, 1.0f);
        }
    }
    else
    {
        return;
    }
    if (!LayerPicture(gWhiteTexture, kLayerGlow, "glow") || !CanDraw())
    {
        return;
    }
    gShaderPipe->DrawScreenRect(0.0f, y, WindowWidth(), WindowHeight(), gWhiteTexture,
                                VectorSet(tint.x, tint.y, tint.z, alpha), 0.0f, 0.0f, 1.0f, 1.0f, kPixelMasked,
                                kVertexScreenMask, 0.0f);
}

void UIScene::RenderBackdrop(int32_t masked)
{
    const UI* ui = gUI;
    if (ui == nullptr)
    {
        return;
    }
    RenderSkyBand(masked);
    const UIPage* page = ui->mCurrentPage;
    if (page != nullptr && page->mType >= 0 && page->mSelectedSlot >= 0)
    {
        const Vector4 entry = ui->ItemColor(page->mPlayers, page->mMode, page->mSelectedSlot);
        gRingTargetColor = VectorSet(entry.x, entry.y, entry.z, gRingTargetColor.w);
    }
    // Without a selection the target darkens every frame.
    gRingTargetColor = VectorSet(gRingTargetColor.x * 0.7f, gRingTargetColor.y * 0.7f, gRingTargetColor.z * 0.7f, 0.7f);
    mRingColor = Eased(mRingColor, gRingTargetColor, 0.07f);
    RenderGroundWall(masked);
    RenderLightRays(masked);
    if (CanDraw())
    {
        gGX.SetRenderTarget(0, nullptr);
    }
    mRingQuadsDrawn = 0;
    if (ui->mBackdropPulse == 1.0f)
    {
        return;
    }
    PixelConstant(kRegTint, gRingPixelParam);
    const float p = LayOutRing();
    UpdateRingWindow(p);
    DrawRingStrip(masked);
    const UIPage* previous = ui->mPreviousPage;
    if ((page != nullptr && page->mType == kComicPage) || (previous != nullptr && previous->mType == kComicPage))
    {
        RenderComicBackdrop(masked);
    }
    PixelConstant(kRegTint, kZero);
}

// The ring's keyframe, points and alpha for the morph position; during the
// start pulse the position becomes the pulse's negative and the ring opens
// from keyframe 0. Returns the position the ring was laid out for.
float UIScene::LayOutRing()
{
    const float pulse = gUI->mBackdropPulse;
    float p = mMorphPosition;
    float f = p;
    while (f >= 1.0f)
    {
        f -= 1.0f;
    }
    int32_t i0 = ClampInt(static_cast<int32_t>(p) + 1, 0, 4);
    if (pulse > 0.0f)
    {
        mMorphPosition = -pulse;
        i0 = 0;
        f = 1.0f - pulse;
    }
    const int32_t i1 = ClampInt(i0 + 1, 0, 4);
    const auto key = [&](const float (&table)[5]) { return table[i0] * (1.0f - f) + table[i1] * f; };
    const float r = key(kRingOuterWidth);
    const float s = key(kRingOuterHeight);
    const float t = key(kRingInnerWidth);
    const float u = key(kRingInnerHeight);
    mRingShape = VectorSet(r, s, t, u);
    const int32_t n = static_cast<int32_t>((2.0f * kPi * std::fabs(r) + s * s) / 0.1f);
    mRingPointCount = ClampInt(n, 0, kRingPointCapacity);
    mRingStep = UIScale() * 360.0f / static_cast<float>(n > 0 ? n : 1) * kDegrees;
    for (int32_t i = 0; i < mRingPointCount; ++i)
    {
        const float a = static_cast<float>(i) * mRingStep;
        const float sine = std::sin(a);
        const float cosine = std::cos(a);
        mRingOuter[i] = VectorSet(-r * sine, s * cosine, 0.0f, 0.0f);
        mRingInner[i] = VectorSet(-t * sine, u * cosine, 0.0f, 0.0f);
    }
    p = mMorphPosition;
    float alpha = 0.4f * Clamp((p + 1.0f) * (p + 1.0f) * (p + 1.0f), 0.0f, 1.0f) + 0.045f * p;
    if (p > 2.0f)
    {
        alpha *= Clamp(2.0f * (0.5f - (p - 2.0f)), 0.0f, 1.0f);
    }
    mRingColor.w = alpha;
    return p;
}

// The part of the horizon strip spread across the window: it narrows as the
// pages go deeper and slides with the chosen players, mode and world.
void UIScene::UpdateRingWindow(float p)
{
    const UI* ui = gUI;
    float o = 0.0f;
    if (p > 0.0f)
    {
        o += (static_cast<float>(ui->mPlayers) / 3.0f - 0.5f) * Clamp(p, 0.0f, 1.0f) * 0.05f;
    }
    if (p > 1.0f)
    {
        o += (static_cast<float>(ui->mMode) * 0.25f - 0.5f) * Clamp(p - 1.0f, 0.0f, 1.0f) * 0.05f;
    }
    if (p > 2.0f)
    {
        o += (static_cast<float>(ui->mWorld) / 3.0f - 0.5f) * Clamp(p - 2.0f, 0.0f, 1.0f) * 0.05f;
    }
    const float d = (p + 1.0f) * 0.04f;
    mRingWindow = VectorSet(d + o, 0.0f, 1.0f - d + o, 1.0f);
}

// Quads between the inner ellipse and an outer edge pushed out and down
// toward the sides; the two segments that would close the ring at its
// bottom stay undrawn.
void UIScene::DrawRingStrip(int32_t masked)
{
    Texture* strip = gUI->mSceneTexture;
    if (!LayerPicture(strip, kLayerRing, "world ring"))
    {
        return;
    }
    const float width = WindowWidth();
    const float scale = UIScale();
    const Vector4 centre = VectorSet(width * 0.5f, 600.0f * scale, 0.0f, 0.0f);
    const float size = 250.0f * scale;
    const float r = mRingShape.x;
    AddressModes(0, kAddressClamp);
    const auto inner = [&](int32_t k) {
        return VectorSet(centre.x + size * mRingInner[k].x, centre.y + size * mRingInner[k].y, 0.0f, 1.0f);
    };
    const auto outer = [&](int32_t k, const Vector4& in) {
        const float q = (mRingOuter[k].x / r) * (mRingOuter[k].x / r);
        const float sign = Clamp(mRingOuter[k].x * 9999.9f, -1.0f, 1.0f);
        return VectorSet(in.x - 150.0f * sign * q, centre.y + size * mRingOuter[k].y + 300.0f * q, 0.0f, 1.0f);
    };
    const float u0 = mRingWindow.x;
    const float u1 = mRingWindow.z;
    for (int32_t j = 0; j + 2 < mRingPointCount; ++j)
    {
        const Vector4 v0 = inner(j);
        const Vector4 v1 = inner(j + 1);
        const Vector4 corners[4] = {v0, v1, outer(j + 1, v1), outer(j, v0)};
        bool seen = false;
        for (const Vector4& corner : corners)
        {
            seen = seen || CircleOverlapsScreen(corner, 0.01f);
        }
        if (!seen)
        {
            continue;
        }
        const float ua = u0 + (u1 - u0) * (v0.x / width);
        const float ub = u0 + (u1 - u0) * (v1.x / width);
        Shape(corners, mRingColor, strip, ua, 0.999f, ub, 0.1f, masked != 0 ? kPixelMaskedColor : kPixelColor);
        ++mRingQuadsDrawn;
    }
}

void UIScene::RenderComicBackdrop(int32_t masked)
{
    UI* ui = gUI;
    if (masked != 0 || ui == nullptr)
    {
        return;
    }
    const float phase = ui->mClock * 0.1f;
    float h = 2.0f * (phase - std::floor(phase));
    if (h > 1.0f)
    {
        h = 2.0f - h;
    }
    const float width = WindowWidth();
    const float height = WindowHeight();
    if (LayerPicture(mComicBackground, kLayerComic, "comic backdrop"))
    {
        FullWindow(mComicBackground, VectorSet(0.5f * h, 0.5f * (1.0f - h), 0.5f, 1.0f), kPixelScreen, kVertexScreen);
    }
    AddressModes(0, kAddressWrap);
    if (LayerPicture(mComicSpots, kLayerComicSpots, "comic spots") && CanDraw())
    {
        const float side = 1.3f * width;
        const float g = ui->mClock * 0.03f;
        gShaderPipe->DrawScreenRectRotated(
            width * 0.5f - side * 0.5f, height * 0.5f - side * 0.5f, side, side,
            VectorSet(0.0f, 0.0f, ui->mClock * 0.05f, 0.0f), VectorSet(width * 0.5f, height * 0.5f, 0.0f, 0.0f),
            mComicSpots, VectorSet(0.0f, 0.0f, 0.0f, 0.16f), g - 0.5f, g - 0.5f, g + 1.5f, g + 1.5f, kPixelScreen,
            kVertexScreen);
    }
    ui->RenderColourFilter(1);
}
