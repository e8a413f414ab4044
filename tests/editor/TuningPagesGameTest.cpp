// The main, system, environment and character pages in the whole game: one
// of the player's own levels, the editor opened with the pad's Back button
// and the pages walked with the pad.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "editor/EditorButtons.h"
#include "editor/EditorTuningPages.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/LightManager.h"
#include "world/Level.h"
#include "world/UIState.h"

#include "EditorPageDriving.h"
#include "support/AssetOverlay.h"
#include "support/BootedGame.h"
#include "support/DrawCapture.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"
#include "support/ShapeDrawingWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
constexpr int32_t kOwnLevelId = 1;
constexpr int32_t kKiwi = 1;
constexpr int32_t kMeatball = 8;
constexpr float kGroundLeft = 0.0f;
constexpr float kGroundRight = 240.0f;
constexpr float kGroundTop = 10.0f;
// Both characters stand 30 in from an end of the ground, so they are 180 apart. Its middle, x 120,
// is 90 from either, and the character page test relies on that gap.
constexpr float kHeroX = 30.0f;
constexpr float kEnemyX = 210.0f;

// The player's kiwi at the left end of a long ground, a meatball at its right end.
class TuningPagesGame : public ::testing::Test
{
protected:
    // Leaves each test in a running level with the editor open. The order matters: the level must
    // be saved before it can be started, and Back is pressed only once a level exists. A failed
    // assertion or a skip here keeps the test body from running, so the tests use gLevel and
    // gEditor without checking them again.
    void SetUp() override
    {
        if (!pad.Attached())
        {
            GTEST_SKIP() << "SDL refused a virtual pad or a real joystick is attached";
        }
        RunGameFrames(1);
        // Both characters start at y 12, which is 2 above the ground's top edge at 10.
        SaveUserLevel(kOwnLevelId, kKiwi, {{kKiwi, kHeroX, kGroundTop + 2.0f}, {kMeatball, kEnemyX, kGroundTop + 2.0f}},
                      [] {
                          // A block through its corners: the characters need no
                          // more ground than that, and it takes few line points.
                          AddCornerShape(ShapeDrawingWorld::Rectangle(kGroundLeft, 2.0f, kGroundRight, kGroundTop));
                      });
        gUI->mPlayMode = 0;
        ASSERT_TRUE(StartSelectedLevel(kOwnLevelId));
        // gLevel is checked only after these frames, not straight after the start call.
        RunGameFrames(30);
        ASSERT_NE(gLevel, nullptr);
        Tap(pad, SDL_CONTROLLER_BUTTON_BACK);
        ASSERT_TRUE(gEditor->mActive);
    }

    void TearDown() override { pad.Detach(); }

    // Gives the first character of the type, passing over empty entries in the list, or null when
    // there is none. Callers assert on the result before using it.
    GO_Character* CharacterOfType(int32_t type) const
    {
        for (GO_Character* character : gCharacters)
        {
            if (character != nullptr && character->mType == type)
            {
                return character;
            }
        }
        return nullptr;
    }

    // Members are built in the order they are declared and destroyed in reverse, so the game is
    // there before the overlay and the pad and outlives both. Keep it first.
    BootedGame game;
    // Made after the boot, which sets the assets root: the character page
    // saves into this copy of the assets.
    AssetOverlay assets;
    VirtualPad pad;
};

// Copies the row texts in page order, title first, so the result stays usable even if the page
// changes its rows afterwards.
std::vector<std::u16string> RowTexts(const EditorPage& page)
{
    std::vector<std::u16string> texts;
    for (const UIElement* element : page.mElements)
    {
        texts.push_back(element->mText);
    }
    return texts;
}
} // namespace

