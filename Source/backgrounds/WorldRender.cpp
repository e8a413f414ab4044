// Drawing a world's background: the theme's plate, the scenery from the
// farthest to the nearest (or the menu panorama of a negative theme) and the
// overlays the front end asks for.

#include "backgrounds/BackgroundDevice.h"
#include "backgrounds/World.h"

#include "core/base/Helpers.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "backgrounds/BackgroundPageState.h"
#include "world/UIState.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/Texture.h"

#include <numbers>

namespace
{
// Shader slots.
constexpr int32_t kPixelScreenPlain = 1;
constexpr int32_t kPixelScreenMask = 37;
constexpr int32_t kPixelSceneryMasked = 38;
constexpr int32_t kPixelScenery = 55;
constexpr int32_t kPixelScreenQuick = 56;
constexpr int32_t kPixelScreenFog = 57;
constexpr int32_t kVertexScreenPlain = 1;
constexpr int32_t kVertexScreenMask = 25;
constexpr int32_t kVertexSceneryMasked = 26;
constexpr int32_t kVertexNone = 0;

constexpr int32_t kRegisterMaskX = 27;
constexpr int32_t kRegisterMaskY = 28;
constexpr int32_t kRegisterRenderInfo2 = 181;
constexpr int32_t kRegisterRenderInfo = 182;
constexpr uint32_t kAddressWrap = 1;

constexpr float kPi = std::numbers::pi_v<float>;

// One row of the panorama's swaying layers.
struct SwayingRow
{
    // A layer index of the theme's textures, looked up through LayerOrNull.
    int32_t texture;
    float x, y, z, width, height;
};
// The rows run from the farthest z, 800, to the nearest, 50, and are drawn in this order so that
// nearer ones cover farther ones. Row i sways with mMenuWaves[i], so a new row needs a wave of its
// own.
constexpr SwayingRow kSwayingRows[10] = {
    {6, -230.0f, -250.0f, 800.0f, 375.0f, 375.0f}, {6, 80.0f, -220.0f, 700.0f, 300.0f, 300.0f},
    {5, -190.0f, -200.0f, 350.0f, 225.0f, 225.0f}, {5, -20.0f, -210.0f, 320.0f, 225.0f, 225.0f},
    {5, 140.0f, -180.0f, 280.0f, 225.0f, 225.0f},  {4, -70.0f, -95.0f, 200.0f, 150.0f, 150.0f},
    {4, 100.0f, -60.0f, 120.0f, 112.5f, 112.5f},   {2, 40.0f, -14.0f, 80.0f, 75.0f, 37.5f},
    {3, -30.0f, -14.0f, 70.0f, 60.0f, 30.0f},      {3, 140.0f, -12.0f, 50.0f, 75.0f, 37.5f},
};

float FreezeTimer()
{
    // Without a UI state the timer reads 0, which callers take as not frozen.
    return gUIState != nullptr ? gUIState->mFreezeTimer : 0.0f;
}

// How far the filter picture's v range is stretched during a page change.
float FilterStretch()
{
    int32_t previous = -1;
    int32_t current = -1;
    if (gUIState == nullptr || !gUIState->PageType(true, previous) || !gUIState->PageType(false, current))
    {
        return 0.0f;
    }
    constexpr int32_t kComicPage = 4;
    const float progress = gUIState->mTransitionProgress;
    // Leaving the comic page is tested first, so it eases the stretch out whatever the direction.
    // Arriving there has no stretch. For other changes at progress 0.25, going forward gives 0.75
    // and going back gives 0.25.
    if (previous == kComicPage)
    {
        return 1.0f - progress;
    }
    if (current == kComicPage)
    {
        return 0.0f;
    }
    return gUIState->mForward != 0 ? 1.0f - progress : progress;
}
} // namespace

Texture* World::LayerOrNull(int32_t index) const
{
    // LayerTexture only answers whether the layer is there; the pointer handed out comes from
    // mTextures. Callers skip the layer on null.
    return LayerTexture(index) != nullptr ? mTextures[index] : nullptr;
}

