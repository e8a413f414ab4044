// Whole game: the characters of a generated level render their own pictures
// off screen, outlined and glowing, into their trail rings, with the power
// looks, the off-screen camera's distance and the ground shadow; the overlay
// pass puts the hero's picture on screen where its body is; warm frames
// allocate nothing.

#include "characters/GO_Character.h"
#include "core/draw/PixelRows.h"
#include "core/game/Game.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "editor/MeshTextureTables.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/PredicatedTiling.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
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

bool IsClear(const Texture* texture)
{
    const std::vector<uint32_t> image = ReadImage(texture);
    return CountAlpha(image, 0, 0, kSide, kSide, 1) == 0;
}

void DrainGLErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

class CharacterImageGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BootToFrontEnd();
        LaunchStoryLevel(1, 1, 0);
        ASSERT_NE(gLevel, nullptr);
        RunGameFrames(40);
        ASSERT_NE(gPlayers[0], nullptr);
        mHero = gPlayers[0]->mCharacter;
        ASSERT_NE(mHero, nullptr);
        for (GO_Character* character : gCharacters)
        {
            if (character != nullptr && character->mIsAI != 0)
            {
                mEnemy = character;
            }
        }
        ASSERT_NE(mEnemy, nullptr);
        DrainGLErrors();
    }
    void TearDown() override { GameShutdown(); }

    // The level's character pass, as the frame runs it.
    void CharacterPass() { gLevel->RenderCharacterPass(0); }

    ScopedUserRoot mUser;
    GO_Character* mHero = nullptr;
    GO_Character* mEnemy = nullptr;
};
} // namespace

TEST_F(CharacterImageGame, EveryCharacterFillsItsTrailWithAnOutlinedPictureAndWarmFramesAllocateNothing)
{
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
    // The enemy draws into its one image.
    ExpectCharacterImage(mEnemy->mTrailTextures[0]);

    // The outline pass draws around the picture: the finished image covers
    // more than the mesh alone, which the character target held before the
    // post passes (the second copy, W1).
    const std::vector<uint32_t> mesh = ReadImage(gPredicatedTiling->mSmallTargets[0]);
    const std::vector<uint32_t> finished = ReadImage(gPredicatedTiling->mCharacterTarget);
    EXPECT_GT(CountAlpha(finished, 0, 0, kSide, kSide, 128), CountAlpha(mesh, 0, 0, kSide, kSide, 128) + 50);
    // The second image under it is defined: clear.
    EXPECT_TRUE(IsClear(gPredicatedTiling->mCharacterTarget2));

    const int64_t before = AllocationCount();
    RunGameFrames(60);
    EXPECT_EQ(AllocationCount() - before, 0) << "frames that render the characters allocated";
}

