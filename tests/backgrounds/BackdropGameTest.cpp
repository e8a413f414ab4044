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

// The plate picture as the game loaded it, tinted as the plate is drawn.
struct Plate
{
    int width = 0;
    int height = 0;
    std::vector<Rgb> texels;

    // The texel under a point of the picture (u, v in 0..1, v down).
    const Rgb& At(float u, float v) const
    {
        const int x = std::clamp(static_cast<int>(u * width), 0, width - 1);
        const int y = std::clamp(static_cast<int>(v * height), 0, height - 1);
        return texels[static_cast<size_t>(y) * width + x];
    }
};

Plate LoadedPlate(const World& world)
{
    const Texture* picture = world.mBackdrop;
    std::vector<uint32_t> raw(static_cast<size_t>(picture->mWidth) * picture->mHeight);
    glBindTexture(GL_TEXTURE_2D, picture->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const float k = std::clamp((world.mFogColor.w - 0.3f) * 0.8f, 0.0f, 1.0f);
    Plate plate{picture->mWidth, picture->mHeight, {}};
    for (uint32_t texel : raw)
    {
        const Rgb t = Unpack(texel);
        plate.texels.push_back({static_cast<int>(t.r * (1.0f - k) + 0.5f), static_cast<int>(t.g * (1.0f - k) + 0.5f),
                                static_cast<int>(t.b * (1.0f - 0.6f * k) + 0.5f)});
    }
    return plate;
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
        const Plate plate = LoadedPlate(*world);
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
                const Rgb& under = plate.At((x + 0.5f) / kWindowWidth, (fromTop + 0.5f) / plateHeight);
                ++sampled;
                if (Distance(Unpack(first[static_cast<size_t>(row) * kWindowWidth + x]), under) <= 6)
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
            const Vector4 onScreen = camera.WorldToScreen(object->mPosition);
            const Rgb under = plate.At(onScreen.x / kWindowWidth, (fromTop + 0.5f) / plateHeight);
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
        AllocationWatch watch(true);
        RunGameFrames(5);
        EXPECT_EQ(watch.Count(), 0) << "the frame loop allocated" << watch.Sources();
    });
}

namespace
{
// The worlds whose level pages the one-player story holds, in page order.
std::vector<int32_t> StoryWorlds()
{
    std::vector<int32_t> worlds;
    for (const UIPage& page : gUI->mPages)
    {
        if (page.mType == 3 && page.mPlayers == 0 && page.mMode == 0 && page.mWorld > 0 &&
            std::find(worlds.begin(), worlds.end(), page.mWorld) == worlds.end())
        {
            worlds.push_back(page.mWorld);
        }
    }
    return worlds;
}

// Whether a window pixel shows the plate: some texel of the plate's upper
// half, in the columns about the pixel's own, within a small distance of it.
// The plate's rows are searched since how far down the plate the window's
// top reaches follows the theme and the camera.
bool ShowsPlate(const Plate& plate, int x, const Rgb& pixel)
{
    const int column = x * plate.width / kWindowWidth;
    for (int c = std::max(column - 2, 0); c <= std::min(column + 2, plate.width - 1); ++c)
    {
        for (int y = 0; y < plate.height * 3 / 5; ++y)
        {
            if (Distance(plate.texels[static_cast<size_t>(y) * plate.width + c], pixel) <= 8)
            {
                return true;
            }
        }
    }
    return false;
}
// A layer picture as the game loaded it.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;

    // The texel (r, g, b, a) at a point of the picture (u, v in 0..1, v down).
    std::array<int, 4> At(float u, float v) const
    {
        const int x = std::clamp(static_cast<int>(u * width), 0, width - 1);
        const int y = std::clamp(static_cast<int>(v * height), 0, height - 1);
        const uint32_t t = texels[static_cast<size_t>(y) * width + x];
        return {static_cast<int>(t & 0xFF), static_cast<int>((t >> 8) & 0xFF), static_cast<int>((t >> 16) & 0xFF),
                static_cast<int>(t >> 24)};
    }
};

Picture ReadPicture(const Texture* texture)
{
    Picture picture{texture->mWidth, texture->mHeight, {}};
    picture.texels.resize(static_cast<size_t>(texture->mWidth) * texture->mHeight);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return picture;
}