void World::RenderBackground(int32_t theme, Vector4 offset, float overlay, Vector4 maskX, Vector4 maskY,
                             float freezeFrame, float logoCameraX)
{
    // DrawObjects reads gEditorState with only EditorOpen in front of it, so nothing is drawn
    // before the editor state exists.
    if (gEditorState == nullptr)
    {
        return;
    }
    BackgroundDevice& device = CurrentBackgroundDevice();
    device.EmptyTextureUnit(1);
    device.PixelConstant(kRegisterMaskX, maskX);
    device.PixelConstant(kRegisterMaskY, maskY);
    // Thick fog dims the plate, and blues it less.
    const float fog = gCurrentWorld != nullptr ? gCurrentWorld->mFogColor.w : 0.3f;
    // Fog up to 0.3 leaves the plate at full brightness; 0.8 gives a dim of 0.4, and from 1.55 on
    // it stays at 1. A missing world counts as 0.3, hence no dimming.
    const float plateDim = Clamp((fog - 0.3f) * 0.8f, 0.0f, 1.0f);
    // Only the scene themes, from 100 up, go without their plate while the freeze timer runs.
    if (theme < 100 || !(FreezeTimer() > 0.0f))
    {
        DrawPlate(theme, offset, plateDim);
    }
    Camera* camera = device.ActiveCamera();
    // Kept before AimSceneCamera moves the shared camera, so that the view can be put back at the
    // end. The plate is already drawn by then, with the caller's camera.
    const Vector4 position = camera != nullptr ? camera->mPosition : kZero;
    const Vector4 lookAt = camera != nullptr ? camera->mLookAt : kZero;
    if (camera != nullptr)
    {
        AimSceneCamera(*camera, theme, logoCameraX);
    }
    if (theme >= 0)
    {
        DrawObjects(theme);
    }
    else
    {
        DrawPanorama(plateDim);
    }
    DrawOverlays(overlay, freezeFrame);
    if (camera != nullptr)
    {
        // The matrices must be rebuilt and uploaded after the fields are restored, or later passes
        // would still draw from the scene's viewpoint.
        camera->mPosition = position;
        camera->mLookAt = lookAt;
        camera->BuildMatrices();
        device.UploadCamera(*camera);
    }
}

// The scene themes are seen from the menu scene's viewpoints, each looking
// straight ahead: the horizon from its ring origin (its x replaced by the
// logo camera x when one is given), the title scenes from the title camera
// and the morph scenes from the morph camera. Level themes keep the camera.
void World::AimSceneCamera(Camera& camera, int32_t theme, float logoCameraX)
{
    if (theme < 100 || gUIState == nullptr)
    {
        return;
    }
    const UIState::SceneViewpoints scene = gUIState->Viewpoints();
    // Theme 104 takes the ring origin, 100 to 103 the title camera and 105 upwards the morph
    // camera.
    Vector4 eye = theme == 104 ? scene.mRingOrigin : theme < 104 ? scene.mTitleCamera : scene.mMorphCamera;
    Vector4 target = VectorSet(0.0f, eye.y, 0.0f, 0.0f);
    if (theme == 104)
    {
        // A logo camera x of 0 means none was given, so the ring origin keeps its own x. The
        // target is then set again from the final x, which keeps the view straight ahead instead
        // of turned towards x 0.
        eye.x = logoCameraX != 0.0f ? logoCameraX : eye.x;
        target = VectorSet(eye.x, eye.y, 0.0f, eye.w);
    }
    camera.mPosition = eye;
    camera.mLookAt = target;
    camera.BuildMatrices();
    CurrentBackgroundDevice().UploadCamera(camera);
}

