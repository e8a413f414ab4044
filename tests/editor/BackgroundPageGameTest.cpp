// The background page in the whole game: one of the player's own levels,
// the editor open, the page opened from the main page and driven with the
// pad; new scenery is placed by the page itself, far from the world's own,
// and the world's file is saved into a copy of the assets.

#include "backgrounds/BackgroundDevice.h"
#include "backgrounds/World.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "editor/EditorButtons.h"
#include "editor/EditorPage_Background.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include "EditorPageDriving.h"
#include "support/AssetOverlay.h"
#include "support/BootedGame.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Counts the scenery quads drawn with one picture, drawing them all the same.
class QuadCounter : public BackgroundDevice
{
public:
    void Corners(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3, const Vector4& colour,
                 Texture* texture, float uFirst, float vLast, float uSecond, float vFirst, int32_t pixelShader,
                 int32_t vertexShader) override
    {
        mCount += texture != nullptr && texture == mPicture ? 1 : 0;
        BackgroundDevice::Corners(c0, c1, c2, c3, colour, texture, uFirst, vLast, uSecond, vFirst, pixelShader,
                                  vertexShader);
    }
    const Texture* mPicture = nullptr;
    int32_t mCount = 0;
};

constexpr int32_t kOwnLevelId = 1;
constexpr int32_t kCoconut = 0;
constexpr int32_t kSceneryWorld = 1;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Finite(const Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

class BackgroundPageGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!pad.Attached())
        {
            GTEST_SKIP() << "SDL refused a virtual pad or a real joystick is attached";
        }
        RunGameFrames(1);
        SaveUserLevel(kOwnLevelId, kCoconut, {{kCoconut, 30.0f, 12.0f}}, [] {
            AddCornerShape(ShapeDrawingWorld::Rectangle(0.0f, 2.0f, 120.0f, 10.0f));
        });
        gUI->mPlayMode = 0;
        // The world the front end shows is the one the level plays before.
        gUI->mWorldId = kSceneryWorld;
        gCurrentWorld = gUI->mWorlds[kSceneryWorld];
        ASSERT_TRUE(StartSelectedLevel(kOwnLevelId));
        RunGameFrames(30);
        Tap(pad, SDL_CONTROLLER_BUTTON_BACK);
        ASSERT_TRUE(gEditor->mActive);
        ASSERT_NE(gCurrentWorld, nullptr);
        ASSERT_GE(gCurrentWorld->mTextureCount, 3) << "the world has pictures to place";
        ASSERT_TRUE(OpenFromMain(pad, u"Background Editor"));
        RunGameFrames(2);
        // A spot far beyond the world's own scenery.
        float reach = 0.0f;
        for (const BackgroundObject* object : gCurrentWorld->mObjects)
        {
            if (object->mTextureIndex >= 0)
            {
                reach = std::max(reach, std::fabs(object->mBasePosition.x) + object->mWidth + object->mHeight);
            }
        }
        spotX = reach + 2000.0f;
        spotY = 0.0f;
    }

    void TearDown() override { pad.Detach(); }

    EditorPage_Background& Page() { return *gEditorPageBackground; }
    World& TheWorld() { return *gCurrentWorld; }

    void LookAt(float x, float y)
    {
        MoveEditorCamera(VectorSet(x, y, 0.0f, 0.0f));
        RunGameFrames(2);
    }

    // Presses the picture row of the index with the camera over (x, y);
    // the object the press placed.
    BackgroundObject* AddAt(float x, float y, int32_t picture)
    {
        LookAt(x, y);
        const std::u16string label(gCurrentWorld->mTextureNames[picture],
                                   gCurrentWorld->mTextureNames[picture] +
                                       strnlen(gCurrentWorld->mTextureNames[picture], 32));
        if (!WalkTo(pad, label))
        {
            return nullptr;
        }
        std::vector<bool> used;
        for (const BackgroundObject* object : TheWorld().mObjects)
        {
            used.push_back(object->mTextureIndex >= 0);
        }
        Tap(pad, SDL_CONTROLLER_BUTTON_A);
        for (int32_t slot = 0; slot < kWorldObjectCount; ++slot)
        {
            if (!used[slot] && TheWorld().mObjects[slot]->mTextureIndex >= 0)
            {
                return TheWorld().mObjects[slot];
            }
        }
        return nullptr;
    }

    // Holds pad inputs through the frames, then lets them go.
    void Hold(int button, float triggerLeft, float triggerRight, Vector4 sticks, int frames)
    {
        if (button >= 0)
        {
            pad.Button(button, true);
        }
        pad.Triggers(triggerLeft, triggerRight);
        pad.LeftStick(sticks.x, sticks.y);
        pad.RightStick(sticks.z, sticks.w);
        RunGameFrames(frames);
        if (button >= 0)
        {
            pad.Button(button, false);
        }
        pad.Triggers(0.0f, 0.0f);
        pad.LeftStick(0.0f, 0.0f);
        pad.RightStick(0.0f, 0.0f);
        RunGameFrames(2);
    }

    BootedGame game;
    // Made after the boot, which sets the assets root: saves go to the copy.
    AssetOverlay assets;
    VirtualPad pad;
    float spotX = 0.0f;
    float spotY = 0.0f;
};
} // namespace

