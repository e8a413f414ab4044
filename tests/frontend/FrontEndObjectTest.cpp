// The front-end object as the boot builds it, with a window: the selection
// and timers at their start values, the menu characters of the heroes and
// enemies with the heroes' own images, the cleared snapshot copy, and the
// front-end pictures loaded from the generated assets.

#include "render/GLTestEnv.h"

#include "characters/GO_Character.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "core/files/FileSystem.h"

#include "support/LoadedPicture.h"

#include <set>

namespace
{
// Gives each test a newly constructed UI in the global gUI, on top of the GL environment of the
// base fixture. The tests read the object's public fields directly, and where the picture itself
// matters they read the texture back from GL. What they check is the work of the constructor
// alone, except for the camera, which is made by a later Initialize call. Because gUI is shared
// with the rest of the program, the fixture keeps the earlier pointer and puts it back afterwards.
class FrontEndObjectTest : public GLTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the UI constructor already creates GL textures, which
        // needs a current context.
        GLTest::SetUp();
        LoadGameShaders();
        mSavedUI = gUI;
        gUI = new UI();
    }
    void TearDown() override
    {
        // Undone in reverse order: the UI goes while the GL environment it was built in still
        // stands, and only then is the earlier pointer restored.
        delete gUI;
        gUI = mSavedUI;
        GLTest::TearDown();
    }

    // Held only to be put back; the fixture never deletes it.
    UI* mSavedUI = nullptr;
};
} // namespace

TEST_F(FrontEndObjectTest, SelectionTimersAndTablesStartAsBuilt)
{
    const UI& ui = *gUI;
    // A selection of -1 is still usable as an index: ItemColor adds one to players and mode, so it
    // lands on row 0.
    for (int32_t selection : {ui.mPlayers, ui.mMode, ui.mWorldId, ui.mWorld, ui.mLevel})
    {
        EXPECT_EQ(selection, -1);
    }
    EXPECT_EQ(ui.mPlayMode, 0);
    EXPECT_EQ(ui.mGameType, 0);
    EXPECT_EQ(ui.mLaunching, 0);
    EXPECT_EQ(ui.mSpaceLevelLives, 5);
    EXPECT_EQ(ui.mMusicPageType, -1);
    EXPECT_EQ(ui.mPrevMusicPageType, -1);
    EXPECT_FLOAT_EQ(ui.mBackdropPulse, 1.0f);
    EXPECT_FLOAT_EQ(ui.mClock, 0.0f);
    EXPECT_FLOAT_EQ(ui.mButtonCameraC.y, -0.1f);
    EXPECT_FLOAT_EQ(ui.mButtonCameraD.z, -7.0f);
    EXPECT_EQ(ui.mWorldThemes[1], 5);
    ASSERT_NE(ui.mLightManager, nullptr);
    for (int32_t i = 0; i < kSceneLightCount; ++i)
    {
        // Current and target positions agree at the start, so the lights have no distance to
        // cover. Only x and z are compared.
        EXPECT_EQ(ui.mSceneLights[i].x, ui.mSceneLightTargets[i].x) << i;
        EXPECT_EQ(ui.mSceneLights[i].z, ui.mSceneLightTargets[i].z) << i;
    }
    // The one accessor of the entry colours, [players + 1][mode + 1][entry].
    EXPECT_FLOAT_EQ(ui.ItemColor(0, 1, 0).w, 5.5f);
    // Reads [0][0][5], while the call before it reads [1][2][0]. The values -0.2 and 5.5 show that
    // entries are not limited to the range 0 to 1.
    EXPECT_FLOAT_EQ(ui.ItemColor(-1, -1, 5).x, -0.2f);
    EXPECT_FLOAT_EQ(ui.ItemColor(5, 0, 0).x, 1.0f) << "outside the table reads white";
    EXPECT_FLOAT_EQ(ui.ItemColor(0, 0, 20).y, 1.0f) << "outside the table reads white";
    EXPECT_EQ(ui.mModeColors[2].z, 0.8f);
    EXPECT_EQ(ui.mResultColors[1].y, 0.5f);
    for (const uint8_t* plane : ui.mImagePlanes)
    {
        ASSERT_NE(plane, nullptr);
        // The OR is zero only if both bytes are, so this samples the two ends of the buffer and
        // not its middle.
        EXPECT_EQ(plane[0] | plane[UI::kImageBufferBytes - 1], 0);
    }
}

TEST_F(FrontEndObjectTest, MenuCharactersStandAtTheOriginWithoutBodiesHeroesWithTheirImage)
{
    for (int32_t type = 0; type < UI::kMenuCharacterCount; ++type)
    {
        GO_Character* character = gUI->mMenuCharacters[type];
        // Types 0 to 3 and 6 to 12 make eleven characters. The table is indexed by type and keeps
        // null gaps, for instance at 4 and 5, so code walking it must test each entry.
        const bool exists = type <= 3 || (type >= 6 && type <= 12);
        if (!exists)
        {
            EXPECT_EQ(character, nullptr) << type;
            continue;
        }
        ASSERT_NE(character, nullptr) << type;
        EXPECT_EQ(character->mType, type);
        EXPECT_EQ(character->mCharacterSlot, type) << "the tag is the type";
        EXPECT_EQ(character->mBody, nullptr) << type;
        EXPECT_EQ(character->mPosition.x, 0.0f) << type;
        EXPECT_EQ(character->mPosition.y, 0.0f) << type;
        EXPECT_EQ(character->mPosition.z, 0.0f) << type;
        if (type <= 3)
        {
            EXPECT_EQ(character->mTrailCount, 1) << type;
            Texture* image = character->mTrailTextures[0];
            ASSERT_NE(image, nullptr) << type;
            EXPECT_EQ(image->mWidth, 256);
            EXPECT_EQ(image->mHeight, 256);
            EXPECT_NE(image->mName, 0u) << "a GL image of its own";
            EXPECT_EQ(character->mTrailTextures[1], nullptr);
        }
    }
    EXPECT_NE(gUI->mMenuCharacters[0]->mTrailTextures[0], gUI->mMenuCharacters[1]->mTrailTextures[0]);
}

