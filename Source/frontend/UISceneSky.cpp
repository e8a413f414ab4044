// The backdrop's far layers behind the menu pages: the sky band (scrolling
// sky pictures on a perspective ceiling, a star field above), the fan of
// light rays sweeping the upper window, and the ground wall, a lit plane of
// the scene's material pictures below the horizon. Each runs once in the
// normal pass and, during a page transition, again as the clipped copy.

#include "frontend/UIScene.h"

#include "frontend/BackdropDraw.h"

#include "core/base/Helpers.h"
#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "meshes/MeshTextureTables.h"
#include "frontend/ScenePass.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <cmath>

// Draws three backdrop layers from the page state in gUI, with RenderSkyBand, RenderLightRays and
// RenderGroundWall as the entry points. Each entry point first moves its own animation state
// (scroll, ray phases, eased colours and lights), then builds quads for Shape or DrawWorldQuad.
// That state advances per call rather than per frame, so an extra call also speeds up the motion.
// TransitionTouches decides which layers join the clipped copy, and LayerPicture drops a layer
// whose picture cannot be used. The ground must have its light constants set before its quads are
// drawn.
float gRayPhases[kRayCount] = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f};
Vector4 gGroundLightDir = {0.5f, 1.0f, -0.9f, 0.0f};
// SetGroundLightTargets rewrites x and y as easing targets; z and w keep the values given here.
Vector4 gGroundLightParams = {1.0f, 0.6f, 0.5f, 0.0f};
Vector4 gGroundLightTarget = {0.0f, 0.0f, 0.0f, 0.0f};
// SetGroundLights rewrites only y, from the selected slot.
Vector4 gGroundLightPos = {0.25f, 0.0f, 0.0f, 0.0f};

using namespace backdrop;
using namespace scene_pass;

namespace
{
// Pixel registers of the ground.
constexpr uint32_t kRegLightColor = 4;
constexpr uint32_t kRegLightColor2 = 5;
constexpr uint32_t kRegGroundLightDir = 21;
constexpr uint32_t kRegGroundLightParams = 22;
constexpr uint32_t kRegCameraPosition = 24;
constexpr uint32_t kRegGroundLightPos = 25;

// The band's top edge reaches this far past both sides of the window while its bottom edge spans
// just the window, which gives the ceiling its slant.
constexpr float kSkyOverhang = 800.0f;
constexpr float kStarFieldHeight = 300.0f;
constexpr int32_t kSkySegments = 5;
constexpr float kGroundHalfSide = 325.0f;
constexpr float kGroundDrop = 30.0f;
constexpr float kGroundDepth = 590.0f;
constexpr float kGroundSettleSeconds = 0.65f;
} // namespace

// Tests one page of the transition: the one being entered when going forward, the one being left
// when going back. Opening the level list and returning from it therefore both match kLevelList,
// but going forward from the list to another page does not. Without a previous page the answer is
// false.
bool UIScene::TransitionTouches(int32_t type) const
{
    const UI* ui = gUI;
    if (ui == nullptr || ui->mPreviousPage == nullptr)
    {
        return false;
    }
    const UIPage* current = ui->mCurrentPage;
    return (ui->mForward == 1 && current != nullptr && current->mType == type) ||
           (ui->mForward == 0 && ui->mPreviousPage->mType == type);
}

// Returns true only for a picture worth drawing. The layer number doubles as a bit index into
// mMissingPictureLogged, so it must stay below 32 and be distinct for each layer that wants its
// own message.
bool UIScene::LayerPicture(const Texture* texture, int32_t layer, const char* name)
{
    // No picture yet, or one released with its set (a launch frees the menu
    // set while the fly-in still draws the menus): nothing to draw, nothing
    // missing.
    if (texture == nullptr || !texture->IsValid())
    {
        return false;
    }
    // A file that could not be read left the cache's default picture.
    const bool missing = gResourceManager != nullptr && texture == gResourceManager->GetDefaultTexture();
    if (!missing)
    {
        return true;
    }
    const uint32_t bit = 1u << static_cast<uint32_t>(layer);
    // The bit is set only when the message is written, so a miss met while drawing is impossible
    // can still be reported later.
    if ((mMissingPictureLogged & bit) == 0 && CanDraw())
    {
        mMissingPictureLogged |= bit;
        LogString(1, std::string("Menu backdrop: no picture for the ") + name + "; the layer is left out");
    }
    return false;
}

