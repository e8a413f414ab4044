// Whole game: the characters of a generated level render their own pictures
// off screen, outlined and glowing, into their trail rings, with the power
// looks, the off-screen camera's distance and the ground shadow; the overlay
// pass puts the hero's picture on screen where its body is; an enemy out of
// view steps without drawing; warm frames allocate nothing.

#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "meshes/MeshTextureTables.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>
#include <functional>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kSide = 256;

std::vector<uint32_t> ReadImage(const Texture* texture)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

int Alpha(const std::vector<uint32_t>& image, int x, int y)
{
    return static_cast<int>(image[static_cast<size_t>(y) * kSide + x] >> 24);
}

// Texels of the square [x0, x1) x [y0, y1) whose alpha is at least the floor.
int CountAlpha(const std::vector<uint32_t>& image, int x0, int y0, int x1, int y1, int floor)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            count += Alpha(image, x, y) >= floor ? 1 : 0;
        }
    }
    return count;
}

// An image with the character in it: opaque texels around the middle and
// nothing at all in the four corners.
void ExpectCharacterImage(const Texture* texture)
{
    ASSERT_NE(texture, nullptr);
    const std::vector<uint32_t> image = ReadImage(texture);
    EXPECT_GT(CountAlpha(image, 64, 64, 192, 192, 250), 300) << "opaque texels near the centre";
    for (int cx : {0, kSide - 16})
    {
        for (int cy : {0, kSide - 16})
        {
            EXPECT_EQ(CountAlpha(image, cx, cy, cx + 16, cy + 16, 1), 0) << "corner " << cx << ", " << cy;
        }
    }
}

// The stencil the last character's body pass left in the shared depth
// target: its value marks every pixel the body itself drew.
std::vector<uint8_t> ReadBodyStencil(const Texture* depth)
{
    std::vector<uint8_t> stencil(static_cast<size_t>(kSide) * kSide);
    GLint drawn = 0;
    GLint read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    GLuint frame = 0;
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth->mName, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSide, kSide, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawn));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glDeleteFramebuffers(1, &frame);
    return stencil;
}

bool IsClear(const Texture* texture)
{
    const std::vector<uint32_t> image = ReadImage(texture);
    return CountAlpha(image, 0, 0, kSide, kSide, 1) == 0;
}