TEST_F(BackgroundPageGame, ThePictureRowsCarryTheTextureCursorAndWrapIt)
{
    const int32_t pictures = TheWorld().mTextureCount;
    EditorPage_Background& page = Page();
    ASSERT_EQ(page.mElements.size() >= static_cast<size_t>(pictures) + 3u, true);
    // Two rows down, back to the main page and in again: the cursor rests
    // on the row of the picture it left.
    const int32_t start = page.mTextureCursor;
    EXPECT_EQ(CursorText(), (*std::next(page.mElements.begin(), start + 1))->mText);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const int32_t walked = (start + 2) % pictures;
    EXPECT_EQ(page.mTextureCursor, walked);
    ASSERT_TRUE(OpenFromMain(pad, u"Background Editor"));
    RunGameFrames(2);
    EXPECT_EQ(page.mTextureCursor, walked);
    EXPECT_EQ(page.CursorElement(), *std::next(page.mElements.begin(), walked + 1));

    // Up from the first picture: the texture cursor wraps to the last
    // picture while the page's cursor wraps to the page's last row.
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(page.mTextureCursor, 0);
    ASSERT_EQ(page.CursorElement(), *std::next(page.mElements.begin(), 1));
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(page.mTextureCursor, pictures - 1);
    EXPECT_EQ(page.mSavedTextureCursor, pictures - 1);
    EXPECT_EQ(page.CursorElement(), page.mElements.back());

    // Down from the last picture row: the texture cursor wraps to the first
    // picture and the page's cursor goes on below the pictures.
    UIElement* lastPicture = *std::next(page.mElements.begin(), pictures);
    for (int step = 0; step < 40 && page.CursorElement() != lastPicture; ++step)
    {
        Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    }
    ASSERT_EQ(page.CursorElement(), lastPicture);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(page.mTextureCursor, 0);
    EXPECT_EQ(page.mSavedTextureCursor, 0);
    const auto below = std::find(page.mElements.begin(), page.mElements.end(), page.CursorElement());
    EXPECT_GT(std::distance(page.mElements.begin(), below), pictures);
    EXPECT_EQ(dynamic_cast<EditorButtonAddBackgroundObject*>(page.CursorElement()), nullptr);
}

TEST_F(BackgroundPageGame, APressedPictureRowPlacesANewObjectBeforeTheCameraAndTheLayersStaySorted)
{
    LookAt(spotX, spotY);
    const Vector4 camera = gShaderPipe->GetCamera()->mPosition;
    BackgroundObject* placed = AddAt(spotX, spotY, 1);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->mTextureIndex, 1);
    EXPECT_NEAR(placed->mBasePosition.x, camera.x, 1e-3f);
    EXPECT_NEAR(placed->mBasePosition.y, camera.y, 1e-3f);
    EXPECT_LE(placed->mBasePosition.z, camera.z + 200.0f);
    EXPECT_GT(placed->mBasePosition.z, camera.z + 199.0f);
    // The draw list holds it, the layers in ascending depth.
    const auto end = std::find(std::begin(TheWorld().mDrawList), std::end(TheWorld().mDrawList), nullptr);
    EXPECT_NE(std::find(std::begin(TheWorld().mDrawList), end, placed), end);
    EXPECT_TRUE(std::is_sorted(std::begin(TheWorld().mDrawList), end,
                               [](const BackgroundObject* a, const BackgroundObject* b) {
                                   return a->mPosition.z < b->mPosition.z;
                               }));
    // The new object is the selection now: the rows edit it and the
    // cursor is back on the current picture.
    RunGameFrames(2);
    EXPECT_EQ(Page().mSelectedObject, placed);
    auto* rotSpeed = RowOf<EditorButtonFloat>(&Page(), u"Rot Speed");
    ASSERT_NE(rotSpeed, nullptr);
    EXPECT_EQ(rotSpeed->mValue, &placed->mRotSpeed);
    EXPECT_EQ(Page().CursorElement(), *std::next(Page().mElements.begin(), Page().mTextureCursor + 1));
}