void UIScene::RenderSkyBand(int32_t masked)
{
    const UI* ui = gUI;
    const UIPage* page = ui != nullptr ? ui->mCurrentPage : nullptr;
    // A pulse of exactly 1 would give both layers zero alpha, so nothing is lost by leaving. The
    // scroll and the colour easing stop as well, because they come after this return.
    if (page == nullptr || page->mType < 0 || ui->mBackdropPulse == 1.0f ||
        (page->mType == kComicPage && ui->mPageFade == 0.0f))
    {
        return;
    }
    // Wrapping is needed because the scrolled coordinates leave the 0 to 1 range.
    AddressModes(0, kAddressWrap);
    ScrollSky();
    float bottom = 420.0f;
    // The lower edge rises as the morph goes past 2: at 2.5 it stands at 370, at 3 at 320.
    if (mMorphPosition > 2.0f)
    {
        bottom -= 100.0f * (mMorphPosition - 2.0f);
    }

    Vector4 target = ui->ItemColor(page->mPlayers, page->mMode, page->mSelectedSlot);
    // The level list takes its colour from the slot chosen on its parent page, so the sky does not
    // change as the player moves through the list. Without a parent the slot passed is -1.
    if (page->mType == kLevelList)
    {
        const UIPage* parent = ParentOf(page);
        target = ui->ItemColor(page->mPlayers, 0, parent != nullptr ? parent->mSelectedSlot : -1);
    }
    mSkyTargetColor = VectorSet(target.x * 0.9f, target.y * 0.9f, target.z * 0.9f, 0.9f);
    mSkyColor = Eased(mSkyColor, mSkyTargetColor, 0.03f);

    // The eased alpha is only the starting value, settling towards 0.9. The tests below run from
    // weakest to strongest: a launch replaces the pulse's result and a page fade replaces both.
    float bandAlpha = mSkyColor.w;
    float starAlpha = 1.0f;
    const float pulse = ui->mBackdropPulse;
    if (pulse > 0.0f)
    {
        // Halfway through the pulse q is 0.5, so the band gets 0.125 and the stars 0.0375.
        const float q = 1.0f - pulse;
        bandAlpha = q * q * q;
        starAlpha = 0.3f * q * q * q;
    }
    if (ui->mLaunchTimer != 0.0f)
    {
        const float q = 1.0f - ui->mLaunchProgress;
        bandAlpha = starAlpha = Clamp(q * q, 0.0f, 1.0f);
    }
    if (ui->mPageFade != 0.0f)
    {
        // The layers are gone by the middle of the fade: 0.25 gives q = 0.5 and alpha 0.25, and
        // from 0.5 on the alpha is 0.
        const float q = Clamp(1.0f - 2.0f * ui->mPageFade, 0.0f, 1.0f);
        bandAlpha = starAlpha = Clamp(q * q, 0.0f, 1.0f);
    }
    else if (pulse == 0.0f)
    {
        // The stars start at 0.3 and reach full strength when the clock passes about 2.33.
        starAlpha = Clamp(0.3f * ui->mClock + 0.3f, 0.0f, 1.0f);
    }
    PixelConstant(kRegTint, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    StageTexture(1, ui->mEmptyTexture);
    DrawSkySegments(masked, bottom, bandAlpha);
    // The band's tint must be cleared before the stars are drawn, or they would be drawn with it
    // too.
    PixelConstant(kRegTint, kZero);
    AddressModes(0, kAddressClamp);
    DrawStarField(masked, starAlpha);
    PixelConstant(kRegTint, kZero);
}

// The scroll moves once per call, so twice a frame while a transition
// draws the clipped copy too.
void UIScene::ScrollSky()
{
    const UI* ui = gUI;
    float k = 0.0007f;
    if (ui->mPreviousPage != nullptr)
    {
        k = ui->mForward == 1 ? 0.0022f : -0.0008f;
    }
    // The picture creeps sideways at a fixed rate while k sets the vertical speed: 0.0014 a call
    // at rest, 0.0044 going forward, and 0.0016 the other way going back. Only sv is folded, and
    // only at the top; negative values rely on the wrap mode set by RenderSkyBand.
    float su = mSkyScroll.x - 0.0001f;
    float sv = mSkyScroll.y + 2.0f * k;
    if (sv >= 1.0f)
    {
        sv -= 1.0f;
    }
    mSkyScroll = VectorSet(su, sv, su + 1.0f, sv + 1.0f);
}

// Cuts the slanted band into five strips, each taking a fifth of both edges. With a window 1000
// wide, the first strip runs from -800 to -280 at the top and from 0 to 200 at the bottom.
void UIScene::DrawSkySegments(int32_t masked, float bottom, float alpha)
{
    if (masked != 0 && !TransitionTouches(kLevelList))
    {
        return;
    }
    if (!LayerPicture(mSkyMorph, kLayerSky, "sky band"))
    {
        return;
    }
    const float width = WindowWidth();
    const float top = width + 2.0f * kSkyOverhang;
    const Vector4 colour = VectorSet(mSkyColor.x, mSkyColor.y, mSkyColor.z, alpha);
    const float su = mSkyScroll.x;
    const float sv = mSkyScroll.y;
    for (int32_t i = 0; i < kSkySegments; ++i)
    {
        // A strip's b equals the next strip's a, so positions and texture coordinates meet without
        // a seam.
        const float a = static_cast<float>(i) / kSkySegments;
        const float b = static_cast<float>(i + 1) / kSkySegments;
        const Vector4 corners[4] = {
            VectorSet(-kSkyOverhang + top * a, 0.0f, 0.0f, 1.5f), VectorSet(-kSkyOverhang + top * b, 0.0f, 0.0f, 1.5f),
            VectorSet(width * b, bottom, 0.0f, -0.4f), VectorSet(width * a, bottom, 0.0f, -0.4f)};
        Shape(corners, colour, mSkyMorph, su + a, sv, su + b, sv + 1.0f, masked != 0 ? kPixelMaskedColor : kPixelColor);
    }
}

void UIScene::DrawStarField(int32_t masked, float alpha)
{
    const UI* ui = gUI;
    // During a launch even the normal pass counts as not plain: the stars then need a transition
    // that touches one of the two pages, and go through the masked program.
    const bool plain = masked == 0 && ui->mLaunchTimer == 0.0f;
    if (!plain && !TransitionTouches(kLevelList) && !TransitionTouches(kComicPage))
    {
        return;
    }
    if (!LayerPicture(ui->mStarSkyTexture, kLayerStars, "star field"))
    {
        return;
    }
    const float width = WindowWidth();
    const Vector4 corners[4] = {VectorSet(0.0f, 0.0f, 0.0f, 0.9f), VectorSet(width, 0.0f, 0.0f, 0.9f),
                                VectorSet(width, kStarFieldHeight, 0.0f, -0.5f),
                                VectorSet(0.0f, kStarFieldHeight, 0.0f, -0.5f)};
    Shape(corners, VectorSet(1.0f, 1.0f, 1.0f, alpha), ui->mStarSkyTexture, 0.0f, 0.0f, 1.0f, 1.0f,
          plain ? kPixelColor : kPixelMaskedColor);
}

void UIScene::RenderLightRays(int32_t masked)
{
    const UI* ui = gUI;
    if (ui == nullptr)
    {
        return;
    }
    mRaysTargetColor = VectorSet(1.2f, 1.2f, 1.2f, 1.0f);
    mRaysColor = Eased(mRaysColor, mRaysTargetColor, 0.03f);
    Vector4 colour = mRaysColor;
    // Fade and launch multiply into the alpha, so both can dim the rays together. The eased colour
    // in mRaysColor is left alone, because only the local copy is changed.
    if (ui->mPageFade != 0.0f)
    {
        const float q = 1.0f - ui->mPageFade;
        colour.w *= q * q;
    }
    if (ui->mLaunchTimer != 0.0f)
    {
        const float q = 1.0f - ui->mLaunchTimer;
        colour.w *= q * q * q;
    }
    float step = FrameScale() * 0.0004f;
    if (ui->mPreviousPage != nullptr)
    {
        const float t = ui->mTransitionProgress;
        // The rays speed up towards the middle of a transition and slow down again: the factor is
        // 1 at t = 0, 1.5 at 0.25, 2 at 0.5, 1.5 at 0.75 and 1 at the end.
        step *= 2.0f * (t - Clamp(2.0f * (t - 0.5f), 0.0f, 1.0f)) + 1.0f;
    }
    const bool levelList = ui->mCurrentPage != nullptr && ui->mCurrentPage->mType == kLevelList;
    const float base = levelList ? 240.0f : 260.0f;
    const float spread = levelList ? 0.0f : 180.0f;
    // The picture is checked last, so a missing one is reported only when the rays would really be
    // drawn.
    const bool drawn = (masked == 0 || TransitionTouches(kLevelList) || TransitionTouches(kComicPage)) &&
                       LayerPicture(ui->mLightRayTexture, kLayerRays, "light rays");
    const float centre = WindowWidth() * 0.5f;
    for (float& phase : gRayPhases)
    {
        // The phase moves whether or not the ray is drawn.
        phase += step;
        if (phase > 1.0f)
        {
            // Subtracting 1 instead of resetting to 0 keeps the remainder, and with it the even
            // spacing of 0.125 between the rays.
            phase -= 1.0f;
        }
        if (!drawn)
        {
            continue;
        }
        // The top travels further than the foot, so rays lean outwards from the centre. At phase
        // 0.5 both sit on the centre line; at phase 1 the top is 1750 to the right and the foot
        // 600.
        const float top = phase * 3500.0f - 1750.0f + centre;
        const float foot = phase * 1200.0f - 600.0f + centre;
        // Off the level list, feet hang lower towards the sides: 260 at phase 0.5 and 350 at phase
        // 1. On the level list the spread is 0, so all end at 240.
        const float footY = std::fabs(0.5f - phase) * spread + base;
        const Vector4 corners[4] = {VectorSet(top - 125.0f, 0.0f, 0.0f, 0.4f), VectorSet(top + 125.0f, 0.0f, 0.0f, 0.4f),
                                    VectorSet(foot + 60.0f, footY, 0.0f, 0.0f),
                                    VectorSet(foot - 60.0f, footY, 0.0f, 0.0f)};
        StageTexture(1, gShaderPipe != nullptr ? gShaderPipe->mEmptyTexture : nullptr);
        Shape(corners, colour, ui->mLightRayTexture, 0.0f, 0.0f, 1.0f, 1.0f,
              masked != 0 ? kPixelMaskedColor : kPixelColor);
    }
}

void UIScene::RenderGroundWall(int32_t masked)
{
    const UI* ui = gUI;
    // During a transition the normal call draws nothing and leaves the ground to the masked one,
    // so the lights are not eased a second time by the normal call.
    if (ui == nullptr || ui->mCamera == nullptr || (masked == 0 && ui->mPreviousPage != nullptr))
    {
        return;
    }
    const Vector4 eye = ui->mCamera->mPosition;
    // The quad is rebuilt around the camera on each call, 650 on a side and centred 30 below the
    // eye, so camera movement shows only through the texture drift.
    const float x0 = eye.x - kGroundHalfSide;
    const float x1 = eye.x + kGroundHalfSide;
    const float y0 = eye.y - kGroundDrop - kGroundHalfSide;
    const float y1 = eye.y - kGroundDrop + kGroundHalfSide;
    const float z = eye.z + kGroundDepth;
    const Vector4 corners[4] = {VectorSet(x0, y0, z, eye.w), VectorSet(x1, y0, z, eye.w), VectorSet(x1, y1, z, eye.w),
                                VectorSet(x0, y1, z, eye.w)};
    AddressModes(1, kAddressWrap);
    const Vector4 shading = GroundShading();
    // The ground holds still while a page settles, then drifts with the
    // camera from where it stood then.
    float drift = 0.0f;
    const UIPage* page = ui->mCurrentPage;
    if (page == nullptr || page->mTimeShown < kGroundSettleSeconds)
    {
        // Retaking the anchor on each call until the page has settled makes the drift begin at
        // zero, without a jump. A camera move of 10 after that shifts the texture by 0.3.
        mGroundAnchorX = eye.x;
    }
    else
    {
        drift = (eye.x - mGroundAnchorX) * 0.03f;
    }
    // This must come before the quads, because it sets the pixel constants they are lit with.
    SetGroundLights(kZero);
    DrawGroundQuads(corners, shading, drift);
}

// The per-corner shading of the ground by where the pages stand.
Vector4 UIScene::GroundShading() const
{
    // These are the ends of the blends: g1 before the level list, g2 at it, and g3 at the comic
    // page's end of a transition.
    const Vector4 g1 = VectorSet(-0.35f, -0.35f, 0.9f, 0.9f);
    const Vector4 g2 = VectorSet(-0.45f, -0.45f, 0.3f, 0.3f);
    const Vector4 g3 = VectorSet(-0.9f, -0.9f, 0.0f, 0.0f);
    const UI* ui = gUI;
    const UIPage* page = ui->mCurrentPage;
    const int32_t type = page != nullptr ? page->mType : -1;
    Vector4 shading = ui->mPreviousPage == nullptr && type >= kLevelList ? g2 : g1;
    if (type > kLevelList)
    {
        shading = kZero;
    }
    const float t = ui->mTransitionProgress;
    // A launch outranks both transitions, and either transition outranks the resting value chosen
    // above.
    if (ui->mLaunchTimer != 0.0f)
    {
        shading = kZero;
    }
    else if (TransitionTouches(kLevelList))
    {
        // Going back swaps the ends, so t always runs from 0 to 1. A quarter of the way forward, z
        // is 0.9 * 0.75 + 0.3 * 0.25 = 0.75.
        shading = ui->mForward == 1 ? g1 * (1.0f - t) + g2 * t : g2 * (1.0f - t) + g1 * t;
    }
    else if (TransitionTouches(kComicPage))
    {
        shading = ui->mForward == 1 ? g2 * (1.0f - t) + g3 * t : g3 * (1.0f - t) + g2 * t;
    }
    return shading;
}

void UIScene::DrawGroundQuads(const Vector4 (&corners)[4], const Vector4& shading, float drift)
{
    // The title position slides the texture vertically by two repeats per unit; both v limits move
    // together, so the picture keeps its six repeats and is not stretched.
    const float lift = 2.0f * mTitlePosition;
    const float ua = drift - 2.5f;
    const float ub = drift + 3.5f;
    const float va = -2.5f - lift;
    const float vb = 3.5f - lift;
    const Vector4 angles = VectorSet(1.5f, 0.0f, 0.0f, 0.0f);
    const Vector4 bright = VectorSet(1.2f, 1.2f, 1.2f, 1.0f);
    if (!kKeepTextureNames)
    {
        if (CanDraw())
        {
            gShaderPipe->DrawWorldQuad(corners[0], corners[1], corners[2], corners[3], angles, gUI->mGroundTexture,
                                       bright, gUI->mGroundNormalTexture, ua, va, ub, vb, &shading, 0, kPixelGround,
                                       kVertexColorNormal);
        }
        return;
    }
    const int32_t shown = mGroundMaterialShown;
    const int32_t next = mGroundMaterial;
    const auto inTable = [](int32_t m) { return m >= 0 && m < kMaterialTypeCount; };
    // Before the boot fills the material tables their entries are null:
    // the ground waits for them without a word.
    if (!inTable(shown) || !inTable(next))
    {
        return;
    }
    // All four pictures must be usable, or neither quad is drawn. They share one layer bit, so the
    // ground logs at most one message. CanDraw comes before gShaderPipe is used below.
    if (!LayerPicture(gMaterialTextures[shown], kLayerGround, "ground") ||
        !LayerPicture(gMaterialNormalMaps[shown], kLayerGround, "ground") ||
        !LayerPicture(gMaterialTextures[next], kLayerGround, "ground") ||
        !LayerPicture(gMaterialNormalMaps[next], kLayerGround, "ground") || !CanDraw())
    {
        return;
    }
    gShaderPipe->DrawWorldQuad(corners[0], corners[1], corners[2], corners[3], angles, gMaterialTextures[shown],
                               bright, gMaterialNormalMaps[shown], ua, va, ub, vb, &shading, 0, kPixelGround,
                               kVertexColorNormal);
    // The next material goes second, on the same corners and coordinates, with mGroundBlend as its
    // alpha. The order matters: it is laid over the shown one, which is drawn with alpha 1.
    gShaderPipe->DrawWorldQuad(corners[0], corners[1], corners[2], corners[3], angles, gMaterialTextures[next],
                               VectorSet(1.2f, 1.2f, 1.2f, mGroundBlend), gMaterialNormalMaps[next], ua, va, ub, vb,
                               &shading, 0, kPixelGround, kVertexColorNormal);
}

void UIScene::SetGroundLights(Vector4 p)
{
    const UI* ui = gUI;
    if (ui == nullptr)
    {
        return;
    }
    if (CanDraw())
    {
        const Camera* camera = gShaderPipe->GetCamera();
        const Vector4 eye = camera != nullptr ? camera->mPosition : kZero;
        gGX.SetVertexShaderConstant(kRegCameraPosition, eye);
        gGX.SetPixelShaderConstant(kRegCameraPosition, eye);
    }
    const UIPage* page = ui->mCurrentPage;
    if (page != nullptr)
    {
        // Places the light level with the selected slot, from top to bottom. With three buttons,
        // slots 0, 1 and 2 give y = 75, 0 and -75. The added 1 keeps the divisor above zero on a
        // page without buttons.
        const float share = static_cast<float>(page->mSelectedSlot + 1) / static_cast<float>(page->mButtonCount + 1);
        gGroundLightPos.y = -(share * 300.0f - 150.0f);
    }
    // The targets must be fresh before the two easing steps that follow. Colour and parameters
    // glide towards them, while the light position is uploaded directly and moves at once.
    SetGroundLightTargets(p);
    mGroundLightColor = Eased(mGroundLightColor, gGroundLightTarget, 0.04f);
    mGroundLightParams = Eased(mGroundLightParams, gGroundLightParams, 0.04f);
    PixelConstant(kRegGroundLightDir, gGroundLightDir);
    PixelConstant(kRegGroundLightParams, mGroundLightParams);
    PixelConstant(kRegLightColor, VectorSet(0.3f, 0.3f, 0.35f, 0.0f));
    PixelConstant(kRegLightColor2, mGroundLightColor);
    PixelConstant(kRegAmbient, VectorSet(0.3f, 0.3f, 0.3f, 0.0f));
    PixelConstant(kRegGroundLightPos, gGroundLightPos);
    if (CanDraw())
    {
        SetPointLight(VectorSet(-5.0f, -80.0f, -50.0f, 0.0f), p);
    }
}

// Chooses the light's colour and parameters by page type. When no branch applies, as with no
// current page, the target colour keeps its last value and p.w serves as both side and strength.
void UIScene::SetGroundLightTargets(const Vector4& p)
{
    const UI* ui = gUI;
    const UIPage* page = ui->mCurrentPage;
    const int32_t type = page != nullptr ? page->mType : -1;
    // Magnifies the button pulse eightfold around 1, so the light visibly beats with it: a pulse
    // of 1.05 gives 1.4, and the colour is then scaled by 0.42.
    const float k = (mButtonPulse - 1.0f) * 8.0f + 1.0f;
    float side = p.w;
    float strength = p.w;
    if (page != nullptr && type >= 0 && type <= 2 && page->mSelectedSlot >= 0)
    {
        const int32_t selected = page->mSelectedSlot;
        gGroundLightTarget = ui->ItemColor(page->mPlayers, page->mMode, selected) * (0.3f * k);
        // The lower limit of 1 prevents a division by zero on a page with a single button.
        const float c = static_cast<float>(ClampInt(page->mButtonCount - 1, 1, 100));
        if (page->mButtonCount > 5)
        {
            side = 0.0f;
            strength = 0.6f;
        }
        else
        {
            // Side runs from 1 at the first slot to -1 at the last: three buttons give 1, 0 and
            // -1, with strengths 0, 0.3 and 0.6. Longer lists use the fixed values above.
            side = 1.0f - 2.0f * static_cast<float>(selected) / c;
            strength = 0.3f * static_cast<float>(selected);
        }
    }
    else if (page != nullptr && type >= kLevelList)
    {
        const UIPage* parent = ParentOf(page);
        gGroundLightTarget =
            ui->ItemColor(page->mPlayers, page->mMode, parent != nullptr ? parent->mSelectedSlot : -1) * (0.3f * k);
        side = 0.0f;
        strength = 0.3f;
    }
    else if (page != nullptr && type < 0)
    {
        // This fixed colour leaves out k, so the light does not beat on these pages.
        gGroundLightTarget = VectorSet(0.4f, 0.9f, 0.4f, 0.0f);
        side = 0.0f;
        strength = 0.0f;
    }
    gGroundLightParams.x = side;
    gGroundLightParams.y = strength + 0.6f;
}
