// The menu scene in the running game: its passes draw every menu character
// into its own picture (the steak framed larger), draw the horizon into the
// ring strip, morph the sky and the backdrop into targets made once,
// allocate nothing and give back the camera and the current world; on the
// settings pages the characters stand at the origin facing by their
// buttons' highlight; a launch drops the texture set and the menus load it
// again.
//
// The front end's render runs the scene's passes before it draws the
// pages, so the production frames draw them here.

#include "audio/SoundManager.h"
#include "backgrounds/BackgroundObject.h"
#include "backgrounds/World.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "game/State.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "frontend/UI.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"
#include "world/UIState.h"

#include "support/AllocationCount.h"
#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int32_t kSteak = 10;
constexpr float kPi = 3.14159265f;

// Texels with any alpha.
int32_t OpaqueTexels(const Texture* texture)
{
    std::vector<uint8_t> rgba;
    if (texture == nullptr || !texture->ReadPixelsRGBA8(rgba))
    {
        return 0;
    }
    int32_t n = 0;
    for (size_t i = 3; i < rgba.size(); i += 4)
    {
        n += rgba[i] > 0 ? 1 : 0;
    }
    return n;
}

// The alpha of every texel.
std::vector<uint8_t> Alphas(const Texture* texture)
{
    std::vector<uint8_t> rgba;
    std::vector<uint8_t> alphas;
    if (texture != nullptr && texture->ReadPixelsRGBA8(rgba))
    {
        for (size_t i = 3; i < rgba.size(); i += 4)
        {
            alphas.push_back(rgba[i]);
        }
    }
    return alphas;
}

// Texels covered in one picture and not in the other.
int32_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int32_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        n += (a[i] > 0) != (b[i] > 0) ? 1 : 0;
    }
    return n;
}