TEST_F(CharacterImageGame, ADeadOrExitedCharacterDrawsNothingAndKeepsItsClipTime)
{
    Texture* slot = mHero->mTrailTextures[mHero->mTrailIndex];
    for (const bool dead : {false, true})
    {
        SCOPED_TRACE(dead ? "dead" : "exited");
        ClearTextureRect(slot, kSide, kSide);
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
}

TEST_F(CharacterImageGame, AnEmptyTrailSlotStillRendersButCopiesNothing)
{
    const int32_t index = mHero->mTrailIndex;
    Texture* slot = mHero->mTrailTextures[index];
    ClearTextureRect(slot, kSide, kSide);
    mHero->mTrailTextures[index] = nullptr;
    mEnemy->mVisible = 0; // the hero's picture is the last in the target
    CharacterPass();
    mHero->mTrailTextures[index] = slot;
    mEnemy->mVisible = 1;
    EXPECT_TRUE(IsClear(slot));
    ExpectCharacterImage(gPredicatedTiling->mCharacterTarget);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CharacterImageGame, PowerLooksPickTheirTexturesAndBlinkInTheirLastTwoSeconds)
{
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
        character.mStarPowerTimer = c.star;
        character.mBurrowTimer = c.burrow;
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
}

TEST_F(CharacterImageGame, TheOffscreenEyeSitsAtFifteenRenderDistancesNearerWhileTheCherrySwells)
{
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
}

TEST_F(CharacterImageGame, TheShadowStretchesFromTheCentreProbesHitAndShortensOverUnevenGround)
{
    RunGameFrames(60);
    GO_Character& hero = *mHero;
    ASSERT_TRUE(hero.mProbeHits[0].mHit) << "the hero stands on the ground";
    ASSERT_GT(hero.mShadowStrength, 0.0f);
    const RayHit centre = hero.mProbeHits[0];
    const float facing = hero.GetDirection().x;
    const float width = (1.5f * hero.mSize + 0.5f * hero.mHeight) * hero.mShadowStrength;
    Vector4 start;
    Vector4 end;

    // None at strength 0 or while swimming.
    for (const bool swimming : {false, true})
    {
        const float strength = hero.mShadowStrength;
        if (swimming)
        {
            hero.mSwimState = 1;
        }
        else
        {
            hero.mShadowStrength = 0.0f;
        }
        EXPECT_FALSE(hero.ShadowSegment(&start, &end));
        hero.mSwimState = 0;
        hero.mShadowStrength = strength;
    }

    // The side probes both miss: the full sprite from the centre hit, along its normal.
    const bool sides[2] = {hero.mProbeHits[1].mHit, hero.mProbeHits[2].mHit};
    hero.mProbeHits[1].mHit = false;
    hero.mProbeHits[2].mHit = false;
    ASSERT_TRUE(hero.ShadowSegment(&start, &end));
    EXPECT_NEAR(start.x, centre.mPoint.x + 0.1f * facing - std::fabs(hero.mVelocity.x) * facing * 0.02f, 1e-4f);
    EXPECT_NEAR(start.y, centre.mPoint.y + 0.4f, 1e-4f);
    EXPECT_NEAR(end.x - start.x, centre.mNormal.x * width, 1e-4f);
    EXPECT_NEAR(end.y - start.y, centre.mNormal.y * width, 1e-4f);

    // A side probe hit: the two casts down beside the centre decide. On the
    // flat ground under the hero they meet the centre hit's height...
    hero.mProbeHits[1].mHit = true;
    ASSERT_TRUE(hero.ShadowSegment(&start, &end));
    EXPECT_NEAR(std::hypot(end.x - start.x, end.y - start.y), width, 0.02f);
    // ... and with the centre hit 0.6 below them the sprite is 0.3 shorter.
    hero.mProbeHits[0].mPoint.y -= 0.6f;
    ASSERT_TRUE(hero.ShadowSegment(&start, &end));
    EXPECT_NEAR(std::hypot(end.x - start.x, end.y - start.y), width * 0.7f, 0.02f);
    // When a cast finds no ground within 8 units, half the length.
    hero.mProbeHits[0] = centre;
    const Vector4 body = hero.mCentre;
    hero.mCentre.y += 40.0f;
    ASSERT_TRUE(hero.ShadowSegment(&start, &end));
    EXPECT_NEAR(std::hypot(end.x - start.x, end.y - start.y), width * 0.5f, 1e-3f);
    hero.mCentre = body;
    hero.mProbeHits[1].mHit = sides[0];
    hero.mProbeHits[2].mHit = sides[1];

    // Drawn in both halves without a GL error.
    hero.DrawShadow(1);
    hero.DrawShadow(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CharacterImageGame, TheOverlayPassShowsTheHerosPictureWhereItsBodyIs)
{
    RunGameFrames(20);
    const Camera* camera = gShaderPipe->GetCamera();
    ASSERT_NE(camera, nullptr);
    const Vector4 screen = camera->WorldToScreen(mHero->mCentre);
    const std::vector<uint32_t> with = RenderAndReadWindow();
    // The same frame without the hero: gone through the exit, it is neither
    // rendered nor put on screen.
    mHero->mExitState = 2;
    const std::vector<uint32_t> without = RenderAndReadWindow();
    mHero->mExitState = 0;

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
    EXPECT_GT(changed, static_cast<int>(size * size * 0.05f)) << "the hero's picture differs from the backdrop";
    ASSERT_GT(changed, 0);
    EXPECT_NEAR(sumX / changed, screen.x, size * 0.5f);
    EXPECT_NEAR(sumY / changed, screen.y, size * 0.5f);
}
