// The menu scene's set-up and its per-frame step: the title and morph
// backdrops blended between the scene worlds as the page type changes, the
// two scene cameras between their keys, and the ground's material fade.

#include "frontend/UIScene.h"

#include "backgrounds/World.h"
#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "core/tables/MaterialTypes.h"
#include "editor/Editor.h"
#include "frontend/ScenePass.h"
#include "frontend/UI.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include <algorithm>
#include <cstring>

Vector4 gMenuLightDirection = {0.7f, -0.6f, 0.5f, 0.0f};
Vector4 gMenuLightColor = {0.1f, 0.9f, 0.0f, 0.0f};

using namespace scene_pass;

namespace
{
constexpr int32_t kHorizonWorld = 4;   // world 104
constexpr int32_t kStartBackdrop = 5;  // world 105
constexpr int32_t kFirstMorphWorld = 6; // worlds 106..109 by page type
constexpr int32_t kLastWorld = 9;
constexpr int32_t kSettingsFadeWorld = 9;
constexpr float kTitleSpeed = 2.5f; // page types per second
constexpr float kMorphSpeed = 1.8f;
// UpdateGround turns the time into a blend with a fixed factor of 0.5, one over this value, so the
// two must change together.
constexpr float kGroundFadeSeconds = 2.0f;

// The caller owns the world; ~UIScene deletes those that Init creates.
World* NewSceneWorld(int32_t index)
{
    World* world = new World();
    world->Initialize(index);
    return world;
}

// Updates a world as the current one; the caller restores the current world.
void UpdateWorld(World* world, float dt)
{
    if (world != nullptr)
    {
        gCurrentWorld = world;
        world->Update(dt);
    }
}

// Used as the sign that a page type's backdrop is ready: until its world has textures, no blend
// toward that type begins.
bool HasLayerTextures(const World* world)
{
    return world != nullptr && world->mTextureCount > 0;
}

// The gloss of a material by its editor category: as shown, and as faded to.
float MaterialGloss(int32_t material, bool target)
{
    // A material outside the table gets category -1 and so the default gloss of 1. Category 3 is
    // the one whose gloss differs between shown and faded to.
    const int32_t category = material >= 0 && material < kMaterialTypeCount ? gMaterialTypes[material].category : -1;
    switch (category)
    {
    case 0:
        return 0.2f;
    case 1:
        return 0.6f;
    case 2:
        return 0.3f;
    case 3:
        return target ? 0.1f : 0.2f;
    case 4:
        return 0.0f;
    default:
        return 1.0f;
    }
}

Vector4 Lerp(const Vector4& a, const Vector4& b, float t)
{
    // The fraction is not clamped, so a value outside 0..1 runs past the ends.
    return a + (b - a) * t;
}

// One step of a blend position toward the page type at speed per second,
// and the pair of worlds (offset by first) it lies between: going up the
// lower one is below the position, going down above it.
struct BlendStep
{
    // The world the blend is leaving; mUpper is the one it approaches, whichever way it moves. A
    // fraction of 0 shows mLower alone.
    int32_t mLower = 0;
    int32_t mUpper = 0;
    float mFraction = 0.0f;
};

// Moves position itself and returns the pair for its new value. With speed 2.5, dt 0.1 and first
// 0, going from 0.5 toward 2 gives position 0.75 and worlds 0 and 1 at 0.75; going from 1.5 toward
// 0 gives 1.25 and worlds 2 and 1, also at 0.75.
BlendStep StepBlend(float& position, int32_t pageType, float speed, float dt, int32_t first)
{
    const float t = static_cast<float>(pageType);
    BlendStep step;
    if (t > position)
    {
        // The clamp lands exactly on the page type, which the callers rely on when they compare
        // the position for equality to see that the blend has arrived.
        position = Clamp(position + speed * dt, position, t);
        step.mLower = ClampInt(static_cast<int32_t>(position) + first, 0, kLastWorld);
        step.mUpper = ClampInt(step.mLower + 1, first, first + 3);
        step.mFraction = position - static_cast<float>(step.mLower - first);
    }
    else
    {
        position = Clamp(position - speed * dt, t, position);
        // Adding 0.9999 rounds a fraction up but leaves a whole number alone: 1.25 becomes 2, and
        // 2.0 stays 2. With a full 1 the pair would be one world too high on arrival.
        step.mLower = ClampInt(static_cast<int32_t>(position + 0.9999f) + first, 0, kLastWorld);
        step.mUpper = ClampInt(step.mLower - 1, first, first + 3);
        step.mFraction = static_cast<float>(step.mLower - first) - position;
    }
    return step;
}
} // namespace