TEST_F(FrontEndObjectTest, TheSnapshotCopyReadsBackCleared)
{
    ASSERT_NE(gUI->mSnapshotTarget, nullptr);
    ASSERT_NE(gUI->mSnapshotCopy, nullptr);
    EXPECT_EQ(gUI->mSnapshotCopy->mWidth, 1024);
    // Read from GL because a texture allocated without data has undefined contents; zeros here
    // mean it was really cleared.
    const std::vector<uint32_t> texels = ReadTexture(gUI->mSnapshotCopy->mName, 1024, 1024);
    size_t nonZero = 0;
    for (uint32_t texel : texels)
    {
        nonZero += texel != 0 ? 1 : 0;
    }
    EXPECT_EQ(nonZero, 0u);
}

TEST_F(FrontEndObjectTest, FrontEndPicturesComeFromTheirFilesEachItsOwn)
{
    // A null check alone would let the shared default texture pass for a loaded picture.
    Texture* fallback = gResourceManager->GetDefaultTexture();
    const UI& ui = *gUI;
    const Texture* const pictures[] = {
        ui.mLoadingTexture,        ui.mHeroIcons[0],          ui.mHeroIcons[1],        ui.mHeroIcons[2],
        ui.mHeroIcons[3],          ui.mButtonTextures[0],     ui.mButtonTextures[3],   ui.mFeaturingDiscTexture,
        ui.mHolderButtonTexture,   ui.mHolderFeaturingTexture, ui.mHolderTitleTexture, ui.mLightRayTexture,
        ui.mPauseFilterTexture,    ui.mPauseHolderTexture,    ui.mAreaClearedTexture,  ui.mFeaturingTextures[0],
        ui.mFeaturingTextures[1],  ui.mFeaturingTextures[2],  ui.mFeaturingTextures[3], ui.mCharacterPictures[0],
        ui.mCharacterPictures[12],
    };
    std::set<const Texture*> seen;
    for (const Texture* picture : pictures)
    {
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture, fallback);
        // The insert reports false for a pointer already in the set, which catches two fields
        // holding one texture.
        EXPECT_TRUE(seen.insert(picture).second) << "each picture its own";
    }
    EXPECT_EQ(ui.mGroundTexture, nullptr) << "not read with the shipped switch";
    // The same two types, 4 and 5, have no menu character either.
    EXPECT_EQ(ui.mCharacterPictures[4], nullptr);
    EXPECT_EQ(ui.mCharacterPictures[5], nullptr);
}

// The steak's picture is named with a backslash and a folder in lower case
// beside a "Characters" folder: it must load the generated steak picture.
TEST_F(FrontEndObjectTest, TheSteakPictureIsTheGeneratedOneUnderItsNameAsWritten)
{
    Texture* steak = gUI->mCharacterPictures[10];
    ASSERT_NE(steak, nullptr);
    EXPECT_NE(steak, gResourceManager->GetDefaultTexture());
    EXPECT_EQ(gResourceManager->LoadTexture("characters\\ui_character_steak_big.png", false, 1), steak)
        << "cached under the name as written";
    // Texel for texel the generated picture.
    const LoadedPicture file(FileSystem::Instance()->GetAssetsPath() + "UI/characters/ui_character_steak_big.png");
    ASSERT_NE(file.surface, nullptr);
    // Both sizes must match before the loop: it runs over the file's size but indexes with the
    // texture's width.
    ASSERT_EQ(steak->mWidth, file.surface->w);
    ASSERT_EQ(steak->mHeight, file.surface->h);
    const std::vector<uint32_t> texels = ReadTexture(steak->mName, steak->mWidth, steak->mHeight);
    int differing = 0;
    for (int y = 0; y < file.surface->h; ++y)
    {
        for (int x = 0; x < file.surface->w; ++x)
        {
            const uint32_t texel = texels[static_cast<size_t>(y) * steak->mWidth + x];
            for (int c = 0; c < 4; ++c)
            {
                // Channel 0 sits in the lowest byte: for 0x80FF0010, c = 0 gives 0x10 and c = 3
                // gives 0x80. The count is of channels, so one wrong texel can add up to four.
                differing += static_cast<int>((texel >> (8 * c)) & 0xFFu) != file.Channel(x, y, c) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(FrontEndObjectTest, TheLoadingPassMakesTheCameraAtTwentyUnitsBack)
{
    // The constructor leaves the camera null, so nothing may use it before Initialize has run.
    EXPECT_EQ(gUI->mCamera, nullptr);
    gUI->Initialize(1);
    ASSERT_NE(gUI->mCamera, nullptr);
    EXPECT_EQ(gUI->mCamera->mPosition.x, 0.0f);
    EXPECT_EQ(gUI->mCamera->mPosition.y, 0.0f);
    EXPECT_EQ(gUI->mCamera->mPosition.z, -20.0f);
}