// Without a level (the front end) the main page has no level rows and the
// character page edits type 0, whose save row has no character to save.
TEST(TuningPagesWithoutLevel, TheMainPageHasNoLevelRowsAndTheCharacterPageEditsTypeZero)
{
    BootedGame game;
    ASSERT_EQ(gLevel, nullptr);
    struct Case
    {
        const char16_t* page;
        size_t rows;
        const char16_t* last;
    };
    // The main page's 13 rows are the title, 11 links and the separator; in a level four more
    // follow. The character page has to stay the last case, because the checks after the loop use
    // whichever page was opened last.
    for (const Case& c : {Case{u"Main", 13u, u"----------------------"},
                          {u"Environment Editor", 1u, u"Editor -- Environment"},
                          {u"Character Editor", 14u, u"Save Character"}})
    {
        SCOPED_TRACE(Narrow16(c.page));
        gEditor->OpenPage(c.page);
        EditorPage* page = CurrentPage();
        ASSERT_EQ(page, gEditor->mPages[c.page]);
        // No game frames run in this test, so the page is updated by hand with one frame's time.
        // It must be idle before its rows are counted.
        page->Update(1.0f / 60.0f);
        ASSERT_TRUE(page->IsIdle());
        EXPECT_EQ(page->mElements.size(), c.rows);
        EXPECT_EQ(page->mElements.back()->mText, c.last);
    }
    // The cast is unchecked and holds only because the loop ended on the character page.
    auto* character = static_cast<EditorPage_Character*>(CurrentPage());
    EXPECT_EQ(character->mCharacter, nullptr);
    auto* mass = RowOf<EditorButtonFloat>(character, u"mass");
    ASSERT_NE(mass, nullptr);
    // Addresses are compared, not values: the row must edit entry 0 of the table itself, and an
    // equal number held elsewhere would not do.
    EXPECT_EQ(mass->mValue, &gCharacterDefs[0].mWeight);
    auto* save = RowOf<EditorButtonSaveCharacter>(character, u"Save Character");
    ASSERT_NE(save, nullptr);
    // The row accepts a press even with no character, but its result stays at -1, where a
    // successful save gives 1. An increase is not taken at all.
    EXPECT_TRUE(save->HandleInput(kEditorPress)) << "the press is used up";
    EXPECT_EQ(save->mSaveResult, -1) << "nothing was saved";
    EXPECT_FALSE(save->HandleInput(kEditorIncrease));
}

// The rows are checked by position, so adding, removing or moving a row on the main page means
// changing the indices here.
TEST_F(TuningPagesGame, TheMainPageInALevelAddsTheWorldLineAndTheLevelActions)
{
    gEditor->OpenPage(u"Main");
    RunGameFrames(2);
    EditorPage* main = gEditor->mPages[u"Main"];
    ASSERT_EQ(CurrentPage(), main);
    const std::vector<std::u16string> rows = RowTexts(*main);
    // These are the 13 rows found without a level, then the world line and the three level
    // actions.
    ASSERT_EQ(rows.size(), 17u);
    const std::u16string links[] = {u"Static Editor", u"Background Editor", u"System Editor", u"Environment Editor",
                                    u"Character Editor", u"Particle Editor", u"Spawn Point Editor", u"Water Editor",
                                    u"Pickup Editor", u"Rope Editor", u"Light Editor"};
    EXPECT_EQ(rows[0], u"Editor -- Main");
    // Row 0 is the title, so link i sits in row i + 1: the first link is in row 1, the eleventh in
    // row 11, and the separator comes next in row 12.
    for (size_t i = 0; i < std::size(links); ++i)
    {
        EXPECT_EQ(rows[i + 1], links[i]);
    }
    EXPECT_EQ(rows[12], u"----------------------");
    char line[64];
    // The expected text is built from the UI's current world and level, so it doesn't depend on
    // which numbers the fixture's level gets.
    std::snprintf(line, sizeof line, "-= world %d level %d =-", gUI->mWorldId, gUI->mLevel);
    EXPECT_EQ(Narrow16(rows[13]), line);
    EXPECT_EQ(rows[14], u"Paste Level");
    EXPECT_EQ(rows[15], u"Copy Level");
    EXPECT_EQ(rows[16], u"Save Level");
    EXPECT_EQ(CursorText(), u"Static Editor") << "the title is passed over";
}