// The frame copy the liquid pass refracts: the level's first layers with the
// characters' pictures over them, window sized, the bottom row first.
std::vector<uint32_t> ReadFrameCopy()
{
    const Texture* copy = gShaderPipe->mFrameCopy;
    EXPECT_EQ(copy->mWidth, kWindowWidth);
    EXPECT_EQ(copy->mHeight, kWindowHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(copy->mWidth) * copy->mHeight);
    glBindTexture(GL_TEXTURE_2D, copy->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// Empties a texture by the device's copy of the clear second image.
void Empty(Texture* texture)
{
    gGX.BlitTextureRegion(gPredicatedTiling->mCharacterTarget2, texture, nullptr);
}

// The size of a GL buffer in the current context; -1 when the name is none of its buffers.
GLint BufferBytes(GLenum target, GLuint name)
{
    if (name == 0 || glIsBuffer(name) != GL_TRUE)
    {
        return -1;
    }
    GLint bytes = -1;
    glBindBuffer(target, name);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(target, 0);
    return bytes;
}

void DrainGLErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// The level's character pass, as the frame runs it.
void CharacterPass()
{
    gLevel->RenderCharacterPass(0);
}

// Boots the game, launches the generated level, runs its first frames and
// hands the hero to the body; then quits to the front end, which frees the
// level whole, and shuts down. Every test boots anew in this process, each
// start with a GL context of its own.
void RunInGame(const std::function<void(GO_Character*)>& body)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(1, 1, 0);
    RunGameFrames(40);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    DrainGLErrors();
    body(hero);
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
} // namespace

// The character meshes live for the whole run, their GL buffers in the
// context of the start that made them: a second start in the same process
// draws every character again from buffers of its own context.
TEST(CharacterImageGame, ASecondStartInOneProcessDrawsTheCharactersAgain)
{
    for (int boot = 0; boot < 2; ++boot)
    {
        SCOPED_TRACE(testing::Message() << "start " << boot);
        RunInGame([](GO_Character* mHero) {
            RunGameFrames(GO_Character::kTrailSize + 2);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            ExpectCharacterImage(mHero->mTrailTextures[mHero->mTrailIndex]);
            // Names of another context may name someone else's buffer here:
            // the mesh's buffers must hold exactly its own vertices and indices.
            const SkinnedMesh& mesh = *mHero->mDef->mAnimationSet.mMesh;
            EXPECT_EQ(BufferBytes(GL_ARRAY_BUFFER, mesh.mVertexBuffer),
                      static_cast<GLint>(mesh.mVertexCount * sizeof(SkinnedVertex)));
            EXPECT_EQ(BufferBytes(GL_ELEMENT_ARRAY_BUFFER, mesh.mIndexBuffer),
                      static_cast<GLint>(mesh.mIndices16.size() * sizeof(uint16_t)));
        });
    }
}

TEST(CharacterImageGame, EveryCharacterFillsItsTrailWithAnOutlinedPictureAndWarmFramesAllocateNothing)
{
    RunInGame([](GO_Character* mHero) {
        ASSERT_EQ(mHero->mTrailCount, GO_Character::kTrailSize);
        RunGameFrames(GO_Character::kTrailSize + 2);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the post passes leave no GL error";
        // This frame's picture, and every older one of the ring.
        ExpectCharacterImage(mHero->mTrailTextures[mHero->mTrailIndex]);
        for (int32_t i = 0; i < mHero->mTrailCount; ++i)
        {
            SCOPED_TRACE(testing::Message() << "ring slot " << i);
            ExpectCharacterImage(mHero->mTrailTextures[i]);
        }
        // The post passes draw around the picture, further out than the
        // mesh passes reach: the body's outline shell lies within a texel or
        // two of the body, the outline and the glow reach several texels past
        // it. The body is what the body pass marked in the stencil of the
        // shared depth target, for the last character drawn, the one the
        // picture holds.
        const std::vector<uint8_t> stencil = ReadBodyStencil(gPredicatedTiling->mCharacterDepthTarget);
        const std::vector<uint32_t> finished = ReadImage(gPredicatedTiling->mCharacterTarget);
        constexpr int kShellReach = 3;
        int farFromBody = 0;
        for (int y = 0; y < kSide; ++y)
        {
            for (int x = 0; x < kSide; ++x)
            {
                bool nearBody = false;
                for (int dy = -kShellReach; dy <= kShellReach && !nearBody; ++dy)
                {
                    for (int dx = -kShellReach; dx <= kShellReach && !nearBody; ++dx)
                    {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        nearBody = nx >= 0 && ny >= 0 && nx < kSide && ny < kSide &&
                                   stencil[static_cast<size_t>(ny) * kSide + nx] == kBodyStencil;
                    }
                }
                farFromBody += !nearBody && Alpha(finished, x, y) > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(farFromBody, 50) << "texels drawn more than " << kShellReach << " texels past the body";
        // The passes draw only inside the box the body can cover, and never
        // cut the body: every texel it drew, marked in the stencil, is still
        // opaque in the finished picture (two passes, each turning it over:
        // the same way up).
        int lost = 0;
        int body = 0;
        for (size_t i = 0; i < stencil.size(); ++i)
        {
            if (stencil[i] == kBodyStencil)
            {
                ++body;
                lost += (finished[i] >> 24) < 200 ? 1 : 0;
            }
        }
        EXPECT_GT(body, 300);
        EXPECT_EQ(lost, 0) << "body texels missing from the finished picture";
        // The second image under it is defined: clear.
        EXPECT_TRUE(IsClear(gPredicatedTiling->mCharacterTarget2));

        AllocationWatch watch(true);
        RunGameFrames(60);
        EXPECT_EQ(watch.Count(), 0) << "frames that render the characters allocated" << watch.Sources();
    });
}

TEST(CharacterImageGame, ADeadOrExitedCharacterDrawsNothingAndKeepsItsClipTime)
{
    RunInGame([](GO_Character* mHero) {
        Texture* slot = mHero->mTrailTextures[mHero->mTrailIndex];
        for (const bool dead : {false, true})
        {
            SCOPED_TRACE(dead ? "dead" : "exited");
            Empty(slot);
            ASSERT_TRUE(IsClear(slot));
            const float clipTime = mHero->mAnimTime;
            const float health = mHero->mHealth;
            if (dead)
            {
                mHero->mHealth = 0.0f;
                mHero->DrawCharacter(0, 0, 1.0f);
            }
            else
            {
                mHero->mExitState = 2;
                CharacterPass();
            }
            EXPECT_TRUE(IsClear(slot));
            EXPECT_EQ(mHero->mAnimTime, clipTime);
            mHero->mHealth = health;
            mHero->mExitState = 0;
        }
        // Back in play it draws again and its clip moves on.
        const float clipTime = mHero->mAnimTime;
        CharacterPass();
        ExpectCharacterImage(slot);
        EXPECT_NE(mHero->mAnimTime, clipTime);
    });
}

TEST(CharacterImageGame, AnEmptyTrailSlotStillRendersButCopiesNothing)
{
    RunInGame([](GO_Character* mHero) {
        const int32_t index = mHero->mTrailIndex;
        Texture* slot = mHero->mTrailTextures[index];
        Empty(slot);
        mHero->mTrailTextures[index] = nullptr;
        CharacterPass(); // the hero is the level's only character drawn
        mHero->mTrailTextures[index] = slot;
        EXPECT_TRUE(IsClear(slot));
        ExpectCharacterImage(gPredicatedTiling->mCharacterTarget);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

TEST(CharacterImageGame, TheBasePictureIsTheTypesOwnInTheLevelAndOnTheResultsPage)
{
    RunInGame([](GO_Character*) {
        // The mesh reads its colours by place in the picture, so another
        // type's picture would colour it wrong and none would leave it black.
        for (int32_t type = 0; type < UI::kCharacterPictureCount; ++type)
        {
            SCOPED_TRACE(testing::Message() << "type " << type);
            GO_Character character(type, 5, false);
            ASSERT_EQ(character.mType, type);
            EXPECT_EQ(character.BaseTexture(), gUI->mCharacterPictures[type]);
            gUI->mShowLevelEnd = 1;
            EXPECT_EQ(character.BaseTexture(), gUI->mCharacterPictures[type])
                << "the results page shows the same picture";
            gUI->mShowLevelEnd = 0;
        }
    });
}

TEST(CharacterImageGame, PowerLooksPickTheirTexturesAndBlinkInTheirLastTwoSeconds)
{
    RunInGame([](GO_Character* mHero) {
        ASSERT_NE(gTexInvincibleColor, nullptr);
        ASSERT_NE(gTexRageColor, nullptr);
        ASSERT_NE(gTexFireColor, nullptr);
        struct Case
        {
            const char* name;
            int32_t type;
            float invincible;
            float transit;
            float star;
            float burrow;
            int32_t material;
            bool shown;
            Texture* base;        // null: the base texture stays
            bool starMaterial;
        };
        const Case cases[] = {
            {"invincible and star: invincible wins", 0, 3.0f, 0.0f, 3.0f, 0.0f, 0, true, gTexInvincibleColor, false},
            {"a transit looks invincible", 1, 0.0f, 3.0f, 0.0f, 0.0f, 0, true, gTexInvincibleColor, false},
            {"star with a touched material", 0, 0.0f, 0.0f, 3.0f, 0.0f, 11, false, nullptr, true},
            {"star without one: rage", 0, 0.0f, 0.0f, 3.0f, 0.0f, -1, false, gTexRageColor, false},
            {"the burrowing carrot burns", 3, 0.0f, 0.0f, 0.0f, 3.0f, -1, false, gTexFireColor, false},
            {"no power", 2, 0.0f, 0.0f, 0.0f, 0.0f, 0, false, nullptr, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            GO_Character character(c.type, 5, false);
            character.mInvincibleTimer = c.invincible;
            character.mTransitTimer = c.transit;
            character.mBurrowTimer = c.star;
            character.mCarrotStarTimer = c.burrow;
            character.mTouchedMaterial = c.material;
            const GO_Character::PowerLook look = character.ChoosePowerLook();
            EXPECT_EQ(character.mInvincibleShown, c.shown ? 1.0f : 0.0f);
            EXPECT_EQ(character.mGlowParams.x, c.shown ? 1.0f : 0.0f);
            EXPECT_EQ(look.mReplacesBase, c.base != nullptr);
            EXPECT_EQ(look.mBase, c.base);
            EXPECT_EQ(look.mStarMaterial, c.starMaterial);
            if (c.starMaterial)
            {
                EXPECT_EQ(look.mMaterial, gMaterialTextures[c.material]);
            }
        }

        // Through the production pass: with 1.5 s of invincibility left the look
        // shows in about half of the draws, with 2.5 s in every one.
        gRandomState = 1;
        for (const float left : {1.5f, 2.5f})
        {
            int shown = 0;
            constexpr int kDraws = 200;
            for (int i = 0; i < kDraws; ++i)
            {
                mHero->mInvincibleTimer = left;
                CharacterPass();
                shown += mHero->mInvincibleShown == 1.0f ? 1 : 0;
                EXPECT_EQ(mHero->mGlowParams.x, mHero->mInvincibleShown);
            }
            if (left < 2.0f)
            {
                EXPECT_GT(shown, kDraws * 35 / 100);
                EXPECT_LT(shown, kDraws * 65 / 100);
            }
            else
            {
                EXPECT_EQ(shown, kDraws);
            }
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

TEST(CharacterImageGame, TheOffscreenEyeSitsAtFifteenRenderDistancesNearerWhileTheCherrySwells)
{
    RunInGame([](GO_Character* mHero) {
        Camera* camera = gEditor->mOffscreenCamera;
        ASSERT_NE(camera, nullptr);
        struct Case
        {
            int32_t type;
            float powerRunTime;
            float scale;
            float eyeInDistances;
        };
        const Case cases[] = {
            {2, 0.5f, 1.0f, -12.5f}, // the swell's top, 1.2
            {2, 0.1f, 1.0f, -15.0f / 1.1f},
            {2, 0.0f, 1.0f, -15.0f},
            {0, 0.5f, 1.0f, -15.0f}, // only the cherry swells
            {0, 0.0f, 2.0f, -7.5f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " run " << c.powerRunTime << " scale " << c.scale);
            GO_Character character(c.type, 5, false);
            character.mRenderDistance = 2.0f;
            character.mPowerRunTime = c.powerRunTime;
            character.mPosition = VectorSet(10.0f, 20.0f, 0.0f, 1.0f);
            character.mCentre = VectorSet(10.5f, 22.0f, 0.0f, 1.0f);
            gGX.SetRenderTarget(0, gPredicatedTiling->mCharacterTarget);
            character.DrawCharacter(0, 0, c.scale);
            EXPECT_NEAR(camera->mPosition.z, c.eyeInDistances * 2.0f, 1e-4f);
            // It looks at the body in the character's own frame.
            EXPECT_FLOAT_EQ(camera->mLookAt.x, 0.5f);
            EXPECT_FLOAT_EQ(camera->mLookAt.y, 1.5f);
            EXPECT_FLOAT_EQ(camera->mPosition.x, 0.5f);
        }
        gGX.SetRenderTarget(0, nullptr);
    });
}

TEST(CharacterImageGame, TheShadowDrawsInBothHalvesWithoutAGLError)
{
    RunInGame([](GO_Character* mHero) {
        // The probes' record of a hit straight under the body.
        RayHit ground;
        ground.mHit = true;
        ground.mPoint = VectorSet(mHero->mCentre.x, mHero->mCentre.y - 2.0f, 0.0f, 1.0f);
        ground.mNormal = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        mHero->mProbeHits[0] = ground;
        mHero->mShadowStrength = 1.0f;
        Vector4 start;
        Vector4 end;
        ASSERT_TRUE(mHero->ShadowSegment(&start, &end));
        mHero->DrawShadow(1);
        mHero->DrawShadow(0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

TEST(CharacterImageGame, TheOverlayPassShowsTheHerosPictureWhereItsBodyIs)
{
    RunInGame([](GO_Character* mHero) {
        RunGameFrames(20);
        const Camera* camera = gShaderPipe->GetCamera();
        ASSERT_NE(camera, nullptr);
        const Vector4 screen = camera->WorldToScreen(mHero->mCentre);
        // The level's enemy is on screen too, and every render moves its clip
        // on, so its picture differs between any two renders: it stays out
        // of both, leaving the hero the only difference.
        std::vector<GO_Character*> hidden;
        for (GO_Character* other : gCharacters)
        {
            if (other != nullptr && other != mHero && other->mVisible != 0)
            {
                other->mVisible = 0;
                hidden.push_back(other);
            }
        }
        RenderAndReadWindow();
        const std::vector<uint32_t> with = ReadFrameCopy();
        // The same frame without the hero: gone through the exit, it is neither
        // rendered nor put on screen.
        mHero->mExitState = 2;
        RenderAndReadWindow();
        const std::vector<uint32_t> without = ReadFrameCopy();
        mHero->mExitState = 0;
        for (GO_Character* other : hidden)
        {
            other->mVisible = 1;
        }

        double sumX = 0.0;
        double sumY = 0.0;
        int changed = 0;
        for (int row = 0; row < kWindowHeight; ++row)
        {
            for (int column = 0; column < kWindowWidth; ++column)
            {
                const size_t i = static_cast<size_t>(row) * kWindowWidth + column;
                int difference = 0;
                for (int shift = 0; shift < 24; shift += 8)
                {
                    difference = std::max(difference, std::abs(static_cast<int>((with[i] >> shift) & 0xFF) -
                                                               static_cast<int>((without[i] >> shift) & 0xFF)));
                }
                if (difference > 24)
                {
                    ++changed;
                    sumX += column;
                    sumY += kWindowHeight - 1 - row; // from the top
                }
            }
        }
        const float size = mHero->mScreenSize;
        ASSERT_GT(size, 10.0f);
        EXPECT_GT(changed, static_cast<int>(size * size * 0.02f)) << "the hero's picture differs from the backdrop";
        ASSERT_GT(changed, 0);
        EXPECT_NEAR(sumX / changed, screen.x, size * 0.5f);
        EXPECT_NEAR(sumY / changed, screen.y, size * 0.5f);
    });
}

// Only the overlays put an enemy's picture on screen, as a square of its
// screen size round its centre: an enemy whose square cannot reach the
// window takes its animation step every frame but draws no picture; one
// whose square reaches in from beyond the edge is drawn.
TEST(CharacterImageGame, AnEnemyOutOfViewStepsItsAnimationButDrawsNoPicture)
{
    RunInGame([](GO_Character* mHero) {
        GO_Character* enemy = nullptr;
        for (GO_Character* other : gCharacters)
        {
            enemy = enemy == nullptr && other != nullptr && other->mIsAI != 0 ? other : enemy;
        }
        ASSERT_NE(enemy, nullptr);
        ASSERT_NE(enemy->mBody, nullptr);
        const Camera* camera = gPlayers[0]->mCamera;
        ASSERT_NE(camera, nullptr);
        struct Case
        {
            const char* name;
            float beyond; // how far right of the window's right edge the centre is put, in screen sizes
            bool drawn;
        };
        const Case cases[] = {
            {"far out", 4.0f, false},
            {"its square reaching in", 0.3f, true},
            {"in view", -3.0f, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Where the window's right edge plus so many screen sizes falls
            // on the play plane, at the hero's height.
            const Vector4 at = mHero->mCentre;
            const float pixelsPerUnit =
                camera->WorldToScreen(at + VectorSet(1.0f, 0.0f, 0.0f, 0.0f)).x - camera->WorldToScreen(at).x;
            ASSERT_GT(pixelsPerUnit, 0.0f);
            ASSERT_GT(enemy->mScreenSize, 0.0f);
            const float pixel = static_cast<float>(kWindowWidth) + c.beyond * enemy->mScreenSize;
            const float x = at.x + (pixel - camera->WorldToScreen(at).x) / pixelsPerUnit;
            enemy->PlaceAt(VectorSet(x, at.y + 2.0f, 0.0f, 0.0f), 0.0f);
            Texture* slot = enemy->mTrailTextures[0];
            Empty(slot);
            ASSERT_TRUE(IsClear(slot));
            const float clipTime = enemy->mAnimTime;
            const Vector4 feet = enemy->mFeetPoint;
            RunGameFrames(1);
            EXPECT_NE(enemy->mAnimTime, clipTime) << "the clip moves on";
            EXPECT_NE(feet.x, enemy->mFeetPoint.x) << "the pose follows the body";
            EXPECT_EQ(!IsClear(slot), c.drawn);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
}

// A pass that leaves the texture units clamped changes neither a
// character's picture nor the shaders that draw it: a frame of time 0
// poses it alike, and draws the same picture without building a shader
// (the driver allocates for every shader it builds).
TEST(CharacterImageGame, APassLeavingTheUnitsClampedChangesNeitherThePictureNorItsShaders)
{
    RunInGame([](GO_Character* mHero) {
        RunGameFrames(5);
        RunGameFrames(1, 0);
        const std::vector<uint32_t> before = ReadImage(mHero->mTrailTextures[mHero->mTrailIndex]);
        for (uint32_t unit = 0; unit < static_cast<uint32_t>(kGXTextureUnits); ++unit)
        {
            gGX.SetSamplerState(unit, kSamplerAddressU, 3);
            gGX.SetSamplerState(unit, kSamplerAddressV, 3);
        }
        AllocationWatch watch(true);
        RunGameFrames(1, 0);
        EXPECT_EQ(watch.Count(), 0) << "a frame after a clamping pass built a shader" << watch.Sources();
        const std::vector<uint32_t> after = ReadImage(mHero->mTrailTextures[mHero->mTrailIndex]);
        int differing = 0;
        for (size_t i = 0; i < before.size(); ++i)
        {
            differing += before[i] != after[i] ? 1 : 0;
        }
        EXPECT_GT(CountAlpha(after, 0, 0, kSide, kSide, 250), 300);
        EXPECT_EQ(differing, 0) << "texels of the picture changed";
    });
}