void World::DrawPlate(int32_t theme, Vector4 offset, float plateDim)
{
    if (mBackdrop == nullptr)
    {
        return;
    }
    BackgroundDevice& device = CurrentBackgroundDevice();
    const Vector4 plateFlag = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    device.VertexConstant(kRegisterRenderInfo, plateFlag);
    device.PixelConstant(kRegisterRenderInfo, plateFlag);
    const Camera* camera = device.ActiveCamera();
    // In theme 1 the plate grows by twice the camera's height: a camera y of 50 makes it 100
    // taller.
    const float yExtra = theme == 1 && camera != nullptr ? camera->mPosition.y : 0.0f;
    const float width = device.ScreenWidth() + offset.x;
    float height = device.ScreenHeight() + 2.0f * yExtra + offset.y;
    // Blue loses only 0.6 of the dim: at 0.5 the colour is 0.5, 0.5, 0.7.
    const Vector4 colour = VectorSet(1.0f - plateDim, 1.0f - plateDim, 1.0f - 0.6f * plateDim, 1.0f);
    // The frozen plate returns here, so it keeps the screen-based height even in theme 0.
    if (FreezeTimer() > 0.0f)
    {
        device.ScreenRect(offset.x, offset.y, width, height, mBackdrop, colour, 0.0f, 0.0f, 1.0f, 1.0f,
                          kPixelScreenMask, kVertexScreenMask, 0.0f);
        return;
    }
    // Theme 0 has a fixed height that replaces the screen-based one, whatever the screen's size.
    if (theme == 0)
    {
        height = offset.y + 900.0f;
    }
    device.ScreenRect(offset.x, offset.y, width, height, mBackdrop, colour, 0.0f, 0.0f, 1.0f, 1.0f,
                      kPixelScreenQuick, kVertexScreenPlain, 0.0f);
}

void World::DrawObjects(int32_t theme)
{
    BackgroundDevice& device = CurrentBackgroundDevice();
    device.SetDefaultLayout();
    device.SetShader(kVertexSceneryMasked, kPixelSceneryMasked);
    const BackgroundPageState* page = gBackgroundPageState;
    // Once the marker is drawn this turns false, so it appears at most once a pass. It also
    // implies that page is not null, which the marker's drawing relies on.
    bool markerPending = EditorOpen() && gEditorState->mBackgroundEditing == 1 && page != nullptr;
    const float cursorDepth = page != nullptr ? page->mCursorPoint.z : 0.0f;
    // The list is walked from its end, where the farthest objects lie, so nearer ones blend over
    // them. The marker test below leans on the same order.
    for (int32_t i = kWorldObjectCount - 1; i >= 0; --i)
    {
        BackgroundObject* object = mDrawList[i];
        if (object == nullptr || object->mTextureIndex < 0)
        {
            continue;
        }
        // With objects at z 300, 200 and 100 and the cursor at 150, the marker comes just before
        // the one at 100. If no object is nearer than the cursor, it is not drawn.
        if (markerPending && object->mPosition.z < cursorDepth)
        {
            // The cursor's depth, shown where it falls among the layers.
            markerPending = false;
            const float x = device.ScreenWidth() * 0.5f - 100.0f;
            const float y = device.ScreenHeight() * 0.5f - 100.0f;
            device.ScreenRect(x, y, 200.0f, 200.0f, page->mDepthMarker, VectorSet(1.0f, 1.0f, 1.0f, 0.15f), 0.0f,
                              0.0f, 1.0f, 1.0f, kPixelScreenPlain, kVertexScreenPlain, 0.0f);
            // The marker went out with the plain screen shaders, so the scenery's layout and
            // shaders are set again before the next object.
            device.SetDefaultLayout();
            device.SetShader(kVertexSceneryMasked, kPixelSceneryMasked);
        }
        // Level themes pick the pixel shader here for each object, with the masked one only while
        // the timer is above 0.5; scene themes use mPixelShader as it already stands.
        if (theme < 100)
        {
            mPixelShader = FreezeTimer() > 0.5f ? kPixelSceneryMasked : kPixelScenery;
        }
        device.SetShader(mVertexShader, mPixelShader);
        device.SetBlend(theme < 100 ? BackgroundBlend::LevelLayers : BackgroundBlend::SceneLayers);
        object->Draw();
    }
    device.ResetHue();
    // The passes after this one expect plain blending.
    device.SetBlend(BackgroundBlend::Plain);
}

