/*
 * Builds the front-end object, takes it down again, and answers a few lookups on its tables. The
 * constructor zeroes members, fills the colour and light tables, makes its own textures, loads
 * pictures and then creates the menu characters; the later steps overwrite or rely on what the
 * earlier ones set. GL work is skipped without a renderer, so the object can exist without a
 * window. Worlds are not made here but on entry to the menus, and the destructor frees them along
 * with what the constructor allocated. The level preview position is read from XML separately,
 * whenever a level file is given.
 */
#include "frontend/UI.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "core/files/Log.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/LevelEndPage.h"
#include "frontend/ScenePass.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/LightManager.h"
#include "render/Render.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "world/LevelContainer.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>

Texture* gLoadingCover = nullptr;
std::string gLoadingCoverName;
float gDifficulty = 1.0f;

using namespace scene_pass;

namespace
{
constexpr int32_t kHeroCount = 4;
// Types 6 to 12 inclusive are enemies; 4 and 5 lie between the heroes and them and get no menu
// character.
constexpr int32_t kFirstEnemy = 6;
constexpr int32_t kLastEnemy = 12;
constexpr int32_t kMenuCharacterImageSize = 256;

Texture* LoadFrontEndTexture(const char* name)
{
    return gResourceManager->LoadTexture(name, false, 1);
}

// N is deduced from both arrays, so a list of names whose length differs from its texture array
// does not compile.
template <size_t N>
void LoadFrontEndTextures(const char* const (&names)[N], Texture* (&textures)[N])
{
    for (size_t i = 0; i < N; ++i)
    {
        textures[i] = LoadFrontEndTexture(names[i]);
    }
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
// The GL side is released first, while the object still exists.
void DeleteTexture(Texture*& texture)
{
    if (texture != nullptr)
    {
        texture->ReleaseWithPixelBuffer();
        delete texture;
        texture = nullptr;
    }
}
} // namespace

// ResetMembers has to come first, since it zeroes vectors that get their values further down, and
// FillTables must precede anything that reads the tables. Calling ResetMembers later would wipe
// the button cameras and replace the image buffers.
UI::UI()
{
    ResetMembers();
    FillTables();
    CreateTextures();
    LoadTextures();
    mScene.Init();
    mTransitionProgress = 0.0f;
    mButtonCameraA = VectorSet(0.0f, 0.5f, -7.0f, 0.0f);
    mButtonCameraB = VectorSet(0.0f, 0.0f, -2.0f, 0.0f);
    mButtonCameraC = VectorSet(0.0f, -0.1f, -0.5f, 0.0f);
    mButtonCameraD = VectorSet(0.0f, 0.5f, -7.0f, 0.0f);
    mAnimPhase[0] = 0.0f;
    mAnimPhase[1] = 0.0f;
    // -1 stands for no choice yet. ItemColor accepts it for players and mode and maps it to row 0
    // of its table.
    mPlayers = -1;
    mMode = -1;
    mWorldId = -1;
    mWorld = -1;
    mLevel = -1;
    CreateMenuCharacters();
    mLightManager = new LightManager();
    mClock = 0.0f;
}

// Frees what this object allocated itself. Pictures obtained through
// gResourceManager->LoadTexture, such as the icons and holders, are not deleted here.
UI::~UI()
{
    for (GO_Character*& character : mMenuCharacters)
    {
        if (character != nullptr && character->mType < kHeroCount)
        {
            // A hero's image belongs to whoever gave it; here, the front end.
            character->FreeTrailTextures();
            character->mTrailCount = 0;
        }
        delete character;
        character = nullptr;
    }
    delete mLightManager;
    // The mixer reads the menus' camera where it lies: it must not outlive it.
    if (gSoundManager != nullptr && mCamera != nullptr && gSoundManager->Frame().mCamera == &mCamera->mPosition)
    {
        // The frame is copied, changed in one field and set back whole, so the mixer's other
        // settings survive. The address test above leaves a camera set by someone else alone.
        SoundFrame frame = gSoundManager->Frame();
        frame.mCamera = nullptr;
        gSoundManager->SetFrame(frame);
    }
    delete mCamera;
    // The game keeps its worlds to the end; a test's front end takes its own along.
    for (World*& world : mWorlds)
    {
        // Cleared before the delete, so the global does not keep pointing at a destroyed world.
        if (gCurrentWorld == world)
        {
            gCurrentWorld = nullptr;
        }
        delete world;
        world = nullptr;
    }
    DeleteTexture(mSnapshotTarget);
    DeleteTexture(mSnapshotCopy);
    // The blank texture only ever borrows the screen target's picture
    // (during a fly-in): the picture is not its own to release.
    if (mBlankTexture != nullptr)
    {
        mBlankTexture->mName = 0;
    }
    DeleteTexture(mBlankTexture);
    DeleteTexture(mSceneTexture);
    for (uint8_t*& plane : mImagePlanes)
    {
        delete[] plane;
        plane = nullptr;
    }
}

void UI::ResetMembers()
{
    mMenuTextColor = mMenuTextShade = mSceneTint = mItemTint = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mLaunchFrom = mCameraLookAt = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mButtonCameraA = mButtonCameraB = mButtonCameraC = mButtonCameraD = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mLevelDescription.clear();
    mSpaceLevelLives = 5;
    mMusicPageType = -1;
    mPrevMusicPageType = -1;
    mSnapShotPosition = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mScroll = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    // Each buffer is 4 * 256 * 256 = 262144 bytes, zeroed by the trailing parentheses. The old
    // pointers are overwritten without a delete, so this may run just once per object.
    for (uint8_t*& plane : mImagePlanes)
    {
        plane = new uint8_t[kImageBufferBytes]();
    }
}

void UI::FillTables()
{
    FillWorldThemes(mWorldThemes);
    mBackdropPulse = 1.0f;
    FillModeColors(mModeColors);
    // Takes mModeColors as input, so the mode colours must be filled before this call.
    FillItemColors(mItemColors, mModeColors);
    FillResultColors(mResultColors);
    FillSceneLightTargets(mSceneLightTargets);
    // The current directions start on their targets, so the easing has no distance to cover at
    // first.
    for (int32_t i = 0; i < kSceneLightCount; ++i)
    {
        mSceneLights[i] = mSceneLightTargets[i];
    }
    mShowLevelEnd = 0;
    mInputTimer = 0.0f;
    // InitializeWorlds creates a world where the slot is null, so the slots must be null before
    // its first run.
    for (int32_t i = 0; i < kWorldCount; ++i)
    {
        mWorlds[i] = nullptr;
        mWorldImagesLoaded[i] = 0;
    }
    mPreviousPage = nullptr;
    mTransitionTime = 0.0f;
    mSlideFrom = nullptr;
    mSlideTime = 0.0f;
    mScrollOffset = 0.0f;
    mLaunchTimer = 0.0f;
}

void UI::CreateTextures()
{
    // These two objects are made even without a renderer, so code holding them has a valid
    // pointer; the snapshot textures below need GL.
    mBlankTexture = new Texture();
    mSceneTexture = new Texture();
    if (!HasRenderer())
    {
        return;
    }
    mSnapshotTarget = gGX.CreateTexture(kSnapshotSize, kSnapshotSize, 1, 0, kFormatRGBA8, 0);
    mSnapshotCopy = gGX.CreateTexture(kSnapshotSize, kSnapshotSize, 1, 0, kFormatRGBA8, 0);
    ClearTextureRect(mSnapshotTarget, kSnapshotSize, kSnapshotSize);
    CopyTextureRegion(kSnapshotSize, kSnapshotSize, 0, 0, mSnapshotCopy, mSnapshotTarget);
}

void UI::LoadTextures()
{
    // LoadFrontEndTexture uses gResourceManager unchecked, so this test guards the loads that
    // follow.
    if (!HasRenderer() || gResourceManager == nullptr)
    {
        return;
    }
    if (!kKeepTextureNames)
    {
        mGroundTexture = LoadFrontEndTexture("ui_ground.png");
        mGroundNormalTexture = LoadFrontEndTexture("ui_ground_nm.png");
    }
    mLoadingTexture = LoadFrontEndTexture("ui_loading_temp.png");
    // The order is the hero's type, 0 to 3, the same as in LoadCharacterPictures and the featuring
    // pictures below; reordering one list would mismatch them.
    const char* const heroIcons[4] = {"ui_character_coconut.png", "ui_character_kiwi.png", "ui_character_cherry.png",
                                      "ui_character_carrot.png"};
    LoadFrontEndTextures(heroIcons, mHeroIcons);
    LoadCharacterPictures();
    const char* const buttons[4] = {"button_A.png", "button_B.png", "button_X.png", "button_Y.png"};
    LoadFrontEndTextures(buttons, mButtonTextures);
    mFeaturingDiscTexture = LoadFrontEndTexture("ui_featuring_disc.png");
    mHolderButtonTexture = LoadFrontEndTexture("ui_holder_button.png");
    mHolderFeaturingTexture = LoadFrontEndTexture("ui_holder_featuring.png");
    mHolderTitleTexture = LoadFrontEndTexture("ui_holder_title.png");
    mLightRayTexture = LoadFrontEndTexture("ui_lightray.png");
    mPauseFilterTexture = LoadFrontEndTexture("ui_pause_filter.png");
    mPauseHolderTexture = LoadFrontEndTexture("ui_pause_holder.png");
    mAreaClearedTexture = LoadFrontEndTexture("ui_area_cleared.png");
    const char* const featuring[4] = {"featuring_coconut.png", "featuring_kiwi.png", "featuring_cherry.png",
                                      "featuring_carrot.png"};
    LoadFrontEndTextures(featuring, mFeaturingTextures);
}

// Slots are indexed by character type. Of the 14, types 4, 5 and 13 are skipped and their slots
// get no character, so a caller must check for null.
void UI::CreateMenuCharacters()
{
    const Vector4 origin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    for (int32_t type = 0; type < kMenuCharacterCount; ++type)
    {
        const bool hero = type < kHeroCount;
        if (!hero && (type < kFirstEnemy || type > kLastEnemy))
        {
            continue;
        }
        GO_Character* character = new GO_Character(type, type, false);
        if (hero)
        {
            // The image the menu scene renders the hero into.
            character->mTrailTextures[0] = new Texture();
            // Without a renderer the texture object still exists but gets no storage; the count of
            // 1 below then still matches a non-null entry.
            if (HasRenderer())
            {
                CreateTextureRGBA8(kMenuCharacterImageSize, kMenuCharacterImageSize, character->mTrailTextures[0]);
            }
            character->mTrailCount = 1;
        }
        character->PlaceAt(origin, 0.0f);
        mMenuCharacters[type] = character;
    }
}

void UI::LoadCharacterPictures()
{
    // By character type; banana (4) and pineapple (5) have no picture.
    const char* const names[kCharacterPictureCount] = {
        "characters\\ui_character_coconut_big.png", "characters\\ui_character_kiwi_big.png",
        "characters\\ui_character_cherry_big.png",  "characters\\ui_character_carrot_big.png",
        nullptr,                                    nullptr,
        "characters\\ui_character_hotdog_big.png",  "characters\\ui_character_cheddar_big.png",
        "characters\\ui_character_meatball_big.png", "characters\\ui_character_shank_big.png",
        "characters\\ui_character_steak_big.png",   "characters\\ui_character_wedge_big.png",
        "characters\\ui_character_riot_big.png"};
    for (int32_t type = 0; type < kCharacterPictureCount; ++type)
    {
        // Every slot is written, with null where there is no name or no resource manager, so a
        // missing picture can be told by its null pointer.
        mCharacterPictures[type] =
            names[type] != nullptr && gResourceManager != nullptr ? gResourceManager->LoadTexture(names[type], true, 1)
                                                                  : nullptr;
    }
}

// Must run before the first button of a frame is drawn: a flag left at 1 would make a world's
// backdrop count as already drawn.
void UI::BeginButtonFrame()
{
    for (int32_t& drawn : mWorldDrawn)
    {
        drawn = 0;
    }
    GetButtonCanvas()->BeginFrame();
}

// Can be called on each entry to the menus: the launch state is reset every time, while worlds
// that already exist are kept with whatever they have loaded. The slot number is the id handed to
// the world.
void UI::InitializeWorlds()
{
    // Entering the menus: no launch is running.
    mLaunching = 0;
    mLaunchTimer = 0.0f;
    // One world per global world id, made on the first entry only; they
    // live as long as the game.
    for (int32_t i = 0; i < kWorldCount; ++i)
    {
        if (mWorlds[i] == nullptr)
        {
            mWorlds[i] = new World();
            mWorlds[i]->Initialize(i);
        }
    }
}

// Valid indices are 0 to 99. The result points into this object's own array, so it must not be
// deleted and ends with the object.
UIPage* UI::GetPage(int32_t index)
{
    if (index < 0 || index >= kPageCount)
    {
        return nullptr;
    }
    return &mPages[index];
}

// Players and mode start at -1, so both are shifted by one: players 1, mode 0, entry 2 reads
// mItemColors[2][1][2]. The bounds are tested on the shifted values, before the table is touched.
Vector4 UI::ItemColor(int32_t players, int32_t mode, int32_t entry) const
{
    if (players < -1 || players + 1 >= kItemColorPlayers || mode < -1 || mode + 1 >= kItemColorModes || entry < 0 ||
        entry >= kItemColorEntries)
    {
        return VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    }
    return mItemColors[players + 1][mode + 1][entry];
}

void UI::ReadSnapShotPosition(const char* fileName, int32_t levelId)
{
    tinyxml2::XMLDocument document;
    if (fileName == nullptr || !ParseLevelXml(document, fileName, levelId))
    {
        // Throws a plain string literal, so a handler has to catch const char*; catching
        // std::exception would miss it.
        throw "No level loaded";
    }
    // Every element in document order: the last one wins, and a value it
    // lacks is 0, not what an earlier one said. A value that is no finite
    // number is 0 too, and one past any level or camera distance the
    // nearest bound, each logged with the file.
    constexpr float kFarthest = 100000.0f;
    const char* keys[4] = {"x", "y", "z", "w"};
    for (const tinyxml2::XMLElement* element = document.RootElement()->FirstChildElement("SnapShotPosition");
         element != nullptr; element = element->NextSiblingElement("SnapShotPosition"))
    {
        float values[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            const char* text = element->Attribute(keys[i]);
            if (text == nullptr)
            {
                continue;
            }
            float value = 0.0f;
            const std::string field =
                LevelXmlPath(fileName, levelId) + ": SnapShotPosition " + keys[i] + " \"" + text + "\"";
            // The finite test is needed besides the parse result, since text such as "nan" can
            // parse as a float. NaN would also slip past the range check below, because comparing
            // it gives false. The slot keeps its initial 0.
            if (element->QueryFloatAttribute(keys[i], &value) != tinyxml2::XML_SUCCESS || !std::isfinite(value))
            {
                LogString(1, field + " is not a finite number; taking 0");
            }
            else if (std::fabs(value) > kFarthest)
            {
                // The sign is kept: "-250000" becomes -100000 and "250000" becomes 100000, while
                // exactly 100000 passes unchanged through the last branch.
                values[i] = value < 0.0f ? -kFarthest : kFarthest;
                LogString(1, field + " is outside -100000 to 100000; taking " + (value < 0.0f ? "-" : "") + "100000");
            }
            else
            {
                values[i] = value;
            }
        }
        // Stored inside the loop, so each element replaces the one before it, and a file without
        // such an element leaves the position as it was before the call.
        mSnapShotPosition = VectorSet(values[0], values[1], values[2], values[3]);
    }
}