UIScene::UIScene()
{
    // The panel vectors, camera keys and light vectors start at zero; the
    // rest waits for Init.
}

// The game never destroys its scene; a test's front end takes its worlds and
// texture objects along.
UIScene::~UIScene()
{
    for (World*& world : mWorlds)
    {
        // The global is cleared before the world goes, so that it does not point at freed memory.
        if (gCurrentWorld == world)
        {
            gCurrentWorld = nullptr;
        }
        delete world;
        world = nullptr;
    }
    // The two working worlds are not in mWorlds and need their own deletion. mTitleWorld and
    // mMorphWorld merely point at a working world or an entry of mWorlds, so they are not deleted.
    for (World** working : {&mTitleBlend, &mMorphBlend})
    {
        if (gCurrentWorld == *working)
        {
            gCurrentWorld = nullptr;
        }
        delete *working;
        *working = nullptr;
    }
    // Releases the texture's resources before the object and clears the slot, so an empty or
    // already dropped slot does no harm. The skies, the logo and the other pictures loaded through
    // gResourceManager are not dropped here.
    auto drop = [](Texture*& texture) {
        if (texture != nullptr)
        {
            texture->ReleaseWithPixelBuffer();
            delete texture;
            texture = nullptr;
        }
    };
    for (int32_t i = 0; i < kTitleCopyCount; ++i)
    {
        drop(mTitleCopies[i]);
        drop(mTitleCopiesAlt[i]);
    }
    for (Texture*& target : mMorphTargets)
    {
        drop(target);
    }
    for (auto& row : mIconTargets)
    {
        for (Texture*& target : row)
        {
            drop(target);
        }
    }
    for (Texture*& target : mIconTargetsExtra)
    {
        drop(target);
    }
    for (Texture*& target : mIconMorphTargets)
    {
        drop(target);
    }
    drop(mSkyMorph);
    for (Texture*& target : mIconButtonTargets)
    {
        drop(target);
    }
    mIconButtonTargets.clear();
    FreeIconHeroes();
}