void World::DrawPanorama(float plateDim)
{
    BackgroundDevice& device = CurrentBackgroundDevice();
    // The fog colour stays in this register for the whole panorama and is zeroed at the end, so it
    // does not tint what is drawn later.
    device.PixelConstant(kRegisterRenderInfo2, mFogColor);
    const bool freeze = FreezeTimer() > 0.0f;
    const bool raysHidden = gUIState != nullptr && gUIState->mMode == 0 && gUIState->mWorld == 3;
    if (!raysHidden)
    {
        // The back-to-front order is rays, horizon strips, swaying rows, ground. Ray k pairs with
        // value k + 1, so entry 0 of the values is not used.
        for (int32_t k = 0; k < 9; ++k)
        {
            DrawSunRay(mMenuSpinAngles[k] - 20.0f, mMenuSpinValues[k + 1]);
        }
    }
    const Vector4 colour = VectorSet(1.0f - plateDim, 1.0f - plateDim, 1.0f - 0.6f * plateDim, 1.0f);
    for (int32_t i = 0; i < kWorldHorizonStrips; ++i)
    {
        // Layers from 7 up are the strips; 0 is the ground, 1 the ray and 2 to 6 the swaying rows.
        // A strip without a texture is skipped and the others still draw.
        Texture* texture = LayerOrNull(7 + i);
        if (texture == nullptr)
        {
            continue;
        }
        const HorizonStrip& strip = mHorizonStrips[i];
        device.ScreenRect(strip.x, strip.y, strip.width, strip.height, texture, colour, 0.0f, 0.0f, 1.0f, 1.0f,
                          freeze ? kPixelScreenMask : kPixelScreenFog, freeze ? kVertexScreenMask : kVertexScreenPlain,
                          0.0f);
    }
    for (int32_t row = 0; row < 10; ++row)
    {
        const SwayingRow& r = kSwayingRows[row];
        DrawSwayingLayer(r.x, r.y, r.z, r.width, r.height, LayerOrNull(r.texture), mMenuWaves[row]);
    }
    device.SetSampler(0, kSamplerAddressU, kAddressWrap);
    device.SetShader(kVertexNone, kPixelScreenFog);
    if (Texture* ground = LayerOrNull(0))
    {
        device.WorldRect(-20.0f, -21.0f, 40.0f, 240.0f, 20.0f, ground);
    }
    device.PixelConstant(kRegisterRenderInfo2, kZero);
}

void World::DrawSwayingLayer(float x, float y, float z, float width, float height, Texture* texture, float wave)
{
    if (texture == nullptr)
    {
        return;
    }
    // The picture is cut into four stacked slices so that it can bend: the top edge swings fully,
    // each edge below it a quarter less, and the foot stays still.
    const float slice = height / 4.0f;
    // The swing grows with the width: a layer 375 wide has g at 1.5, so with mMenuSpeed at 0 it
    // moves up to 7.5 across and 4.5 up.
    const float g = width / 250.0f;
    const float across = (mMenuSpeed * 10.0f + 5.0f) * g;
    const float up = (mMenuSpeed * 7.0f + 3.0f) * g;
    // Eases the wave so that it slows towards both ends: 0.5 becomes 0.75 and -0.5 becomes -0.75.
    // The curve holds only for waves from -1 to 1; beyond that it would bend back.
    const float b = wave > 0.0f ? 1.0f - (1.0f - wave) * (1.0f - wave) : -(1.0f - (1.0f + wave) * (1.0f + wave));
    const float rest = y + gSunTst * height;
    // An edge at height h, swung by o: shifted across, its left end raised
    // and its right end lowered.
    auto left = [&](float h, float o) { return VectorSet(x + o * across, h + o * up, z, 1.0f); };
    auto right = [&](float h, float o) { return VectorSet(x + width + o * across, h - o * up, z, 1.0f); };
    for (int32_t i = 0; i < 4; ++i)
    {
        // Slice 0 is the top one, standing on the rest height, and the others hang below it. The
        // lower edge and swing of one slice equal the upper ones of the next, so no gap opens
        // between them.
        const float lower = rest - static_cast<float>(i) * slice;
        const float upper = lower + slice;
        const float oLower = (1.0f - static_cast<float>(i + 1) / 4.0f) * b;
        const float oUpper = (1.0f - static_cast<float>(i) / 4.0f) * b;
        CurrentBackgroundDevice().Corners(left(upper, oUpper), right(upper, oUpper), right(lower, oLower),
                                          left(lower, oLower), kWhite, texture, 0.0f,
                                          static_cast<float>(i + 1) / 4.0f, 1.0f, static_cast<float>(i) / 4.0f,
                                          kPixelScreenFog, kVertexSceneryMasked);
    }
}