TEST_F(BackgroundPageGame, PickLinkAndUnlink)
{
    BackgroundObject* a = AddAt(spotX, spotY, 0);
    BackgroundObject* b = AddAt(spotX + 300.0f, spotY + 300.0f, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Beside b, outside its quad: nothing opaque lies under the centre and
    // b's quad is the nearest.
    LookAt(b->mBasePosition.x + 2.0f * (b->mWidth + b->mHeight), b->mBasePosition.y);
    EXPECT_EQ(Page().mSelectedObject, b);
    EXPECT_EQ(b->mHighlight, 1);
    EXPECT_EQ(a->mHighlight, 0);

    struct Step
    {
        const char* what;
        BackgroundObject* at;
        BackgroundObject* parentOfA;
        BackgroundObject* linkSource;
    };
    for (const Step& s : {Step{"mark a", a, nullptr, a},
                          {"hang a below b", b, b, nullptr},
                          {"mark a again", a, b, a},
                          {"a with itself stands alone", a, nullptr, nullptr}})
    {
        SCOPED_TRACE(s.what);
        LookAt(s.at->mBasePosition.x, s.at->mBasePosition.y);
        ASSERT_EQ(Page().mSelectedObject, s.at);
        Tap(pad, SDL_CONTROLLER_BUTTON_Y);
        EXPECT_EQ(a->mParent, s.parentOfA);
        EXPECT_EQ(Page().mLinkSource, s.linkSource);
        const bool bHoldsA = std::find(std::begin(b->mChildren), std::end(b->mChildren), a) != std::end(b->mChildren);
        EXPECT_EQ(bHoldsA, s.parentOfA == b);
        if (s.parentOfA == b)
        {
            EXPECT_EQ(a->mParentId, b->mId);
            // Picked, the parent lights its child; the child lights its parent.
            LookAt(a->mBasePosition.x, a->mBasePosition.y);
            EXPECT_EQ(a->mHighlight, 1);
            EXPECT_EQ(b->mHighlight, 2);
        }
    }
    EXPECT_EQ(a->mParentId, -1);
}

TEST_F(BackgroundPageGame, TheParameterCopyTakesTheAnimationAndKeepsPicturePlaceQuadAndLinks)
{
    BackgroundObject* a = AddAt(spotX, spotY, 0);
    BackgroundObject* b = AddAt(spotX + 300.0f, spotY + 300.0f, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // a's spin and lightness set on its own rows.
    LookAt(a->mBasePosition.x, a->mBasePosition.y);
    ASSERT_EQ(Page().mSelectedObject, a);
    for (const char16_t* label : {u"Rot Speed", u"Lightness"})
    {
        ASSERT_TRUE(WalkTo(pad, label));
        Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    }
    ASSERT_NE(a->mRotSpeed, 0.0f);
    ASSERT_NE(a->mLightness, 0.0f);
    const BackgroundRecord kept = b->Record();
    // B marks a and, as every page's back, returns to the main page; the
    // mark waits there for the second press.
    Tap(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(Page().mCopySource, a);
    ASSERT_TRUE(OpenFromMain(pad, u"Background Editor"));
    LookAt(b->mBasePosition.x, b->mBasePosition.y);
    ASSERT_EQ(Page().mSelectedObject, b);
    Tap(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(Page().mCopySource, nullptr);

    EXPECT_EQ(b->mRotSpeed, a->mRotSpeed);
    EXPECT_EQ(b->mLightness, a->mLightness);
    EXPECT_EQ(b->mSize.x, a->mSize.x);
    EXPECT_EQ(b->mTextureIndex, kept.mTextureIndex);
    EXPECT_EQ(b->mTexInd, kept.mTexInd);
    EXPECT_EQ(b->mId, kept.mId);
    EXPECT_EQ(b->mParentId, kept.mParentId);
    EXPECT_EQ(b->mBasePosition.x, kept.mBasePosition.x);
    EXPECT_EQ(b->mBasePosition.y, kept.mBasePosition.y);
    EXPECT_EQ(b->mFrameWidth, kept.mFrameWidth);
    EXPECT_EQ(b->mFrameHeight, kept.mFrameHeight);
}

TEST_F(BackgroundPageGame, TheTriggersMoveStretchAndTiltAndATiltedObjectKeepsItsSize)
{
    BackgroundObject* a = AddAt(spotX, spotY, 0);
    ASSERT_NE(a, nullptr);
    LookAt(a->mBasePosition.x, a->mBasePosition.y);
    ASSERT_EQ(Page().mSelectedObject, a);
    // Held with the left stick, the right trigger moves the object and the
    // camera follows.
    const Vector4 before = a->mBasePosition;
    Hold(-1, 0.0f, 1.0f, VectorSet(1.0f, 0.0f, 0.0f, 0.0f), 10);
    EXPECT_GT(a->mBasePosition.x, before.x + 1.0f);
    EXPECT_NEAR(a->mBasePosition.y, before.y, 1e-3f);
    EXPECT_NEAR(gShaderPipe->GetCamera()->mPosition.x, a->mBasePosition.x, 1e-3f);

    // The left trigger with the left stick stretches a flat object.
    const float stretch = a->mPivotOffset.x;
    Hold(-1, 1.0f, 0.0f, VectorSet(1.0f, 0.0f, 0.0f, 0.0f), 10);
    EXPECT_NE(a->mPivotOffset.x, stretch);

    // Tilted with the right stick pushed up, it is stretched and scaled no more.
    Hold(-1, 0.0f, 1.0f, VectorSet(0.0f, 0.0f, 0.0f, 1.0f), 10);
    ASSERT_NE(a->mRotation.x, 0.0f);
    const float tiltedStretch = a->mPivotOffset.x;
    const Vector4 tiltedScale = a->mSize;
    Hold(-1, 1.0f, 0.0f, VectorSet(1.0f, 1.0f, 0.0f, 0.0f), 10);
    Hold(-1, 1.0f, 0.0f, VectorSet(0.0f, 0.0f, 1.0f, 1.0f), 10);
    EXPECT_EQ(a->mPivotOffset.x, tiltedStretch);
    EXPECT_EQ(a->mSize.x, tiltedScale.x);
    EXPECT_EQ(a->mSize.y, tiltedScale.y);
}

TEST_F(BackgroundPageGame, AScaleStepsDownThroughZeroFiniteAndTheSavedFileReadsBackEqual)
{
    BackgroundObject* a = AddAt(spotX, spotY, 0);
    BackgroundObject* b = AddAt(spotX + 300.0f, spotY + 300.0f, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    LookAt(a->mBasePosition.x, a->mBasePosition.y);
    ASSERT_EQ(Page().mSelectedObject, a);
    // Stretched first, so the scale's factor has a stretch to work on.
    Hold(-1, 1.0f, 0.0f, VectorSet(1.0f, 1.0f, 0.0f, 0.0f), 5);
    ASSERT_NE(a->mPivotOffset.x, 0.0f);
    ASSERT_GT(a->mSize.x, 0.0f);
    // The right stick pushed left and down scales both axes down, at five
    // sixtieths a frame, through 0 and on.
    pad.Triggers(1.0f, 0.0f);
    pad.RightStick(-1.0f, -1.0f);
    bool crossed = false;
    for (int frame = 0; frame < 400 && !(crossed && a->mSize.x < -0.05f); ++frame)
    {
        RunGameFrames(1, 80);
        ASSERT_TRUE(Finite(a->mPivotOffset)) << "frame " << frame << ", scale " << a->mSize.x;
        ASSERT_TRUE(Finite(a->mSize)) << "frame " << frame;
        crossed = crossed || a->mSize.x <= 0.0f;
    }
    pad.Triggers(0.0f, 0.0f);
    pad.RightStick(0.0f, 0.0f);
    RunGameFrames(2);
    EXPECT_TRUE(crossed) << "the scale reached 0";

    ASSERT_TRUE(WalkTo(pad, u"Save Background Data"));
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    auto* save = RowOf<EditorButtonSaveBackground>(&Page(), u"Save Background Data");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->mSaveResult, 1);
    const std::string path =
        assets.Path("UI/Background/world_" + std::to_string(TheWorld().mTheme) + "_background_data.txt.le");
    EXPECT_FALSE(std::filesystem::is_symlink(path)) << "written into the copy of the assets";

    World loaded;
    loaded.LoadBackgroundData(TheWorld().mTheme);
    int32_t used = 0;
    for (const BackgroundObject* object : TheWorld().mObjects)
    {
        used += object->mTextureIndex >= 0 && object->mDriftStart[0] == 0.0f && object->mDriftStart[1] == 0.0f;
    }
    ASSERT_EQ(loaded.mObjectCount, used);
    int32_t matched = 0;
    for (const BackgroundObject* saved : {a, b})
    {
        for (int32_t slot = 0; slot < loaded.mObjectCount; ++slot)
        {
            const BackgroundObject& back = *loaded.mObjects[slot];
            if (back.mId != saved->mId)
            {
                continue;
            }
            ++matched;
            EXPECT_EQ(back.mTextureIndex, saved->mTextureIndex);
            EXPECT_EQ(back.mBasePosition.x, saved->mBasePosition.x);
            EXPECT_EQ(back.mBasePosition.y, saved->mBasePosition.y);
            EXPECT_EQ(back.mBasePosition.z, saved->mBasePosition.z);
            EXPECT_EQ(back.mPivotOffset.x, saved->mPivotOffset.x);
            EXPECT_EQ(back.mPivotOffset.y, saved->mPivotOffset.y);
            EXPECT_EQ(back.mSize.x, saved->mSize.x);
            EXPECT_EQ(back.mSize.y, saved->mSize.y);
            EXPECT_EQ(back.mRotation.x, saved->mRotation.x);
            EXPECT_EQ(back.mRotSpeed, saved->mRotSpeed);
            EXPECT_EQ(back.mParentId, saved->mParentId);
        }
    }
    EXPECT_EQ(matched, 2);
    EXPECT_EQ(loaded.mFogColor.x, TheWorld().mFogColor.x);
    EXPECT_EQ(loaded.mFogColor.z, TheWorld().mFogColor.z);
}

TEST_F(BackgroundPageGame, AFailedSaveLogsKeepsTheOldFileAndTheRowShowsNothingSaved)
{
    BackgroundObject* a = AddAt(spotX, spotY, 0);
    ASSERT_NE(a, nullptr);
    const std::string path =
        assets.Path("UI/Background/world_" + std::to_string(TheWorld().mTheme) + "_background_data.txt.le");
    // The save goes through the overlay's own copy, never the shipped file.
    assets.Remove("UI/Background/world_" + std::to_string(TheWorld().mTheme) + "_background_data.txt.le");
    {
        std::ofstream old(path, std::ios::binary);
        old << "the old file";
    }
    // A folder where the save's temporary file would go: nothing can be written.
    const std::string temporary = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    std::filesystem::create_directory(temporary);

    LogCapture log;
    ASSERT_TRUE(WalkTo(pad, u"Save Background Data"));
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    auto* save = RowOf<EditorButtonSaveBackground>(&Page(), u"Save Background Data");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->mSaveResult, 0);
    EXPECT_EQ(ReadBytes(path), "the old file");
    EXPECT_FALSE(log.LinesWith("World::SaveBackgroundData").empty());
    std::filesystem::remove(temporary);

    // A value that is not a number is refused before anything is written.
    a->mBendMax = std::nanf("");
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(save->mSaveResult, 0);
    EXPECT_EQ(ReadBytes(path), "the old file");
    EXPECT_FALSE(log.LinesWith("mBendMax is nan").empty());
    a->mBendMax = 0.0f;
}

TEST_F(BackgroundPageGame, FogAndParameterRowsStopAtTheirBounds)
{
    ASSERT_NE(AddAt(spotX, spotY, 0), nullptr);
    struct Case
    {
        const char16_t* label;
        float start;
        int32_t code;
        float once;
        float twice;
    };
    // The level colours its world's fog every frame, so the rows are
    // stepped as the page steps them, between two frames.
    for (const Case& c : {Case{u"Fog B", 0.005f, kEditorDecrease, 0.0f, 0.0f},
                          {u"Fog R", -0.995f, kEditorDecrease, -1.0f, -1.0f},
                          {u"Fog A", 0.995f, kEditorIncrease, 1.0f, 1.0f},
                          {u"Alpha Off", 0.5f, kEditorIncrease, 0.51f, 0.52f},
                          {u"Bend Segments", 49.0f, kEditorIncrease, 50.0f, 50.0f},
                          {u"Rot Max", 0.003f, kEditorDecrease, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(Narrow16(c.label));
        auto* row = RowOf<EditorButtonFloat>(&Page(), c.label);
        ASSERT_NE(row, nullptr);
        const float kept = *row->mValue;
        *row->mValue = c.start;
        EXPECT_TRUE(row->HandleInput(c.code));
        EXPECT_NEAR(*row->mValue, c.once, 1e-5f);
        EXPECT_TRUE(row->HandleInput(c.code));
        EXPECT_NEAR(*row->mValue, c.twice, 1e-5f);
        *row->mValue = kept;
    }
}

TEST_F(BackgroundPageGame, DeleteAndDuplicate)
{
    BackgroundObject* a = AddAt(spotX, spotY, 0);
    ASSERT_NE(a, nullptr);
    LookAt(a->mBasePosition.x, a->mBasePosition.y);
    ASSERT_EQ(Page().mSelectedObject, a);
    std::vector<bool> used;
    for (const BackgroundObject* object : TheWorld().mObjects)
    {
        used.push_back(object->mTextureIndex >= 0);
    }
    Tap(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    BackgroundObject* copy = nullptr;
    for (int32_t slot = 0; slot < kWorldObjectCount; ++slot)
    {
        if (!used[slot] && TheWorld().mObjects[slot]->mTextureIndex >= 0)
        {
            copy = TheWorld().mObjects[slot];
        }
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mTextureIndex, a->mTextureIndex);
    EXPECT_NEAR(copy->mBasePosition.y, a->mPosition.y + a->mHeight, 1e-3f);
    EXPECT_EQ(Page().mSelectedObject, a) << "the copy is not selected";

    Tap(pad, SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(a->mTextureIndex, -1);
    EXPECT_NE(Page().mSelectedObject, a);
    const auto end = std::find(std::begin(TheWorld().mDrawList), std::end(TheWorld().mDrawList), nullptr);
    EXPECT_EQ(std::find(std::begin(TheWorld().mDrawList), end, a), end);
}

TEST_F(BackgroundPageGame, AnAddedObjectIsDrawnWithTheNextFramesScenery)
{
    LookAt(spotX, spotY);
    QuadCounter counter;
    counter.mPicture = TheWorld().mTextures[2];
    BackgroundDevice* game = SetBackgroundDevice(&counter);
    RunGameFrames(1);
    const int32_t before = counter.mCount;
    counter.mCount = 0;
    SetBackgroundDevice(game);

    BackgroundObject* placed = AddAt(spotX, spotY, 2);
    ASSERT_NE(placed, nullptr);
    SetBackgroundDevice(&counter);
    RunGameFrames(1);
    SetBackgroundDevice(game);
    EXPECT_EQ(counter.mCount, before + 1);
}

// Without a current world the page has no picture or fog rows, and its
// frame, its pick and its save row leave everything as it was.
TEST(BackgroundPageWithoutWorld, TheFrameAndTheRowsDoNothing)
{
    BootedGame game;
    ScopedGlobal<World*> none{gCurrentWorld, nullptr};
    gEditor->OpenPage(u"Background Editor");
    EditorPage_Background& page = *gEditorPageBackground;
    ASSERT_EQ(CurrentPage(), static_cast<EditorPage*>(&page));
    for (int frame = 0; frame < 3; ++frame)
    {
        page.Update(1.0f / 60.0f);
    }
    ASSERT_TRUE(page.IsIdle());
    std::vector<std::u16string> rows;
    for (const UIElement* element : page.mElements)
    {
        rows.push_back(element->mText);
    }
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Editor -- Background", u"----------------", u"Save Background Data"}));
    EXPECT_EQ(page.mSelectedObject, nullptr);
    EXPECT_EQ(page.mMoveTarget, nullptr);
    page.Pick();
    EXPECT_EQ(page.mSelectedObject, nullptr);
    auto* save = RowOf<EditorButtonSaveBackground>(&page, u"Save Background Data");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(page.CursorElement(), save);
    EXPECT_TRUE(save->HandleInput(kEditorPress));
    EXPECT_EQ(save->mSaveResult, -1) << "nothing was saved";
}