// Builds the worlds, targets and textures and sets the starting values. The worlds come first,
// because the title copies and morph targets are made to fit them.
void UIScene::Init()
{
    for (Texture*& icon : mPickupIcons)
    {
        icon = nullptr;
    }
    mTexturesLoaded = 0;
    mPickupIconsLoaded = 0;
    for (int32_t i = 0; i < kCharacterOrderCount; ++i)
    {
        mCharacterOrder[i] = i;
    }
    // Creating worlds must not change which world is current for the rest of the program, so the
    // pointer is kept here and put back once the last one exists.
    World* saved = gCurrentWorld;
    for (int32_t i = 0; i < kWorldCount; ++i)
    {
        mWorlds[i] = NewSceneWorld(kFirstWorldIndex + i);
    }
    // The first world's picture count sets how many copies are made, up to the size of the arrays.
    const int32_t copies = std::min(mWorlds[0]->mTextureCount, kTitleCopyCount);
    for (int32_t k = 0; k < copies; ++k)
    {
        mTitleCopies[k] = new Texture();
        mTitleCopiesAlt[k] = new Texture();
    }
    for (auto& row : mIconTargets)
    {
        for (Texture*& target : row)
        {
            target = new Texture();
        }
    }
    for (Texture*& target : mIconTargetsExtra)
    {
        target = new Texture();
    }
    for (Texture*& target : mIconMorphTargets)
    {
        target = new Texture();
    }
    mTitleLower = mTitleUpper = 0;
    // The working world is set up like a real one so that it has records of its own: BlendWorlds
    // writes into existing records and skips slots where the result has none.
    mTitleBlend = NewSceneWorld(kFirstWorldIndex);
    mTitleWorld = mWorlds[0];
    mTitlePosition = 0.0f;
    CreateMorphTargets();
    // The start backdrop is shown alone at first; UpdateMorphBlend leads from it to the first
    // page's world during the start pulse.
    mMorphLower = mMorphUpper = kStartBackdrop;
    mMorphBlend = NewSceneWorld(kFirstWorldIndex + kStartBackdrop);
    mMorphWorld = mWorlds[kStartBackdrop];
    mMorphPosition = 0.0f;
    gCurrentWorld = saved;

    if (gResourceManager != nullptr)
    {
        const char* const skies[kSkyCount] = {"sky1.png", "sky2.png", "sky3.png", "sky4.png"};
        for (int32_t i = 0; i < kSkyCount; ++i)
        {
            mSkyTextures[i] = gResourceManager->LoadTexture(skies[i], false, 1);
        }
        mLogoTexture = gResourceManager->LoadTexture("GZ_LOGO.png", false, 1);
        mSelectedTexture = gResourceManager->LoadTexture("ui_square_alpha_inverse_selected.png", false, 1);
        mLeftLightTexture = gResourceManager->LoadTexture("ui_leftlight.png", false, 1);
    }
    mSkyMorph = new Texture();
    // The texture object exists either way, but its pixels are created only with a renderer.
    if (HasRenderer())
    {
        CreateTextureRGBA8(kSkyMorphWidth, kSkyMorphHeight, mSkyMorph);
    }
    mSkyPhase = 0.0f;
    mSkyFraction = 0.0f;
    mSkyRestart = 1;
    mSkyCalls = 0;
    mSkyScroll = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);

    mFeatureLight = 0.0f;
    mCoconutBob = 0.0f;
    mSkyColor = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    mSkyTargetColor = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mRaysColor = VectorSet(2.2f, 2.2f, 1.2f, 1.0f);
    mRaysTargetColor = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mPointLight = VectorSet(5.0f, 40.0f, 0.0f, 0.0f);
    mPointLightColor = VectorSet(1.0f, 0.2f, 0.1f, 0.0f);
    mRingOrigin = VectorSet(-22.0f, -47.0f, -336.5f, 0.0f);
    mRingSecondX = 171.5f;
    mRingColor = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    mGroundFadeTime = 0.0f;
    mGroundBlend = 0.0f;
    mGroundMaterial = 0;
    // Differs from mGroundMaterial, so the first calls of UpdateGround begin a fade unless the
    // selected item itself uses material 1.
    mGroundMaterialShown = 1;
    mGroundGloss = 1.0f;
    mGroundLightColor = VectorSet(0.2f, 0.8f, 0.2f, 0.0f);
    mGroundLightParams = VectorSet(-1.0f, 0.0f, 0.0f, 0.0f);
    mFilterColor = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mGroundAnchorX = 0.0f;
    mButtonPulse = 0.0f;
}

// One target per used record slot of the start backdrop, of its texture's
// size (the checked lookup: an index past the world's pictures gets none).
// The table holds 50 slots; records in slots 50 and above keep drawing
// their own pictures.
void UIScene::CreateMorphTargets()
{
    // Clearing the table first means that slots skipped below, or the whole table without a
    // renderer, read as having no target.
    for (Texture*& target : mMorphTargets)
    {
        target = nullptr;
    }
    const World* world = mWorlds[kStartBackdrop];
    if (world == nullptr || !HasRenderer())
    {
        return;
    }
    for (int32_t slot = 0; slot < kMorphTargetCount; ++slot)
    {
        const BackgroundObject* object = world->mObjects[slot];
        if (object == nullptr || object->mTextureIndex < 0)
        {
            continue;
        }
        const Texture* texture = world->LayerTexture(object->mTextureIndex);
        if (texture == nullptr || texture->mWidth <= 0 || texture->mHeight <= 0)
        {
            continue;
        }
        mMorphTargets[slot] = gGX.CreateTexture(texture->mWidth, texture->mHeight, 1, 0, kFormatRGBA8, 0);
    }
}