void World::DrawSunRay(float angle, float length)
{
    Texture* ray = LayerOrNull(1);
    if (ray == nullptr)
    {
        return;
    }
    const float sx = gSunX;
    const float sy = gSunY;
    const float ay = gSunAxisY;
    // The length sets the rectangle's extent along x; the extent along y is fixed at 950.
    // SetMenuBackdrop draws values from -5 to 20, which gives 125 to 150 here.
    const float l = length + 130.0f;
    const bool freeze = FreezeTimer() > 0.0f;
    // The angle comes in degrees and is passed on negated and in radians: 90 becomes minus half of
    // pi.
    CurrentBackgroundDevice().ScreenRectTurned(sx, sy + 475.0f, l, 950.0f, angle * -kPi / 180.0f,
                                               VectorSet(sx + l * 0.5f, sy + ay, 0.0f, 0.0f), ray, kWhite,
                                               freeze ? kPixelScreenMask : kPixelScreenFog,
                                               freeze ? kVertexScreenMask : kVertexScreenPlain);
}

void World::DrawOverlays(float overlay, float freezeFrame)
{
    BackgroundDevice& device = CurrentBackgroundDevice();
    const float width = device.ScreenWidth();
    const float height = device.ScreenHeight();
    // The captured frame is drawn first, so the filter picture or the white layer lies over it.
    // Its v range runs from 1 to 0, the reverse of the other overlays.
    if (freezeFrame > 0.0f && gUIState != nullptr && gUIState->mLaunchTimer > 0.0f && gPredicatedTiling != nullptr &&
        gPredicatedTiling->mCaptureTargetB != nullptr)
    {
        device.ScreenRect(0.0f, 0.0f, width, height, gPredicatedTiling->mCaptureTargetB, kWhite, 0.0f, 1.0f, 1.0f,
                          0.0f, kPixelScreenPlain, kVertexScreenPlain, 0.0f);
    }
    // The sign of overlay picks the layer and its size is the alpha: 0.3 lays the filter picture
    // on at 0.3, -0.3 lays white on at 0.3, and 0 draws neither.
    if (overlay > 0.0f && gUIState != nullptr && gUIState->mBgFilterTexture != nullptr)
    {
        // At full stretch v runs from -0.45 to 1.45, so the picture looks squeezed about its
        // middle; with no stretch it runs from 0 to 1.
        const float a = 0.45f * FilterStretch();
        device.ScreenRect(0.0f, 0.0f, width, height, gUIState->mBgFilterTexture, VectorSet(1.0f, 1.0f, 1.0f, overlay),
                          0.0f, -a, 1.0f, 1.0f + a, kPixelScreenPlain, kVertexScreenPlain, 0.0f);
    }
    if (overlay < 0.0f && gWhiteTexture != nullptr)
    {
        device.ScreenRect(0.0f, 0.0f, width, height, gWhiteTexture, VectorSet(1.0f, 1.0f, 1.0f, -overlay), 0.0f,
                          0.0f, 1.0f, 1.0f, kPixelScreenMask, kVertexScreenMask, 0.0f);
    }
}
