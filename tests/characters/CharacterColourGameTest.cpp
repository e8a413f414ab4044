// Whole game: a launched level shows its heroes and enemies in their own
// colours. Each character's picture is read back from the window where the
// frame put it, after two seconds of play, and its body must show the hue of
// the body column of the type's own large picture (the colours its mesh
// reads), neither black nor another character's colours.

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/HudPixels.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The body's colour as the game loaded it: the middle of the picture's
// body column (the left half).
uint32_t BodyColour(const Texture* picture)
{
    std::vector<uint32_t> texels(static_cast<size_t>(picture->mWidth) * picture->mHeight);
    glBindTexture(GL_TEXTURE_2D, picture->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels[static_cast<size_t>(picture->mHeight / 2) * picture->mWidth + picture->mWidth / 4];
}

// Whether a pixel shows the body's colour lit or shaded: the same share of
// red, green and blue, at any brightness from deep shade to a bright rim.
bool SameHue(uint32_t pixel, uint32_t body)
{
    int sum = 0;
    int bodySum = 0;
    for (int channel = 0; channel < 3; ++channel)
    {
        sum += PixelChannel(pixel, channel);
        bodySum += PixelChannel(body, channel);
    }
    if (sum < bodySum / 4 || bodySum <= 0)
    {
        return false;
    }
    for (int channel = 0; channel < 3; ++channel)
    {
        const float share = static_cast<float>(PixelChannel(pixel, channel)) / static_cast<float>(sum);
        const float bodyShare = static_cast<float>(PixelChannel(body, channel)) / static_cast<float>(bodySum);
        if (std::fabs(share - bodyShare) >= 0.05f)
        {
            return false;
        }
    }
    return true;
}

bool Black(uint32_t pixel)
{
    return std::max({PixelChannel(pixel, 0), PixelChannel(pixel, 1), PixelChannel(pixel, 2)}) < 24;
}

// The character of the type nearest the hero that the level draws.
const GO_Character* DrawnCharacterOfType(int32_t type, const GO_Character* hero)
{
    const GO_Character* found = nullptr;
    for (int32_t i = 0; i < gCharacterCount && i < kMaxCharacters; ++i)
    {
        const GO_Character* c = gCharacters[i];
        if (c == nullptr || c->mType != type || !(c->mHealth > 0.0f) || (c != hero && c->mVisible == 0))
        {
            continue;
        }
        if (found == nullptr ||
            std::fabs(c->mPosition.x - hero->mPosition.x) < std::fabs(found->mPosition.x - hero->mPosition.x))
        {
            found = c;
        }
    }
    return found;
}

// The pixels of the window square of half side `half` round a point,
// counted by whether they show the body's hue or black.
struct SquareCount
{
    int pixels = 0;
    int ownHue = 0;
    int black = 0;
};

SquareCount CountSquare(const std::vector<uint32_t>& window, float x, float yFromTop, int half, uint32_t body)
{
    SquareCount count;
    for (int dy = -half; dy <= half; ++dy)
    {
        for (int dx = -half; dx <= half; ++dx)
        {
            const uint32_t pixel = ScreenPixel(window, x + static_cast<float>(dx), yFromTop + static_cast<float>(dy));
            ++count.pixels;
            count.ownHue += SameHue(pixel, body) ? 1 : 0;
            count.black += Black(pixel) ? 1 : 0;
        }
    }
    return count;
}

struct ColourCase
{
    const char* name;
    int32_t world;
    int32_t level;
    int32_t heroType;                // player one's hero as the launch gives it
    std::vector<int32_t> shownTypes; // the characters checked: the hero, or the enemies in view
};

// Launches the case's level from the menus, plays it for two seconds and
// reads the frame: each character checked shows its own body colour where
// its picture stands.
void CheckLevelColours(const ColourCase& test)
{
    ASSERT_TRUE(StartLevelFromTheMenus(test.world, test.level));
    RunGameFrames(125); // two seconds of play
    const std::vector<uint32_t> window = RunFrameAndReadWindow();
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    const GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->mType, test.heroType);
    const Camera* camera = gShaderPipe->GetCamera();
    ASSERT_NE(camera, nullptr);

    for (const int32_t type : test.shownTypes)
    {
        SCOPED_TRACE(testing::Message() << "type " << type);
        const GO_Character* character = DrawnCharacterOfType(type, hero);
        ASSERT_NE(character, nullptr) << "the level has one in play";
        const Texture* picture = gUI->mCharacterPictures[type];
        ASSERT_NE(picture, nullptr);
        const uint32_t body = BodyColour(picture);
        const Vector4 centre = camera->WorldToScreen(character->mCentre);
        ASSERT_GT(centre.w, 0.0f);
        ASSERT_TRUE(centre.x >= 0.0f && centre.x < kWindowWidth && centre.y >= 0.0f && centre.y < kWindowHeight)
            << "in view at " << centre.x << ", " << centre.y;
        // The inner part of the picture's square, where the body stands.
        const float size = character->mScreenSize;
        ASSERT_GT(size, 20.0f);
        const SquareCount count = CountSquare(window, centre.x, centre.y, static_cast<int>(size * 0.1f), body);
        EXPECT_GT(count.ownHue, count.pixels / 5)
            << "body " << PixelChannel(body, 0) << ", " << PixelChannel(body, 1) << ", " << PixelChannel(body, 2)
            << ": " << count.ownHue << " of " << count.pixels << " pixels in its hue, " << count.black << " black";
        EXPECT_LT(count.black, count.ownHue) << "the body is not a black silhouette";
    }
}
} // namespace

// The heroes of three worlds, and the enemies of the two enemy levels, each
// in play as the level menu launches it.
TEST(CharacterColourGame, EveryCharacterInPlayShowsItsOwnColoursNotBlack)
{
    const std::vector<ColourCase> cases = {
        {"coconut", 9, 1, 0, {0}},
        {"kiwi", 6, 1, 1, {1}},
        {"cherry", 1, 1, 2, {2}},
        {"steak", 4, 2, 2, {10}},
        {"ham shank and meatball", 4, 6, 2, {9, 8}},
    };
    for (const ColourCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        ScopedUserRoot user;
        BootToFrontEnd();
        CheckLevelColours(test);
        gStateManager->RequestState(kStateFrontEnd);
        RunGameFrames(1);
        GameShutdown();
    }
}
