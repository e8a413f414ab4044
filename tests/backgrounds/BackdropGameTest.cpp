// The whole game draws a running level's world behind it: the plate where
// nothing else draws, the scenery where it projects, and the scenery moves
// from frame to frame.

#include "StoryLevelLayout.h"

#include "backgrounds/World.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/Texture.h"

#include "support/AllocationCount.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
struct Rgb
{
    int r, g, b;
};

Rgb Unpack(uint32_t pixel)
{
    return {static_cast<int>(pixel & 0xFF), static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>((pixel >> 16) & 0xFF)};
}

int Distance(const Rgb& a, const Rgb& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The plate picture's rows as the game loaded them, tinted as the plate is drawn.
std::vector<Rgb> PlateRows(const World& world)
{
    const Texture* plate = world.mBackdrop;
    std::vector<uint32_t> texels(static_cast<size_t>(plate->mWidth) * plate->mHeight);
    glBindTexture(GL_TEXTURE_2D, plate->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const float k = std::clamp((world.mFogColor.w - 0.3f) * 0.8f, 0.0f, 1.0f);
    std::vector<Rgb> rows;
    for (int y = 0; y < plate->mHeight; ++y)
    {
        const Rgb t = Unpack(texels[static_cast<size_t>(y) * plate->mWidth]);
        rows.push_back({static_cast<int>(t.r * (1.0f - k) + 0.5f), static_cast<int>(t.g * (1.0f - k) + 0.5f),
                        static_cast<int>(t.b * (1.0f - 0.6f * k) + 0.5f)});
    }
    return rows;
}

// The camera the backdrop is drawn through: the players' camera without its raise.
Camera BackdropCamera()
{
    Camera camera = *gPlayers[0]->mCamera;
    camera.mOffset.y = 0.0f;
    camera.Update(0.0f, 2, 0);
    return camera;
}

// The window rectangle (left, bottom row, right, top row) an object's
// corners project to, cut to the window; false when its centre lies outside
// the window or behind the camera.
bool ProjectedBox(const Camera& camera, const BackgroundObject& object, int box[4])
{
    box[0] = kWindowWidth;
    box[1] = kWindowHeight;
    box[2] = -1;
    box[3] = -1;
    for (const Vector4& corner : object.mCorners)
    {
        const Vector4 s = camera.WorldToScreen(VectorSet(corner.x, corner.y, corner.z, 1.0f));
        if (!(s.w > 0.0f))
        {
            return false;
        }
        const int column = static_cast<int>(std::floor(s.x));
        const int row = kWindowHeight - 1 - static_cast<int>(std::floor(s.y));
        box[0] = std::min(box[0], column);
        box[2] = std::max(box[2], column);
        box[1] = std::min(box[1], row);
        box[3] = std::max(box[3], row);
    }
    box[0] = std::max(box[0], 0);
    box[1] = std::max(box[1], 0);
    box[2] = std::min(box[2], kWindowWidth - 1);
    box[3] = std::min(box[3], kWindowHeight - 1);
    const Vector4 centre = camera.WorldToScreen(VectorSet(object.mPosition.x, object.mPosition.y, object.mPosition.z, 1.0f));
    return centre.w > 0.0f && centre.x >= 0.0f && centre.x < kWindowWidth && centre.y >= 0.0f &&
           centre.y < kWindowHeight;
}

// The texel at the centre of a layer picture.
std::array<int, 4> CentreTexel(const Texture* texture)
{
    std::vector<uint32_t> texels(static_cast<size_t>(texture->mWidth) * texture->mHeight);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const uint32_t t = texels[static_cast<size_t>(texture->mHeight / 2) * texture->mWidth + texture->mWidth / 2];
    return {static_cast<int>(t & 0xFF), static_cast<int>((t >> 8) & 0xFF), static_cast<int>((t >> 16) & 0xFF),
            static_cast<int>(t >> 24)};
}

// A scenery object that shows its picture still and flat: no strip, turn,
// pulse, blink, frames, scroll or parent.
bool Plain(const BackgroundObject& o)
{
    return o.mBendSegments <= 0.0f && o.mRotSpeed == 0.0f && o.mAlphaOff == 0.0f && o.mBlinkSpeed == 0.0f &&
           o.mFrames <= 0.001f && o.mUVSpeed == 0.0f && o.mParent == nullptr && o.mLightness == 0.0f &&
           o.mRotation.z == 0.0f && o.mRotation.x == 0.0f;
}
} // namespace

TEST(BackdropGame, ALevelShowsItsWorldBehindIt)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        BootToFrontEnd();
        using namespace StoryLevelLayout;
        // The level page's world is the backdrop the front end shows.
        gUI->mWorldId = kBackdropLevelWorld;
        gCurrentWorld = gUI->mWorlds[kBackdropLevelWorld];
        LaunchStoryLevel(kBackdropLevelWorld, kBackdropLevelIndex, 0);
        World* world = gCurrentWorld;
        ASSERT_NE(world, nullptr);
        ASSERT_LT(world->mTheme, 12);
        EXPECT_EQ(world->mTexturesLoaded, 1) << "the game state keeps the world's pictures loaded";
        EXPECT_EQ(gLoadedBackgroundWorld, world->mWorldIndex);
        ASSERT_NE(world->mBackdrop, nullptr);
        EXPECT_EQ(world->mFogColor.w, kBackdropFog[3]) << "the level's fog colours its world";

        const std::vector<uint32_t> first = RunFrameAndReadWindow();
        const size_t clear = static_cast<size_t>(std::count(first.begin(), first.end(), kPlayingClearRed));
        EXPECT_EQ(clear, 0u) << "the plate covers the window";

        // Where no scenery projects, the window shows the plate's row there
        // (unless the level itself draws on it).
        const Camera camera = BackdropCamera();
        std::vector<std::array<int, 4>> boxes;
        for (BackgroundObject* object : world->mDrawList)
        {
            int box[4];
            if (object != nullptr && ProjectedBox(camera, *object, box))
            {
                boxes.push_back({box[0], box[1], box[2], box[3]});
            }
        }
        ASSERT_FALSE(boxes.empty()) << "the scenery lies in view";
        const std::vector<Rgb> plate = PlateRows(*world);
        const float plateHeight = world->mTheme == 0 ? 900.0f : static_cast<float>(kWindowHeight);
        int sampled = 0;
        int plateShown = 0;
        for (int row = 4; row < kWindowHeight; row += 37)
        {
            for (int x = 4; x < kWindowWidth; x += 53)
            {
                const bool covered = std::any_of(boxes.begin(), boxes.end(), [&](const std::array<int, 4>& b) {
                    return x >= b[0] - 2 && x <= b[2] + 2 && row >= b[1] - 2 && row <= b[3] + 2;
                });
                if (covered)
                {
                    continue;
                }
                const int fromTop = kWindowHeight - 1 - row;
                const int plateRow = std::min(static_cast<int>((fromTop + 0.5f) / plateHeight * plate.size()),
                                              static_cast<int>(plate.size()) - 1);
                ++sampled;
                if (Distance(Unpack(first[static_cast<size_t>(row) * kWindowWidth + x]), plate[plateRow]) <= 6)
                {
                    ++plateShown;
                }
            }
        }
        ASSERT_GT(sampled, 20);
        EXPECT_GT(plateShown * 2, sampled) << plateShown << " of " << sampled << " uncovered samples show the plate";

        // A plain object's centre shows its picture in the fog colour, blended over the plate.
        int plainSeen = 0;
        int plainMatched = 0;
        for (BackgroundObject* object : world->mDrawList)
        {
            int box[4];
            if (object == nullptr || !Plain(*object) || !ProjectedBox(camera, *object, box))
            {
                continue;
            }
            const Texture* picture = world->LayerTexture(object->mTextureIndex);
            ASSERT_NE(picture, nullptr);
            const std::array<int, 4> t = CentreTexel(picture);
            const WindowPixel centre = PixelAt(first, camera, object->mPosition.x, object->mPosition.y,
                                               object->mPosition.z);
            if (!centre.inside)
            {
                continue;
            }
            const Vector4 fog = world->mFogColor;
            const float a = std::clamp(fog.w, 0.0f, 1.0f) * static_cast<float>(t[3]) / 255.0f;
            const int fromTop = static_cast<int>(camera.WorldToScreen(object->mPosition).y);
            const Rgb under = plate[std::min(static_cast<int>((fromTop + 0.5f) / plateHeight * plate.size()),
                                             static_cast<int>(plate.size()) - 1)];
            auto mix = [&](int texel, float tint, int below) {
                return static_cast<int>(std::min(255.0f, texel * tint) * a + static_cast<float>(below) * (1.0f - a) + 0.5f);
            };
            const Rgb expected = {mix(t[0], fog.x, under.r), mix(t[1], fog.y, under.g), mix(t[2], fog.z, under.b)};
            ++plainSeen;
            if (Distance(Unpack(centre.value), expected) <= 8)
            {
                ++plainMatched;
            }
        }
        ASSERT_GT(plainSeen, 0);
        EXPECT_GT(plainMatched, 0) << "of " << plainSeen << " plain objects in view";

        // A turning object turns from frame to frame, and the window shows it.
        BackgroundObject* spinner = nullptr;
        int spinBox[4] = {};
        for (BackgroundObject* object : world->mDrawList)
        {
            if (object != nullptr && object->mRotSpeed != 0.0f && object->mBendSegments <= 0.0f &&
                ProjectedBox(camera, *object, spinBox))
            {
                spinner = object;
                break;
            }
        }
        ASSERT_NE(spinner, nullptr) << "the generated scenery holds a turning object in view";
        const float angle = spinner->mRotation.z;
        RunGameFrames(2);
        EXPECT_NE(spinner->mRotation.z, angle) << "the game state updates the world";
        const std::vector<uint32_t> second = RunFrameAndReadWindow();
        int changed = 0;
        for (int row = spinBox[1]; row <= spinBox[3]; ++row)
        {
            for (int x = spinBox[0]; x <= spinBox[2]; ++x)
            {
                const size_t i = static_cast<size_t>(row) * kWindowWidth + x;
                changed += Distance(Unpack(first[i]), Unpack(second[i])) > 8 ? 1 : 0;
            }
        }
        EXPECT_GT(changed, 0) << "the turned object shows turned";

        // Warm frames with the backdrop allocate nothing.
        RunGameFrames(10);
        const int64_t before = AllocationCount();
        RunGameFrames(5);
        EXPECT_EQ(AllocationCount() - before, 0) << "the frame loop allocated";
    });
}