TEST_F(TuningPagesGame, PageLinksOpenTheirPagesAndUnknownOnesKeepTheMainPage)
{
    struct Case
    {
        const char16_t* link;
        const char16_t* opens; // null: the main page stays
        const char16_t* title;
    };
    // Each case begins on the page the one before left open, so the loop relies on OpenFromMain
    // getting back to the main page by itself. The static editor's null title only means its first
    // row is not compared.
    for (const Case& c : {Case{u"System Editor", u"System Editor", u"Editor -- System"},
                          {u"Environment Editor", u"Environment Editor", u"Editor -- Environment"},
                          {u"Character Editor", u"Character Editor", u"Character Editor"},
                          {u"Background Editor", u"Background Editor", u"Editor -- Background"},
                          {u"Particle Editor", nullptr, nullptr},
                          {u"Light Editor", nullptr, nullptr},
                          {u"Static Editor", u"Static Editor", nullptr}})
    {
        SCOPED_TRACE(Narrow16(c.link));
        const bool opened = OpenFromMain(pad, c.link);
        if (c.opens == nullptr)
        {
            EXPECT_FALSE(opened);
            EXPECT_EQ(CurrentPage(), gEditor->mPages[u"Main"]);
            EXPECT_EQ(CursorText(), c.link) << "the cursor stays on the link";
            // No page was opened, so there is no title to compare and the next link is tried.
            continue;
        }
        ASSERT_TRUE(opened);
        if (c.title != nullptr)
        {
            ASSERT_FALSE(CurrentPage()->mElements.empty());
            EXPECT_EQ(CurrentPage()->mElements.front()->mText, c.title);
        }
    }
}