// Advances both backdrops and their cameras toward the current page's type; with no page, a
// negative type or a page fading, everything stays as it was. For each backdrop the blend position
// is moved first, since the camera and the choice of worlds follow from it.
void UIScene::Update(float dt)
{
    const UI* ui = gUI;
    const UIPage* page = ui != nullptr ? ui->mCurrentPage : nullptr;
    if (page == nullptr || page->mType < 0 || ui->mPageFading != 0.0f)
    {
        return;
    }
    // Page types above 3 share the backdrop of type 3, which also keeps the index within the
    // worlds meant for page types.
    const int32_t t = std::min(page->mType, 3);
    // UpdateWorld makes each world current in turn, so the caller's world is kept and restored at
    // the end.
    World* saved = gCurrentWorld;

    // The keys are written anew on each call, so a change made to them elsewhere lasts until the
    // next update at most.
    mTitleCameraKeys[0] = VectorSet(0.0f, -28.0f, -190.0f, 0.0f);
    mTitleCameraKeys[1] = VectorSet(0.0f, -48.0f, -290.0f, 0.0f);
    mTitleCameraKeys[2] = VectorSet(0.0f, -49.5f, -290.0f, 0.0f);
    mTitleCameraKeys[3] = VectorSet(0.0f, -51.0f, -290.0f, 0.0f);
    UpdateTitleBlend(t, dt);
    UpdateTitleCamera();

    mMorphCameraKeys[0] = VectorSet(0.0f, 0.0f, -270.0f, 0.0f);
    mMorphCameraKeys[1] = VectorSet(0.0f, -2.0f, -230.0f, 0.0f);
    mMorphCameraKeys[2] = VectorSet(0.0f, -15.0f, -130.0f, 0.0f);
    // UpdateMorphBlend has early returns that do not touch the flag, and they then count as being
    // at rest.
    mMorphBlending = 0;
    // The start backdrop is left once the start pulse is over.
    if (ui->mBackdropPulse <= 0.0f && mMorphLower == kStartBackdrop)
    {
        mMorphLower = kFirstMorphWorld;
    }
    UpdateMorphBlend(t, dt);
    UpdateMorphWorlds(dt);
    UpdateMorphCamera();

    UpdateWorld(mWorlds[kHorizonWorld], dt);
    gCurrentWorld = saved;
}

// While the position is on its way, two worlds are updated and mixed into mTitleBlend; at rest
// mTitleWorld points straight at the one world arrived at. If the new type's world has no textures
// yet, the old one keeps showing and the blend starts later.
void UIScene::UpdateTitleBlend(int32_t pageType, float dt)
{
    if (HasLayerTextures(mWorlds[pageType]) && mTitlePosition != static_cast<float>(pageType))
    {
        const BlendStep step = StepBlend(mTitlePosition, pageType, kTitleSpeed, dt, 0);
        mTitleLower = step.mLower;
        mTitleUpper = step.mUpper;
        mTitleFraction = step.mFraction;
        UpdateWorld(mWorlds[mTitleLower], dt);
        UpdateWorld(mWorlds[mTitleUpper], dt);
        BlendWorlds(mWorlds[mTitleLower], mWorlds[mTitleUpper], mTitleBlend, mTitleFraction);
        mTitleWorld = mTitleBlend;
        return;
    }
    mTitleFraction = 0.0f;
    UpdateWorld(mWorlds[mTitleLower], dt);
    mTitleWorld = mWorlds[mTitleLower];
}

// Reads the same position as the blend, so camera and backdrop move in step. At 1.25 the camera is
// a quarter of the way from key 1 to key 2, at y -48.375.
void UIScene::UpdateTitleCamera()
{
    const float p = mTitlePosition;
    if (p < 1.0f)
    {
        mTitleCamera = Lerp(mTitleCameraKeys[0], mTitleCameraKeys[1], p);
    }
    else if (p < 2.0f)
    {
        mTitleCamera = Lerp(mTitleCameraKeys[1], mTitleCameraKeys[2], p - 1.0f);
    }
    else if (p < 3.0f)
    {
        mTitleCamera = Lerp(mTitleCameraKeys[2], mTitleCameraKeys[3], p - 2.0f);
    }
    else
    {
        mTitleCamera = mTitleCameraKeys[3];
    }
}