// Whether a window pixel shows a layer's texel t in the fog colour, at the
// fog's strength, over some texel of the plate's upper half in the columns
// about the pixel's own, and differs plainly from that sky texel.
bool ShowsLayerOverPlate(const Plate& plate, int x, const Rgb& pixel, const std::array<int, 4>& t, const Vector4& fog)
{
    const float a = std::clamp(fog.w, 0.0f, 1.0f) * static_cast<float>(t[3]) / 255.0f;
    const auto mix = [a](int texel, float tint, int below) {
        return static_cast<int>(std::min(255.0f, texel * tint) * a + static_cast<float>(below) * (1.0f - a) + 0.5f);
    };
    const int column = x * plate.width / kWindowWidth;
    for (int c = std::max(column - 2, 0); c <= std::min(column + 2, plate.width - 1); ++c)
    {
        for (int y = 0; y < plate.height * 3 / 5; ++y)
        {
            const Rgb& under = plate.texels[static_cast<size_t>(y) * plate.width + c];
            const Rgb expected = {mix(t[0], fog.x, under.r), mix(t[1], fog.y, under.g), mix(t[2], fog.z, under.b)};
            if (Distance(expected, pixel) <= 8 && Distance(under, pixel) > 16)
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace

TEST(BackdropGame, EveryStoryWorldsFirstLevelShowsItsSkyAndScenery)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        BootToFrontEnd();
        const std::vector<int32_t> worlds = StoryWorlds();
        ASSERT_GE(worlds.size(), 8u);
        for (int32_t w : worlds)
        {
            SCOPED_TRACE(testing::Message() << "world " << w);
            ASSERT_TRUE(StartLevelFromTheMenus(w, 1));
            RunGameFrames(120);
            World* world = gCurrentWorld;
            ASSERT_NE(world, nullptr);
            ASSERT_NE(world->mBackdrop, nullptr);
            const std::vector<uint32_t> frame = RunFrameAndReadWindow();
            EXPECT_EQ(std::count(frame.begin(), frame.end(), kPlayingClearRed), 0) << "the clear colour shows";

            // The window's top fifth is the world's sky: most of it shows the
            // plate (the HUD, scenery and the level's own shapes cover the rest).
            const Plate plate = LoadedPlate(*world);
            int sampled = 0;
            int sky = 0;
            for (int row = kWindowHeight - 1; row >= kWindowHeight * 4 / 5; row -= 9)
            {
                for (int x = 5; x < kWindowWidth; x += 23)
                {
                    ++sampled;
                    sky += ShowsPlate(plate, x, Unpack(frame[static_cast<size_t>(row) * kWindowWidth + x])) ? 1 : 0;
                }
            }
            EXPECT_GT(sky * 2, sampled) << sky << " of " << sampled << " samples of the top fifth show the sky";

            // And the world's scenery stands in front of the sky: where a
            // still layer's picture is solid, the window shows that picture
            // in the level's fog colour over the sky, plainly apart from the
            // bare sky.
            const Camera camera = BackdropCamera();
            int inView = 0;
            int shown = 0;
            for (BackgroundObject* object : world->mDrawList)
            {
                int box[4];
                if (object == nullptr || !Plain(*object) || !ProjectedBox(camera, *object, box))
                {
                    continue;
                }
                ++inView;
                const Picture picture = ReadPicture(world->LayerTexture(object->mTextureIndex));
                for (float fu = 0.1f; fu < 0.95f; fu += 0.1f)
                {
                    for (float fv = 0.1f; fv < 0.95f; fv += 0.1f)
                    {
                        const std::array<int, 4> t = picture.At(fu, fv);
                        const float wx = object->mPosition.x + (fu - 0.5f) * object->mWidth;
                        const float wy = object->mPosition.y + (0.5f - fv) * object->mHeight;
                        const WindowPixel at = PixelAt(frame, camera, wx, wy, object->mPosition.z);
                        if (t[3] < 250 || !at.inside)
                        {
                            continue;
                        }
                        const int x = static_cast<int>(camera.WorldToScreen(VectorSet(wx, wy, object->mPosition.z, 1.0f)).x);
                        shown += ShowsLayerOverPlate(plate, x, Unpack(at.value), t, world->mFogColor) ? 1 : 0;
                    }
                }
            }
            EXPECT_GT(inView, 0) << "no still scenery lies in view";
            EXPECT_GE(shown, 3) << "of " << inView << " still layers in view, " << shown << " points show over the sky";
        }
    });
}