TEST_F(TuningPagesGame, TheSystemRowsFlipTheEditorSwitches)
{
    ASSERT_TRUE(OpenFromMain(pad, u"System Editor"));
    struct Case
    {
        const char16_t* label;
        bool* value;
        int button;
    };
    // Press, right and left must each flip a switch. The directions don't stand for on and off:
    // left on a switch that is off is expected to turn it on.
    for (const Case& c : {Case{u"Gravity On", &gEditor->mGravityOn, SDL_CONTROLLER_BUTTON_A},
                          {u"Debug Text", &gEditor->mDebugText, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                          {u"Z Plane Lock", &gEditor->mZPlaneLock, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                          {u"Grid Active", &gEditor->mGridActive, SDL_CONTROLLER_BUTTON_A}})
    {
        SCOPED_TRACE(Narrow16(c.label));
        ASSERT_TRUE(WalkTo(pad, c.label));
        const bool before = *c.value;
        Tap(pad, c.button);
        EXPECT_EQ(*c.value, !before);
    }
}

// Each case sets a start value and taps the same button twice. The first tap shows the step or the
// stop, the second shows that a bound holds or that the step repeats.
TEST_F(TuningPagesGame, ValueRowsStepAndStopAtTheirBounds)
{
    struct Case
    {
        const char16_t* page;
        const char16_t* label;
        float start;
        int button;
        float once;
        float twice;
    };
    // About a quarter of pi, so the turn row should go from 1.0 to 1.7854 and then to 2.5708.
    const float turnStep = 0.7853982f;
    // Equal results for both taps mark a bound: Level X goes from 255.5 to 256 and stays there,
    // and at 64 a tap to the left changes nothing. Different results show the plain step: L1 r
    // goes from 0.5 to 0.525 to 0.55.
    for (const Case& c : {Case{u"Environment Editor", u"Level X", 255.5f, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 256.0f, 256.0f},
                          {u"Environment Editor", u"Level X", 64.0f, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 64.0f, 64.0f},
                          {u"Environment Editor", u"Level Y", 127.5f, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 128.0f, 128.0f},
                          {u"Environment Editor", u"L1 r", 0.5f, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0.525f, 0.55f},
                          {u"Character Editor", u"defense", 9.95f, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 10.0f, 10.0f},
                          {u"Character Editor", u"jump", 0.1f, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0.0f, 0.0f},
                          {u"Character Editor", u"turn", 1.0f, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1.0f + turnStep,
                           1.0f + 2.0f * turnStep},
                          {u"Character Editor", u"Stomp Speed", 1499.5f, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1500.0f,
                           1500.0f}})
    {
        SCOPED_TRACE(Narrow16(c.page) + " " + Narrow16(c.label));
        ASSERT_TRUE(OpenFromMain(pad, c.page));
        ASSERT_TRUE(WalkTo(pad, c.label));
        auto* row = RowOf<EditorButtonFloat>(CurrentPage(), c.label);
        ASSERT_NE(row, nullptr);
        // The row points at the live level or character definition, so the old value is kept and
        // put back after the taps. Otherwise the later cases would run with the altered one.
        const float kept = *row->mValue;
        *row->mValue = c.start;
        Tap(pad, c.button);
        // Steps such as 0.025 have no exact binary form, so the sums are compared with a small
        // tolerance.
        EXPECT_NEAR(*row->mValue, c.once, 1e-4f);
        Tap(pad, c.button);
        EXPECT_NEAR(*row->mValue, c.twice, 1e-4f);
        *row->mValue = kept;
    }
}

// The rows must point straight at the level's and light manager's own fields. Comparing addresses
// also catches two rows wired to each other's component, which equal values would hide.
TEST_F(TuningPagesGame, TheEnvironmentRowsEditTheLevelAndItsLights)
{
    ASSERT_TRUE(OpenFromMain(pad, u"Environment Editor"));
    EditorPage* page = CurrentPage();
    // Without a level the same page has its title row alone.
    EXPECT_EQ(page->mElements.size(), 29u);
    const LightManager* lights = gLevel->mLightManager;
    ASSERT_NE(lights, nullptr);
    struct Case
    {
        const char16_t* label;
        const float* value;
    };
    // The vertical lighting rows share one vector: y is the low value, z the high position and w
    // the high value.
    for (const Case& c : {Case{u"Level Time", &gLevel->mLevTime}, {u"Level X", &gLevel->mLevX},
                          {u"Level Y", &gLevel->mLevY}, {u"L1 z", &lights->mMainLightDir.z},
                          {u"L2 g", &lights->mMainLightColor2.y}, {u"Vert High Pos", &lights->mVerticalLighting.z},
                          {u"Vert Low Val", &lights->mVerticalLighting.y},
                          {u"Vert High Val", &lights->mVerticalLighting.w}, {u"Amb b", &lights->mAmbientColor.z},
                          {u"Fog a", &lights->mFogColor.w}, {u"Fog b", &lights->mFogColor.z}})
    {
        auto* row = RowOf<EditorButtonFloat>(page, c.label);
        ASSERT_NE(row, nullptr) << Narrow16(c.label);
        EXPECT_EQ(row->mValue, c.value) << Narrow16(c.label);
    }
}

TEST_F(TuningPagesGame, GoingBackFromTheEnvironmentPageLeavesNothingSelected)
{
    ASSERT_TRUE(OpenFromMain(pad, u"Environment Editor"));
    // Something has to be selected first, or the null check at the end would pass without the page
    // having cleared anything.
    gEditor->SelectNearestObject(nullptr, 0);
    ASSERT_NE(gEditor->mSelected, nullptr) << "the ground is there to select";
    // The back code as the pad's B sends it; the game's frame selects the
    // nearest object again after the page's input, so the page is asked here.
    CurrentPage()->HandleInput(kEditorBack);
    EXPECT_EQ(CurrentPage(), gEditor->mPages[u"Main"]);
    EXPECT_EQ(gEditor->mSelected, nullptr);
}

TEST_F(TuningPagesGame, TheCharacterPageEditsTheNearestCharacterElseThePlayersType)
{
    GO_Character* meatball = CharacterOfType(kMeatball);
    ASSERT_NE(meatball, nullptr);
    ASSERT_NE(gPlayers[0]->mCharacter, nullptr);
    ASSERT_EQ(gPlayers[0]->mCharacter->mType, kKiwi);
    struct Case
    {
        const char* where;
        Vector4 look;
        const CharacterDef* edited;
    };
    // The first case looks straight at the meatball and expects its definition. The second looks
    // inside the ground block, 90 from either character along x, where neither is picked and the
    // page falls back to the type of the first player's character.
    for (const Case& c : {Case{"at the meatball", meatball->mPosition, meatball->mDef},
                          {"over the middle of the ground", VectorSet(120.0f, 6.0f, 0.0f, 0.0f),
                           gPlayers[0]->mCharacter->mDef}})
    {
        SCOPED_TRACE(c.where);
        // The camera is moved and frames are run before the page is opened, and each case opens it
        // afresh, so the choice is made for the new view.
        MoveEditorCamera(c.look);
        RunGameFrames(2);
        ASSERT_TRUE(OpenFromMain(pad, u"Character Editor"));
        auto* mass = RowOf<EditorButtonFloat>(CurrentPage(), u"mass");
        ASSERT_NE(mass, nullptr);
        EXPECT_EQ(mass->mValue, &c.edited->mWeight);
        auto* run = RowOf<EditorButtonFloat>(CurrentPage(), u"AnimSpeedRun");
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->mValue, &c.edited->mRunAnimSpeed);
    }
}

// Follows one value all the way: stepped with the pad, saved through the page's own row, then read
// back from the XML file in the overlay.
TEST_F(TuningPagesGame, SaveCharacterWritesTheEditedDefinitionTheLoaderReads)
{
    GO_Character* meatball = CharacterOfType(kMeatball);
    ASSERT_NE(meatball, nullptr);
    MoveEditorCamera(meatball->mPosition);
    RunGameFrames(2);
    ASSERT_TRUE(OpenFromMain(pad, u"Character Editor"));
    ASSERT_TRUE(WalkTo(pad, u"defense"));
    auto* defense = RowOf<EditorButtonFloat>(CurrentPage(), u"defense");
    ASSERT_NE(defense, nullptr);
    const float before = *defense->mValue;
    // The value stops at 10, so near the top it is stepped down instead. At 10 a step up would
    // change nothing and the next assertion would fail.
    Tap(pad, before < 9.0f ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const float edited = *defense->mValue;
    // The value has to differ from the old one, or a file that was never rewritten could still
    // match.
    ASSERT_NE(edited, before);
    ASSERT_TRUE(WalkTo(pad, u"Save Character"));
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(RowOf<EditorButtonSaveCharacter>(CurrentPage(), u"Save Character")->mSaveResult, 1);

    // The file name comes from the definition's name, and the path leads into the overlay's copy
    // of the assets.
    const std::string path = assets.Path("Characters/character_" + meatball->mDef->name + ".xml");
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    const tinyxml2::XMLElement* attributes = document.RootElement()->FirstChildElement("attributes");
    ASSERT_NE(attributes, nullptr);
    // The number has been through text and back, so it is compared with a tolerance.
    EXPECT_NEAR(attributes->FloatAttribute("defense"), edited, 1e-4f);
    *defense->mValue = before;
}

TEST_F(TuningPagesGame, TheLevelActionsSetTheLevelsRequestsAndSaveLevelRestartsARunningSave)
{
    gEditor->OpenPage(u"Main");
    RunGameFrames(2);
    ASSERT_TRUE(WalkTo(pad, u"Save Level"));
    // The button is held for a single frame, so the request is read right after the frame that
    // took the press, while the save is still under way.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    RunGameFrames(1);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_GT(gLevel->mSaveRequest, 0) << "the press started the save";
    // A running save counts its request upwards. Waiting for step 3 or later makes the restart
    // visible, since the value then has to drop back to 1.
    ASSERT_LE(RunUntil(10, [] { return gLevel->mSaveRequest >= 3; }), 10) << "the sequence runs on";
    // The editor is hidden for the level's picture, so the row is pressed
    // as the page would press it.
    auto* save = RowOf<EditorButtonSaveLevel>(gEditor->mPages[u"Main"], u"Save Level");
    ASSERT_NE(save, nullptr);
    const int32_t midway = gLevel->mSaveRequest;
    EXPECT_TRUE(save->HandleInput(kEditorPress));
    EXPECT_EQ(gLevel->mSaveRequest, 1) << "from step " << midway;
    // Zero means that no save is running. The save is finished here so that it doesn't overlap
    // with the copy and paste checks.
    ASSERT_LE(RunUntil(30, [] { return gLevel->mSaveRequest == 0; }), 30) << "the save runs to its end";

    struct Case
    {
        const char16_t* label;
        int32_t Level::*request;
    };
    // The member pointer lets one loop check both rows, each against its own request field.
    for (const Case& c : {Case{u"Copy Level", &Level::mCopyRequest}, {u"Paste Level", &Level::mPasteRequest}})
    {
        auto* row = RowOf<EditorButtonBase>(gEditor->mPages[u"Main"], c.label);
        ASSERT_NE(row, nullptr);
        // An increase must be refused and leave the request at 0; only the press may set it to 1.
        EXPECT_FALSE(row->HandleInput(kEditorIncrease));
        EXPECT_EQ(gLevel->*c.request, 0);
        EXPECT_TRUE(row->HandleInput(kEditorPress));
        EXPECT_EQ(gLevel->*c.request, 1);
        // No frame runs between the press and this reset, so the level never gets to act on the
        // request.
        gLevel->*c.request = 0;
    }
}

TEST_F(TuningPagesGame, EveryPageOpenedFromTheMainPageShowsItsRows)
{
    struct Case
    {
        const char16_t* link;
        std::vector<const char16_t*> shown;
    };
    // These are samples of each page's texts, not full lists. On the system page "true" is a
    // switch's drawn value, not a row label.
    const std::vector<Case> cases = {
        {u"System Editor", {u"Editor -- System", u"Gravity On", u"Grid Active", u"true"}},
        {u"Environment Editor", {u"Editor -- Environment", u"Level Time", u"Level X", u"L1 x"}},
        {u"Character Editor", {u"Character Editor", u"mass", u"max_speed", u"accel"}},
        {u"Background Editor", {u"Editor -- Background"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow16(c.link));
        ASSERT_TRUE(OpenFromMain(pad, c.link));
        RunGameFrames(2);
        // Looks at what the editor really draws, where the other tests read the rows held by the
        // page.
        const DrawnPass drawn = CaptureDrawing([] { gEditor->Render(); });
        for (const char16_t* text : c.shown)
        {
            EXPECT_NE(drawn.Text(text), nullptr) << Narrow16(text);
        }
        // This text is a link on the main page, so finding it would mean that page is still drawn
        // beneath the new one.
        EXPECT_EQ(drawn.Text(u"Static Editor"), nullptr) << "the main page is closed";
        Tap(pad, SDL_CONTROLLER_BUTTON_B);
        EXPECT_EQ(CurrentPage(), gEditor->mPages[u"Main"]) << "back to the main page";
        RunGameFrames(2);
        const DrawnPass back = CaptureDrawing([] { gEditor->Render(); });
        // The title and Save Level are the main page's first and last rows in a level, so both
        // ends of the page must be drawn again.
        EXPECT_NE(back.Text(u"Editor -- Main"), nullptr);
        EXPECT_NE(back.Text(u"Save Level"), nullptr);
    }
}
