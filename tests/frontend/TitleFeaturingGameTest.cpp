// The title logo, the Featuring panel and the menu enemies as a player sees
// them in the running game, read back from the window: on the first screen
// the enemies stand where the scene's camera puts them, each showing its own
// picture, and while two pages pass they are drawn once, fading; the title
// pass frames the view with the morph world's scenery turned over across
// its middle, low on the first screen and taller on the lists; on the
// Adventure's world list with "Stage 3" selected the panel shows that
// world's heroes at their places, and the logo floats above the pages in its
// own colour.

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/input/InputSource.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "render/Camera.h"
#include "render/Texture.h"

#include "support/BootedGame.h"
#include "support/DrawCapture.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/PagesCapture.h"
#include "MenuPages.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using menu_pages::kWorldList;

int Channel(uint32_t pixel, int channel)
{
    return static_cast<int>((pixel >> (8 * channel)) & 0xFFu);
}

// The window pixel at (x, y) from the top left.
uint32_t PixelOfWindow(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
{
    return pixels[static_cast<size_t>(kWindowHeight - 1 - y) * kWindowWidth + x];
}

bool Near(uint32_t pixel, int r, int g, int b, int tolerance)
{
    return std::abs(Channel(pixel, 0) - r) <= tolerance && std::abs(Channel(pixel, 1) - g) <= tolerance &&
           std::abs(Channel(pixel, 2) - b) <= tolerance;
}

// The RGBA8 texels of a texture, row 0 first (v 0).
std::vector<uint32_t> Texels(const Texture& texture)
{
    std::vector<uint32_t> texels(static_cast<size_t>(texture.mWidth) * texture.mHeight);
    glBindTexture(GL_TEXTURE_2D, texture.mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// An enemy of the menu scene, where the front-end camera shows it.
struct ShownEnemy
{
    GO_Character* character = nullptr;
    Vector4 screen = {};
    float size = 0.0f;
};

// Every enemy of the scene where the camera projects it, in view or not.
std::vector<ShownEnemy> EnemiesBeforeTheCamera(const Camera& camera)
{
    std::vector<ShownEnemy> shown;
    for (int32_t type = 6; type <= 12; ++type)
    {
        GO_Character* c = gUI->mMenuCharacters[type];
        if (c == nullptr)
        {
            continue;
        }
        const Vector4 at = camera.WorldToScreen(VectorSet(c->mPosition.x, c->mPosition.y, c->mPosition.z, 1.0f));
        const float size = 9000.0f / std::clamp(c->mPosition.z - camera.mPosition.z, 1.0f, 1000.0f);
        shown.push_back({c, at, size});
    }
    return shown;
}

std::vector<ShownEnemy> EnemiesInTheWindow()
{
    std::vector<ShownEnemy> shown = EnemiesBeforeTheCamera(*gUI->mCamera);
    std::erase_if(shown, [](const ShownEnemy& e) {
        return !(e.screen.x - e.size * 0.5f > 0.0f && e.screen.x + e.size * 0.5f < kWindowWidth &&
                 e.screen.y - e.size > 0.0f && e.screen.y + e.size * 0.25f < kWindowHeight);
    });
    return shown;
}

// The upright figures drawn where an enemy's feet put them.
std::vector<ScreenRectRecord> FiguresOf(const DrawnPass& drawn, const ShownEnemy& enemy, float foot)
{
    std::vector<ScreenRectRecord> figures;
    for (const ScreenRectRecord& q : drawn.quads)
    {
        const bool upright = q.texture == nullptr && q.va == 0.0f && q.vb == 1.0f;
        if (upright && std::fabs(q.x - (enemy.screen.x - enemy.size * 0.5f)) < 0.01f &&
            std::fabs(q.y - (enemy.screen.y - (1.0f - foot) * enemy.size)) < 0.01f)
        {
            figures.push_back(q);
        }
    }
    return figures;
}

// What the title pass drew: the share of its changed pixels whose mirror
// across the best vertical axis near the window's middle changed too, and
// the highest row it changed (from the top).
struct TitlePass
{
    double mirrored = 0.0;
    int32_t axis = 0;
    int32_t highest = -1;
    int64_t changed = 0;
};

TitlePass ReadTitlePass(const PagesPicture& picture)
{
    TitlePass pass;
    const int32_t w = picture.width;
    const int32_t h = picture.height;
    std::vector<uint8_t> changed(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            const bool c = picture.Changed(x, y);
            changed[static_cast<size_t>(y) * w + x] = c ? 1 : 0;
            pass.changed += c ? 1 : 0;
            pass.highest = c && pass.highest < 0 ? y : pass.highest;
        }
    }
    for (int32_t axis = w * 2 / 5; axis <= w * 3 / 5; axis += 2)
    {
        int64_t both = 0;
        int64_t counted = 0;
        for (int32_t y = 0; y < h; y += 2)
        {
            for (int32_t x = 0; x < w; x += 2)
            {
                const int32_t m = 2 * axis - x;
                if (m < 0 || m >= w || changed[static_cast<size_t>(y) * w + x] == 0)
                {
                    continue;
                }
                ++counted;
                both += changed[static_cast<size_t>(y) * w + m];
            }
        }
        const double share = counted > 0 ? static_cast<double>(both) / counted : 0.0;
        if (share > pass.mirrored)
        {
            pass.mirrored = share;
            pass.axis = axis;
        }
    }
    return pass;
}

void SelectSlot(TestInputSource& keys, int32_t slot)
{
    for (int32_t step = 0; step < 20 && gUI->mCurrentPage->mSelectedSlot != slot; ++step)
    {
        PressInMenus(keys, gUI->mCurrentPage->mSelectedSlot < slot ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
    }
    ASSERT_EQ(gUI->mCurrentPage->mSelectedSlot, slot);
}
} // namespace

TEST(TitleFeaturingGame, TheEnemiesStandInTheSceneAndAreDrawnOnceWhileThePagesPass)
{
    BootedGame game;
    RunUntil(240, [] { return gUI->mBackdropPulse <= 0.0f; });
    // The walkers come in from beside the view.
    RunGameFrames(60);
    ASSERT_LE(RunUntil(3000, [] { return !EnemiesInTheWindow().empty(); }), 3000) << "no enemy walked into view";

    // The first screen: every enemy figure lies where the camera projects
    // its feet, at 9000 / distance pixels, over its own picture.
    std::vector<uint32_t> root;
    const DrawnPass drawn = CaptureDrawing([&] { root = RunFrameAndReadWindow(); });
    const std::vector<ShownEnemy> inView = EnemiesInTheWindow();
    ASSERT_FALSE(inView.empty());
    const float feet[7] = {0.1f, 0.1f, 0.1f, 0.1f, 0.08f, 0.09f, 0.22f};
    for (const ShownEnemy& enemy : inView)
    {
        const std::vector<ScreenRectRecord> figures = FiguresOf(drawn, enemy, feet[enemy.character->mType - 6]);
        ASSERT_EQ(figures.size(), 1u) << "enemy type " << enemy.character->mType;
        EXPECT_NEAR(figures[0].width, enemy.size, 0.01f);
        EXPECT_NEAR(figures[0].height, enemy.size, 0.01f);
    }
    // The nearest enemy in view is drawn over the others: its picture's solid
    // texels show in the window where its figure puts them.
    const ShownEnemy* nearest = &inView[0];
    for (const ShownEnemy& enemy : inView)
    {
        nearest = enemy.character->mPosition.z < nearest->character->mPosition.z ? &enemy : nearest;
    }
    const Texture& picture = *nearest->character->mTrailTextures[0];
    const std::vector<uint32_t> texels = Texels(picture);
    const float f = feet[nearest->character->mType - 6];
    const float left = nearest->screen.x - nearest->size * 0.5f;
    const float top = nearest->screen.y - (1.0f - f) * nearest->size;
    int32_t solid = 0;
    int32_t matching = 0;
    int32_t lowest = 0; // the lowest row of the figure that shows the body
    for (int32_t row = 0; row < static_cast<int32_t>(nearest->size); row += 2)
    {
        for (int32_t column = 0; column < static_cast<int32_t>(nearest->size); column += 2)
        {
            const float u = (column + 0.5f) / nearest->size;
            const float v = (row + 0.5f) / nearest->size;
            const uint32_t texel = texels[static_cast<size_t>(v * picture.mHeight) * picture.mWidth +
                                          static_cast<size_t>(u * picture.mWidth)];
            if (Channel(texel, 3) < 255)
            {
                continue;
            }
            ++solid;
            lowest = std::max(lowest, row);
            const uint32_t pixel =
                PixelOfWindow(root, static_cast<int32_t>(left) + column, static_cast<int32_t>(top) + row);
            matching += Near(pixel, Channel(texel, 0), Channel(texel, 1), Channel(texel, 2), 40) ? 1 : 0;
        }
    }
    EXPECT_GT(solid, 20) << "the picture holds the enemy";
    EXPECT_GT(matching, solid * 7 / 10) << matching << " of " << solid << " solid texels show";
    // Upright: the body reaches down to its feet, the picture's foot share
    // above the figure's lower edge, not up at its top.
    EXPECT_GT(static_cast<float>(lowest), (1.0f - f) * nearest->size - 0.1f * nearest->size)
        << "the body's lowest row " << lowest << " of " << nearest->size;

    // Into "1 UP": while the two pages pass, both are drawn and the enemies
    // once, fading as the new page comes in.
    HoldKeys(game.keys, {SDL_SCANCODE_SPACE}, 1);
    ASSERT_LE(RunUntil(60, [] { return gUI->mPreviousPage != nullptr && gUI->mTransitionProgress > 0.2f; }), 60);
    const DrawnPass passing = CaptureDrawing([] { RunGameFrames(1); });
    ASSERT_NE(gUI->mPreviousPage, nullptr) << "still between the pages";
    const float t = gUI->mTransitionProgress;
    // Every enemy the pass draws (those before the camera whose pictures
    // are made), in view or not, is drawn once, as the new page's camera
    // sees it (each page is drawn looking straight at its own centre), and
    // never again where the page being left would put it.
    auto seenFrom = [](const UIPage& page) {
        Camera seen = *gUI->mCamera;
        seen.mLookAt = page.mViewCentre;
        seen.mPosition = seen.mLookAt + VectorSet(seen.mOffset.x, 0.0f, seen.mOffset.z, seen.mOffset.w);
        seen.BuildMatrices();
        return EnemiesBeforeTheCamera(seen);
    };
    const std::vector<ShownEnemy> fromNew = seenFrom(*gUI->mCurrentPage);
    const std::vector<ShownEnemy> fromLeft = seenFrom(*gUI->mPreviousPage);
    ASSERT_EQ(fromNew.size(), fromLeft.size());
    int32_t drawnEnemies = 0;
    for (size_t k = 0; k < fromNew.size(); ++k)
    {
        const ShownEnemy& enemy = fromNew[k];
        const float foot = feet[enemy.character->mType - 6];
        const std::vector<ScreenRectRecord> figures = FiguresOf(passing, enemy, foot);
        EXPECT_LE(figures.size(), 1u) << "enemy type " << enemy.character->mType;
        drawnEnemies += figures.empty() ? 0 : 1;
        for (const ScreenRectRecord& figure : figures)
        {
            EXPECT_NEAR(figure.colour.w, (1.0f - t) * (1.0f - t), 1e-4f) << "enemy type " << enemy.character->mType;
        }
        EXPECT_TRUE(FiguresOf(passing, fromLeft[k], foot).empty())
            << "enemy type " << enemy.character->mType << " drawn again with the page being left";
    }
    EXPECT_GT(drawnEnemies, 0);
}

TEST(TitleFeaturingGame, TheTitleSceneryFramesTheViewAndAWorldListShowsItsHeroesUnderTheLogo)
{
    BootedGame game;
    RunUntil(240, [] { return gUI->mBackdropPulse <= 0.0f; });
    // The title pass on the first screen: the morph world's scenery as it
    // stands and turned over, low and deep.
    TitlePass first;
    {
        PagesCapture title("UIScene::RenderTitleLogo", "UI::RenderPages");
        RunGameFrames(1);
        ASSERT_TRUE(title.Last().Complete());
        first = ReadTitlePass(title.Last());
    }
    EXPECT_GT(first.changed, kWindowWidth * kWindowHeight / 20) << "the scenery shows";
    EXPECT_GT(first.mirrored, 0.85) << "each side as the other, about column " << first.axis;
    EXPECT_NEAR(first.axis, kWindowWidth / 2, 8) << "turned over across the middle of the view";

    // 1 UP, the Adventure, and "Stage 3" selected on its world list.
    PressInMenus(game.keys, SDL_SCANCODE_SPACE);
    PressInMenus(game.keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPageIndex, kWorldList);
    SelectSlot(game.keys, 2);
    RunGameFrames(30);
    const std::vector<std::string> texts = TextsDrawnLastFrame();
    ASSERT_NE(std::find(texts.begin(), texts.end(), "Rescue Carrot"), texts.end()) << "Stage 3 is selected";
    std::vector<uint32_t> worlds;
    const DrawnPass list = CaptureDrawing([&] { worlds = RunFrameAndReadWindow(); });
    TitlePass lists;
    {
        PagesCapture title("UIScene::RenderTitleLogo", "UI::RenderPages");
        RunGameFrames(1);
        ASSERT_TRUE(title.Last().Complete());
        lists = ReadTitlePass(title.Last());
    }
    // On the lists the scenery stands taller and nearer: it reaches higher
    // up the window than on the first screen.
    EXPECT_GT(lists.mirrored, 0.7) << "about column " << lists.axis;
    EXPECT_NEAR(lists.axis, kWindowWidth / 2, 8);
    EXPECT_LT(lists.highest, first.highest - 20) << "taller on the lists";

    // The kiwi and the cherry, in the first two places of the two-hero row
    // at rest (the panel fully in): their discs' middles in their colours.
    const struct
    {
        int32_t hero;
        float x;
        int r, g, b;
    } heroes[] = {{1, 67.84f - 35.0f, 80, 150, 40}, {2, 67.84f + 85.0f, 170, 30, 60}};
    for (const auto& hero : heroes)
    {
        const std::vector<ScreenRectRecord> drawnHero = list.With(gUI->mFeaturingTextures[hero.hero]);
        ASSERT_EQ(drawnHero.size(), 1u) << "hero " << hero.hero;
        EXPECT_NEAR(drawnHero[0].x, hero.x, 1e-3f);
        EXPECT_NEAR(drawnHero[0].y, 410.0f, 1e-3f);
        EXPECT_EQ(drawnHero[0].width, 202.5f);
        const int32_t middleX = static_cast<int32_t>(hero.x + 101.25f);
        EXPECT_TRUE(Near(PixelOfWindow(worlds, middleX, 511), hero.r, hero.g, hero.b, 12))
            << "hero " << hero.hero << " shows at its place";
    }
    EXPECT_TRUE(list.With(gUI->mFeaturingTextures[0]).empty());
    EXPECT_TRUE(list.With(gUI->mFeaturingTextures[3]).empty());

    // The logo: one world rectangle before the camera, 38 x 19 units, its
    // yellow showing where the camera projects its middle, above the pages'
    // buttons.
    const ScreenQuadRecord* logo = nullptr;
    for (const ScreenQuadRecord& shape : list.shapes)
    {
        logo = shape.world && shape.texture == gUI->mScene.mLogoTexture ? &shape : logo;
    }
    ASSERT_NE(logo, nullptr);
    EXPECT_NEAR(logo->corners[1].x - logo->corners[0].x, 38.0f, 1e-3f);
    EXPECT_NEAR(logo->corners[0].y - logo->corners[3].y, 19.0f, 1e-3f);
    const Vector4 middle = gUI->mCamera->WorldToScreen(
        VectorSet((logo->corners[0].x + logo->corners[1].x) * 0.5f, (logo->corners[0].y + logo->corners[3].y) * 0.5f,
                  logo->corners[0].z, 1.0f));
    ASSERT_GT(middle.x, 0.0f);
    const uint32_t logoPixel = PixelOfWindow(worlds, static_cast<int32_t>(middle.x), static_cast<int32_t>(middle.y));
    EXPECT_GT(Channel(logoPixel, 0), 150);
    EXPECT_GT(Channel(logoPixel, 1), 120);
    EXPECT_LT(Channel(logoPixel, 2), 90);
    const Vector4 button = gUI->mCamera->WorldToScreen(gUI->mCurrentPage->mSelectedButton->mPosition);
    EXPECT_LT(middle.y, button.y - 100.0f) << "the logo floats above the pages";
}