// Chooses the pair of worlds and the fraction, while UpdateMorphWorlds does the mixing. A page
// fade comes before everything else and the start pulse before the normal step toward the page
// type.
void UIScene::UpdateMorphBlend(int32_t pageType, float dt)
{
    const float pulse = gUI->mBackdropPulse;
    if (gUI->mPageFade != 0.0f)
    {
        mMorphLower = mMorphUpper = kSettingsFadeWorld;
        mMorphFraction = 0.0f;
        return;
    }
    // A running pulse goes on blending even though the position already matches the page type,
    // because its fraction comes from the pulse and not from the position.
    if (!HasLayerTextures(mWorlds[pageType]) || (mMorphPosition == static_cast<float>(pageType) && !(pulse > 0.0f)))
    {
        return;
    }
    mMorphBlending = 1;
    if (pulse > 0.0f)
    {
        // The start pulse blends the start backdrop into the first page's.
        mMorphPosition = 0.0f;
        mMorphLower = kStartBackdrop;
        mMorphUpper = kFirstMorphWorld;
        const float q = 1.0f - pulse;
        // The sixth power holds the start backdrop for most of the pulse: at 0.5 the fraction is
        // about 0.016, and at 0.1 it is 0.53.
        mMorphFraction = q * q * q * q * q * q;
        return;
    }
    const BlendStep step = StepBlend(mMorphPosition, pageType, kMorphSpeed, dt, kFirstMorphWorld);
    mMorphLower = step.mLower;
    mMorphUpper = step.mUpper;
    mMorphFraction = step.mFraction;
    if (mMorphPosition == static_cast<float>(pageType))
    {
        // On arrival mMorphLower is the page type's own world, for example 8 for type 2, so
        // UpdateMorphWorlds can show it directly without a blend.
        mMorphBlending = 0;
    }
}

void UIScene::UpdateMorphWorlds(float dt)
{
    if (gUI->mPageFade != 0.0f)
    {
        UpdateWorld(mWorlds[kSettingsFadeWorld], dt);
        mMorphWorld = mWorlds[kSettingsFadeWorld];
        return;
    }
    World* lower = mWorlds[mMorphLower];
    if (mMorphBlending != 0)
    {
        World* upper = mWorlds[mMorphUpper];
        UpdateWorld(lower, dt);
        UpdateWorld(upper, dt);
        BlendWorlds(lower, upper, mMorphBlend, mMorphFraction);
        // BlendWorlds writes the floats of the records alone, so the working world's index must be
        // set here; it takes that of the world being left.
        mMorphBlend->mWorldIndex = lower->mWorldIndex;
        mMorphWorld = mMorphBlend;
        return;
    }
    // At rest the pair is folded into one world, so that mMorphUpper and the fraction do not keep
    // values from the last blend.
    mMorphUpper = mMorphLower;
    mMorphFraction = 0.0f;
    UpdateWorld(lower, dt);
    mMorphWorld = lower;
}

void UIScene::UpdateMorphCamera()
{
    const Vector4* k = mMorphCameraKeys;
    if (gUI->mLaunchTimer > 0.0f || gUI->mPageFade != 0.0f)
    {
        // Not clamped: the camera keeps moving past the last key during the
        // launch flight.
        mMorphCamera = k[1] + (k[2] - k[1]) * gUI->mLaunchTimer;
        return;
    }
    const float p = mMorphPosition;
    // Page types 1 to 3 share one key, so the camera moves only between positions 0 and 1.
    if (p >= 1.0f)
    {
        mMorphCamera = k[1];
    }
    else if (p <= 0.0f)
    {
        mMorphCamera = k[0];
        const float pulse = gUI->mBackdropPulse;
        if (pulse > 0.0f)
        {
            const float s = Clamp(pulse, 0.0f, 1.0f);
            // The start pulse brings the camera in from the side: at pulse 1 it stands at (300,
            // -120, 30), at 0.5 a quarter of the offset is left, (75, -30, -195), and at 0 it is
            // on the key.
            mMorphCamera += VectorSet(300.0f, -120.0f, 300.0f, 0.0f) * (s * s);
        }
    }
    else
    {
        mMorphCamera = Lerp(k[0], k[1], p);
    }
}