// The picture's passes draw only inside the box its body can cover. In
// the finished picture nothing lies outside the box its copy drew; the
// box's outermost texels are clear on every side away from the picture's
// edge, so no outline or glow was cut at the box; and the outline (dark,
// opaque) and the glow (faint) are both there.
void ExpectPictureWithinItsBox(const Texture* texture, const PictureBox& box)
{
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(texture != nullptr && texture->ReadPixelsRGBA8(rgba));
    const int32_t size = texture->mWidth;
    ASSERT_EQ(rgba.size(), static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    ASSERT_FALSE(box.Empty());
    int32_t outside = 0;
    int32_t onEdge = 0;
    int32_t outline = 0;
    int32_t glow = 0;
    for (int32_t row = 0; row < size; ++row)
    {
        for (int32_t x = 0; x < size; ++x)
        {
            const uint8_t* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            if (p[3] == 0)
            {
                continue;
            }
            const bool inside = x >= box.x0 && x < box.x1 && row >= box.y0 && row < box.y1;
            outside += inside ? 0 : 1;
            const bool edge = (x == box.x0 && box.x0 > 0) || (x == box.x1 - 1 && box.x1 < size) ||
                              (row == box.y0 && box.y0 > 0) || (row == box.y1 - 1 && box.y1 < size);
            onEdge += inside && edge ? 1 : 0;
            outline += p[3] > 200 && p[0] + p[1] + p[2] < 60 ? 1 : 0;
            glow += p[3] < 100 ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0) << "texels outside the box";
    EXPECT_EQ(onEdge, 0) << "texels on the box's edge: the passes were cut";
    EXPECT_GT(outline, 0) << "the dark outline";
    EXPECT_GT(glow, 0) << "the faint glow";
}

// Every texel, as read back.
std::vector<uint8_t> Texels(const Texture* texture)
{
    std::vector<uint8_t> rgba;
    if (texture != nullptr)
    {
        texture->ReadPixelsRGBA8(rgba);
    }
    return rgba;
}

// Fills a target with an opaque colour, as a picture drawn into it before
// would leave it, and gives back the bound target and clear colour.
void FillOpaque(Texture* texture)
{
    Texture* bound = gShaderPipe->mTargets[0];
    GLfloat previous[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    gGX.SetRenderTarget(0, texture);
    glClearColor(0.9f, 0.2f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
    gGX.SetRenderTarget(0, bound);
    // The driver may still be clearing when the texture is read back.
    glFinish();
}

std::vector<int32_t> MenuCharacterTypes()
{
    return {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12};
}
} // namespace

TEST(MenuSceneGame, ScenePassesDrawCharactersSkyAndBackdrop)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    RunGameFrames(30);
    ScopedGlobal<float> frame(Globals::gElapsedTime, 1.0f / 60.0f);
    UIScene& scene = gUI->mScene;
    ASSERT_EQ(scene.mTexturesLoaded, 1);
    ASSERT_NE(gEditor, nullptr);
    ASSERT_NE(gEditor->mOffscreenCamera, nullptr);
    Camera* camera = gShaderPipe->GetCamera();
    World* world = gCurrentWorld;
    std::vector<Texture*> morphTargets(std::begin(scene.mMorphTargets), std::end(scene.mMorphTargets));
    int32_t targets = 0;
    for (const Texture* target : morphTargets)
    {
        targets += target != nullptr ? 1 : 0;
    }
    EXPECT_GT(targets, 0) << "the start backdrop's textured records have morph targets";

    RunGameFrames(1);
    EXPECT_EQ(gShaderPipe->GetCamera(), camera);
    EXPECT_EQ(gCurrentWorld, world);

    // The ring strip: the horizon world seen from the ring origin fills part
    // of each half, the second half from further along the ring.
    {
        std::vector<uint8_t> ring;
        ASSERT_TRUE(gUI->mSceneTexture->ReadPixelsRGBA8(ring));
        ASSERT_EQ(ring.size(), 2048u * 256u * 4u);
        int32_t drawn[2] = {};
        bool same = true;
        for (size_t texel = 0; texel < ring.size() / 4; ++texel)
        {
            const size_t x = texel % 2048;
            drawn[x / 1024] += ring[texel * 4 + 3] > 0 ? 1 : 0;
            if (x < 1024)
            {
                same = same && std::equal(&ring[texel * 4], &ring[texel * 4 + 4], &ring[(texel + 1024) * 4]);
            }
        }
        EXPECT_GT(drawn[0], 1000) << "the first half of the ring";
        EXPECT_GT(drawn[1], 1000) << "the second half of the ring";
        EXPECT_FALSE(same) << "both halves show the same view";
    }

    // Every menu character with its definition drew into its own picture.
    for (const int32_t type : MenuCharacterTypes())
    {
        GO_Character* c = gUI->mMenuCharacters[type];
        ASSERT_NE(c, nullptr) << type;
        ASSERT_NE(c->mDef, nullptr);
        if (type >= 6 && c->mDef->mDefinitionLoaded == 0)
        {
            continue;
        }
        EXPECT_GT(OpaqueTexels(c->mTrailTextures[0]), 0) << "character " << type;
        SCOPED_TRACE(testing::Message() << "character " << type);
        ExpectPictureWithinItsBox(c->mTrailTextures[0], c->mPictureBox);
    }
    // The steak is framed at 1.37: its picture from the scene matches a
    // drawing at 1.37 much better than one at 1.0 (each a frame apart).
    Texture* steak = gUI->mMenuCharacters[kSteak]->mTrailTextures[0];
    gUI->RenderMenuCharacter(kSteak, 0.0f, 1.0f, steak, nullptr, -2);
    const std::vector<uint8_t> plain = Alphas(steak);
    scene.RenderMenuCharacters(0.016f);
    const std::vector<uint8_t> framed = Alphas(steak);
    gUI->RenderMenuCharacter(kSteak, 0.0f, 1.37f, steak, nullptr, -2);
    const std::vector<uint8_t> direct = Alphas(steak);
    EXPECT_LT(Differing(framed, direct) * 3, Differing(framed, plain));

    // A picture does not depend on what the targets held before: with the
    // pose held still, drawing a hero and the steak over their pictures, the
    // character's two images and the work targets all left opaque gives,
    // byte for byte, the drawing over what the menu left; and the
    // character's two images are left clear for the next drawing.
    {
        ScopedGlobal<float> still(Globals::gElapsedTime, 0.0f);
        PredicatedTiling* tiling = gPredicatedTiling;
        ASSERT_NE(tiling, nullptr);
        for (const int32_t type : {0, kSteak})
        {
            SCOPED_TRACE(testing::Message() << "character " << type);
            Texture* picture = gUI->mMenuCharacters[type]->mTrailTextures[0];
            const float scale = type == kSteak ? 1.37f : 1.0f;
            gUI->RenderMenuCharacter(type, 0.0f, scale, picture, nullptr, -2);
            const std::vector<uint8_t> clean = Texels(picture);
            ASSERT_GT(OpaqueTexels(picture), 0);
            for (Texture* dirty : {picture, tiling->mCharacterTarget, tiling->mCharacterTarget2,
                                   tiling->mSmallTargets[0], tiling->mSmallTargets[1], tiling->mSmallTargets[2]})
            {
                FillOpaque(dirty);
            }
            ASSERT_EQ(OpaqueTexels(tiling->mCharacterTarget), 256 * 256);
            gUI->RenderMenuCharacter(type, 0.0f, scale, picture, nullptr, -2);
            EXPECT_TRUE(Texels(picture) == clean) << "the picture differs over dirty targets";
            EXPECT_EQ(OpaqueTexels(tiling->mCharacterTarget), 0);
            EXPECT_EQ(OpaqueTexels(tiling->mCharacterTarget2), 0);
        }
    }

    // The backdrop morph filled its targets, which stay the same objects.
    int32_t filled = 0;
    for (const Texture* target : morphTargets)
    {
        filled += OpaqueTexels(target) > 0 ? 1 : 0;
    }
    EXPECT_GT(filled, 0);

    // Front-end frames with the scene allocate nothing (once its programs
    // are linked and the menu music, whose decoder the mixer opens when it
    // starts after a second of menus, plays).
    RunGameFrames(6);
    ASSERT_LE(RunUntil(200, [] { return gMenuMusicChannel >= 0; }), 200);
    RunGameFrames(6);
    AllocationWatch watch(true);
    RunGameFrames(30);
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
    EXPECT_EQ(std::vector<Texture*>(std::begin(scene.mMorphTargets), std::end(scene.mMorphTargets)), morphTargets);

    // Late in sky 4's morph into sky 1 the sky shows sky 1's blue top (the
    // generated skies: sky 1 (60, 130, 230) at the top, sky 4 (40, 170, 120)).
    scene.mSkyPhase = 3.9f;
    scene.mSkyCalls = 0;
    scene.mSkyRestart = 1;
    RunGameFrames(6); // the sky morphs on the sixth frame's scene pass
    std::vector<uint8_t> sky;
    ASSERT_TRUE(scene.mSkyMorph->ReadPixelsRGBA8(sky));
    const size_t width = static_cast<size_t>(scene.mSkyMorph->mWidth);
    const size_t height = static_cast<size_t>(scene.mSkyMorph->mHeight);
    // Rows in GL order: the picture's top row is the last or the first;
    // either holds the sky's darker top colour somewhere.
    bool blueTop = false;
    for (const size_t row : {size_t{0}, height - 1})
    {
        const uint8_t* p = &sky[(row * width + width / 2) * 4];
        blueTop = blueTop || (std::abs(p[0] - 60) < 20 && std::abs(p[1] - 130) < 20 && std::abs(p[2] - 230) < 20);
    }
    EXPECT_TRUE(blueTop);
}

TEST(MenuSceneGame, SettingsCharactersStandAtTheOriginAndLaunchesDropTheSet)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    RunGameFrames(10);
    UIScene& scene = gUI->mScene;
    UIPage* settings = nullptr;
    for (UIPage& page : gUI->mPages)
    {
        if (page.mPlayers == 3 && page.mButtonCount > 0 && page.mType >= 0 && page.mType < 4)
        {
            settings = &page;
            break;
        }
    }
    ASSERT_NE(settings, nullptr);
    UIPage* root = gUI->mCurrentPage;
    gUI->mCurrentPage = settings;
    // The buttons that show the characters give them their highlight.
    gUI->mMenuCharacters[0]->mMenuHighlight = 0.8f;
    gUI->mMenuCharacters[8]->mMenuHighlight = 0.25f;
    gUI->mMenuCharacters[8]->PlaceAt(VectorSet(30.0f, 40.0f, 70.0f, 0.0f), 0.0f);
    scene.RenderMenuCharacters(0.016f);
    for (const int32_t type : MenuCharacterTypes())
    {
        const GO_Character& c = *gUI->mMenuCharacters[type];
        if (type >= 6 && c.mDef->mDefinitionLoaded == 0)
        {
            continue;
        }
        EXPECT_EQ(c.mPosition.x, 0.0f) << type;
        EXPECT_EQ(c.mPosition.z, 0.0f) << type;
        EXPECT_NEAR(c.mAngles.y, kPi - kPi * c.mMenuHighlight, 1e-5f) << type;
    }
    EXPECT_NEAR(gUI->mMenuCharacters[0]->mAngles.y, kPi * 0.2f, 1e-5f) << "a lit button turns its character round";
    gUI->mCurrentPage = root;

    // A launch from the menus drops the set, names and pictures.
    Texture* square = gUI->mSquareTexture;
    ASSERT_NE(square, nullptr);
    gUI->LaunchLevel(1, 1, 0, 0, 0);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(scene.mTexturesLoaded, 0);
    EXPECT_EQ(gUI->mSquareTexture, nullptr);
    EXPECT_EQ(gResourceManager->FindTexture("ui_square.png", 1), nullptr);
    EXPECT_FALSE(gUI->mSceneTexture->IsValid());
    RunGameFrames(120);

    // Back in the menus the set is loaded again.
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(2);
    EXPECT_EQ(scene.mTexturesLoaded, 1);
    EXPECT_NE(gUI->mSquareTexture, nullptr);
    EXPECT_TRUE(gUI->mSceneTexture->IsValid());
    EXPECT_TRUE(scene.mIconTargets[0][0]->IsValid());

    // The menus' music may have started meanwhile; the next boot in this
    // process starts its own.
    if (gMenuMusicChannel >= 0)
    {
        gMenuMusicChannel = gSoundManager->StopMusic(gMenuMusicChannel);
    }
}

// The backdrop morph settles: once its worlds, fraction and start have held
// for a few frames its targets stop changing, and the frames stop drawing
// them; running the passes again then draws exactly what they hold. A new
// page type moves the fraction and the passes run again. The passes leave
// the texture units' addressing as they found it.
TEST(MenuSceneGame, SettledBackdropMorphStopsDrawingAndKeepsItsPictures)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    UIScene& scene = gUI->mScene;
    UIPage* root = gUI->mCurrentPage;
    ASSERT_NE(root, nullptr);
    // Past the boot's pulse and the morph's first seconds on the page, until
    // the morph has held long enough.
    for (int32_t i = 0; i < 600 && (root->mTimeShown < 3.5f || scene.mMorphSteadyFrames < UIScene::kMorphSteadyFrames);
         ++i)
    {
        RunGameFrames(1);
    }
    ASSERT_EQ(scene.mMorphSteadyFrames, UIScene::kMorphSteadyFrames);
    std::vector<const Texture*> targets;
    for (const Texture* target : scene.mMorphTargets)
    {
        if (target != nullptr)
        {
            targets.push_back(target);
        }
    }
    ASSERT_FALSE(targets.empty());

    const int64_t passes = scene.mMorphPassesRun;
    RunGameFrames(3);
    EXPECT_EQ(scene.mMorphPassesRun, passes) << "settled frames draw no morph";

    std::vector<std::vector<uint8_t>> held(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
    {
        ASSERT_TRUE(targets[i]->ReadPixelsRGBA8(held[i]));
    }
    // As after any change of its inputs, the morph runs its passes again.
    scene.mMorphSteadyFrames = 0;
    RunGameFrames(1);
    EXPECT_GT(scene.mMorphPassesRun, passes);
    for (size_t i = 0; i < targets.size(); ++i)
    {
        std::vector<uint8_t> again;
        ASSERT_TRUE(targets[i]->ReadPixelsRGBA8(again));
        EXPECT_TRUE(again == held[i]) << "target " << i << " changed by the passes it skipped";
    }

    // A page of another type starts the blend toward its backdrop.
    UIPage* other = nullptr;
    for (UIPage& page : gUI->mPages)
    {
        if (page.mType >= 0 && std::min(page.mType, 3) != std::min(root->mType, 3) && page.mButtonCount > 0 &&
            page.mPlayers != 3)
        {
            other = &page;
            break;
        }
    }
    ASSERT_NE(other, nullptr);
    RunGameFrames(UIScene::kMorphSteadyFrames);
    const int64_t settled = scene.mMorphPassesRun;
    const float fraction = scene.mMorphFraction;
    gUI->mCurrentPage = other;
    RunGameFrames(2);
    EXPECT_NE(scene.mMorphFraction, fraction);
    EXPECT_GT(scene.mMorphPassesRun, settled) << "a moving fraction morphs the targets again";
    gUI->mCurrentPage = root;

    // The steps read their stages clamped and give the units back as they
    // found them (here one of each addressing), so what is drawn after the
    // morph samples alike whether it ran or not.
    const GLint found[3] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE};
    for (uint32_t unit = 0; unit < 3; ++unit)
    {
        glSamplerParameteri(gGX.GetSampler(unit), GL_TEXTURE_WRAP_S, found[unit]);
        glSamplerParameteri(gGX.GetSampler(unit), GL_TEXTURE_WRAP_T, found[unit]);
    }
    const int64_t before = scene.mMorphPassesRun;
    scene.mMorphSteadyFrames = 0;
    scene.RenderMorph(0);
    EXPECT_GT(scene.mMorphPassesRun, before);
    for (uint32_t unit = 0; unit < 3; ++unit)
    {
        GLint s = 0;
        GLint t = 0;
        glGetSamplerParameteriv(gGX.GetSampler(unit), GL_TEXTURE_WRAP_S, &s);
        glGetSamplerParameteriv(gGX.GetSampler(unit), GL_TEXTURE_WRAP_T, &t);
        EXPECT_EQ(s, found[unit]) << "unit " << unit;
        EXPECT_EQ(t, found[unit]) << "unit " << unit;
    }

    // The steps run in strips, every target's rectangle side by side: each
    // target still gets its own pictures, upright and in place. Restarted
    // from the picture morphed to, a target whose two pictures are one
    // picture holds exactly that picture, whatever the fraction.
    const World* lower = scene.mWorlds[scene.mMorphLower];
    const World* upper = scene.mWorlds[scene.mMorphUpper];
    ASSERT_TRUE(lower != nullptr && upper != nullptr);
    scene.mMorphFraction = 0.37f;
    scene.mMorphSteadyFrames = 0;
    scene.RenderMorph(1);
    int32_t compared = 0;
    for (int32_t slot = 0; slot < UIScene::kMorphTargetCount; ++slot)
    {
        const Texture* target = scene.mMorphTargets[slot];
        const BackgroundObject* a = lower->mObjects[slot];
        const BackgroundObject* b = upper->mObjects[slot];
        if (target == nullptr || a == nullptr || b == nullptr || a->mTextureIndex < 0 || b->mTextureIndex < 0 ||
            lower->mTextures[a->mTextureIndex] != upper->mTextures[b->mTextureIndex])
        {
            continue;
        }
        std::vector<uint8_t> picture;
        std::vector<uint8_t> morphed;
        ASSERT_TRUE(lower->mTextures[a->mTextureIndex]->ReadPixelsRGBA8(picture));
        ASSERT_TRUE(target->ReadPixelsRGBA8(morphed));
        EXPECT_TRUE(morphed == picture) << "slot " << slot;
        ++compared;
    }
    EXPECT_GT(compared, 1) << "targets of a strip compared";

    if (gMenuMusicChannel >= 0)
    {
        gMenuMusicChannel = gSoundManager->StopMusic(gMenuMusicChannel);
    }
}