// Mixes two worlds record by record into a third, with t 0 giving the first and 1 the second. A
// slot that is empty or has no texture in one of the three is skipped, and the result keeps its
// former values there.
void UIScene::BlendWorlds(const World* from, const World* to, World* result, float t)
{
    if (from == nullptr || to == nullptr || result == nullptr)
    {
        return;
    }
    for (int32_t slot = 0; slot < kWorldObjectCount; ++slot)
    {
        const BackgroundRecord* a = from->mObjects[slot];
        const BackgroundRecord* b = to->mObjects[slot];
        BackgroundRecord* r = result->mObjects[slot];
        if (a == nullptr || b == nullptr || r == nullptr || a->mTextureIndex < 0 || b->mTextureIndex < 0 ||
            r->mTextureIndex < 0)
        {
            continue;
        }
        const auto* bytesA = reinterpret_cast<const unsigned char*>(a);
        const auto* bytesB = reinterpret_cast<const unsigned char*>(b);
        auto* bytesR = reinterpret_cast<unsigned char*>(r);
        // The table lists the float fields as byte offsets and counts: a run at offset 16 with
        // count 3 covers bytes 16 to 27. Fields outside the runs stay as the result world has
        // them.
        for (const BackgroundFloatRun& run : kBackgroundBlendRuns)
        {
            for (size_t i = 0; i < run.mCount; ++i)
            {
                const size_t at = run.mOffset + i * sizeof(float);
                float va = 0.0f;
                float vb = 0.0f;
                // Copying the bytes avoids reading a record through a float pointer, which the
                // language's aliasing rules may not allow.
                std::memcpy(&va, bytesA + at, sizeof(float));
                std::memcpy(&vb, bytesB + at, sizeof(float));
                const float v = va + (vb - va) * t;
                std::memcpy(bytesR + at, &v, sizeof(float));
            }
        }
    }
}

// Follows the material of the selected item and fades the gloss toward it over kGroundFadeSeconds.
// It needs the editor and a current page with a valid type, otherwise the last values stay.
void UIScene::UpdateGround(float dt)
{
    const UI* ui = gUI;
    const UIPage* page = ui != nullptr ? ui->mCurrentPage : nullptr;
    if (page == nullptr || page->mType < 0 || gEditor == nullptr)
    {
        return;
    }
    // On a level list the material is the one of the world chosen on the
    // page before.
    const UIPage* source = page;
    if (page->mType == 3)
    {
        // The parent is looked up by its id if the page holds no pointer to it. If neither gives a
        // page, the item becomes -1 and the last material is kept.
        source = page->mParentPage != nullptr ? page->mParentPage : gUI->GetPage(page->mParentId);
    }
    const int32_t item = source != nullptr ? source->mSelectedSlot : -1;
    if (item >= 0)
    {
        // The item's material number is carried in the fourth component of its colour.
        mGroundMaterial = static_cast<int32_t>(ui->ItemColor(page->mPlayers, page->mMode, item).w);
    }
    if (mGroundMaterial != mGroundMaterialShown)
    {
        // A change during a fade only moves the target; the fade goes on.
        mGroundFadeTime += dt;
        if (mGroundFadeTime > kGroundFadeSeconds)
        {
            // The time goes back to zero together with the change of the shown material, so the
            // next fade starts from the new one with a blend of 0.
            mGroundFadeTime = 0.0f;
            mGroundMaterialShown = mGroundMaterial;
        }
    }
    mGroundBlend = mGroundFadeTime * 0.5f;
    // Half a second into a fade the blend is 0.25: from category 1 to category 2 the gloss is then
    // 0.6 * 0.75 + 0.3 * 0.25, or 0.525.
    mGroundGloss = MaterialGloss(mGroundMaterialShown, false) * (1.0f - mGroundBlend) +
                   MaterialGloss(mGroundMaterial, true) * mGroundBlend;
}

// The pages draw no links between their buttons yet.
void UIScene::RenderLinks(UIPage*)
{
}

