// Menu button drawing: the status, award, score and option texts as pure
// functions of the button, its page and the progress record; what a button
// draws, recorded through the button canvas; and one box read back from the
// screen. The front end's state is set as its own update would leave it.

#include "render/GLTestEnv.h"

#include "audio/SoundManager.h"
#include "core/base/FrameTime.h"
#include "core/tables/Globals.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIButtonTexts.h"
#include "frontend/UIPage.h"
#include "frontend/UserProgress.h"
#include "players/Tournament.h"
#include "render/Camera.h"
#include "render/Texture.h"
#include "workshop/Workshop.h"
#include "workshop/WorkshopFilter.h"

#include "OwnedUIFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Restores the progress record, the option and shared-level globals.
class SavedGlobals
{
public:
    // The copies are taken when the fixture object is built, before its SetUp runs, so they hold
    // the values as they stood before the test wrote its own. The progress record is copied to the
    // heap, the rest is held by value in the object.
    SavedGlobals()
        : mProgress(std::make_unique<UserProgress>(gUserProgress)), mTournament(gTournament), mFilter(gWorkshopFilter),
          mSfx(gSfxVolume), mListed(gWorkshop.mListedCount)
    {
        // The whole item array is copied, not just the listed part, because a test also writes to
        // an item past the listed count: with four items listed it fills item 4 as well as item 3.
        for (int32_t i = 0; i < Workshop::kItemCapacity; ++i)
        {
            mItems[i] = gWorkshop.mItems[i];
        }
    }
    // As a member of a fixture this runs after the fixture's TearDown, so whatever a teardown
    // still changes in these globals is overwritten as well. A global that a test changes and that
    // is not copied here keeps the test's value.
    ~SavedGlobals()
    {
        gUserProgress = *mProgress;
        gTournament = mTournament;
        gWorkshopFilter = mFilter;
        gSfxVolume = mSfx;
        gWorkshop.mListedCount = mListed;
        for (int32_t i = 0; i < Workshop::kItemCapacity; ++i)
        {
            gWorkshop.mItems[i] = mItems[i];
        }
    }

private:
    std::unique_ptr<UserProgress> mProgress;
    Tournament mTournament;
    WorkshopFilter mFilter;
    float mSfx;
    int32_t mListed;
    WorkshopItem mItems[Workshop::kItemCapacity];
};

// Each 16-bit unit is cut down to a char, which keeps ASCII text as it is but would mangle
// anything wider. The texts the tests compare are plain ASCII.
std::string Narrow(const std::u16string& wide)
{
    std::string text;
    for (char16_t c : wide)
    {
        text += static_cast<char>(c);
    }
    return text;
}

// Keeps what buttons draw instead of drawing it; projection and measuring
// stay the game's.
class RecordingCanvas : public ButtonCanvas
{
public:
    // One recorded text call, with its arguments as they were passed. The colour's alpha is on the
    // 0 to 255 scale that the fade checks expect, while the quads carry theirs from 0 to 1.
    struct Text
    {
        std::string mText;
        float mX, mY, mScale;
        Vector4 mColour;
        int32_t mCentring;
    };

    // The quad is stored by value, but its texture stays a pointer. QuadsOf relies on that to find
    // the quads of one picture by identity.
    void DrawQuad(const ButtonQuad& quad) override { mQuads.push_back(quad); }
    // The text is converted and copied during the call, so a caller may pass a buffer that it
    // reuses for its next text.
    void DrawText(float x, float y, const char16_t* text, float scale, const Vector4& colour,
                  int32_t centring) override
    {
        mTexts.push_back({Narrow(text), x, y, scale, colour, centring});
    }
    // Writes are appended rather than kept as one value per register, so a test can walk them in
    // order and find which value a register was left with.
    void SetPixelConstant(int32_t reg, const Vector4& value) override { mConstants.emplace_back(reg, value); }
    // mTint is inherited from ButtonCanvas and holds the current state. The list beside it keeps
    // the order of the switches, which shows how a frame began and ended.
    void SetTint(int32_t on) override
    {
        mTint = on;
        mTintSwitches.push_back(on);
    }

    // Nothing here empties these lists between frames. A test that draws more than once has to
    // clear the list it reads, or it also counts what earlier frames drew.
    std::vector<ButtonQuad> mQuads;
    std::vector<Text> mTexts;
    std::vector<std::pair<int32_t, Vector4>> mConstants;
    std::vector<int32_t> mTintSwitches;
};

class ButtonTextsTest : public OwnedUITest
{
protected:
    SavedGlobals mSaved;
};

// A picture or text button placed on a page of the front end, as the page's
// add operations leave it.
class ButtonDrawTest : public OwnedDrawnUITest
{
protected:
    // The base set-up comes first because gUI and its camera are used right after it. The camera
    // stands 80 units in front of the origin and looks at it through a 1280 by 720 viewport, which
    // the pixel read-back relies on when it flips y with 720. The elapsed time comes to 0.2 when
    // counted in sixtieths of a second, and that is the frame scale in the expected text fades.
    void SetUp() override
    {
        OwnedDrawnUITest::SetUp();
        Camera& camera = *gUI->mCamera;
        camera.mPosition = VectorSet(0.0f, 0.0f, -80.0f, 1.0f);
        camera.mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        camera.SetViewport(0, 0, 1280, 720);
        camera.BuildMatrices();
        Globals::gElapsedTime = 0.2f / 60.0f; // a frame of a fifth of a sixtieth
        gUI->mCurrentPage = &Page();
        Page().mPageIndex = kPage;
        SetButtonCanvas(&mCanvas);
    }
    // The canvas is unhooked first, since it is a member of this fixture and must not be drawn to
    // once the fixture is gone. The buttons are released next, before the base class takes down
    // its own part.
    void TearDown() override
    {
        SetButtonCanvas(nullptr);
        mButtons.clear();
        OwnedDrawnUITest::TearDown();
    }

    static constexpr int32_t kPage = 92; // one the menu tree leaves free
    UIPage& Page() { return gUI->mPages[kPage]; }

    // The fixture owns the button and the page only points to it. Because each button has its own
    // allocation, the returned reference stays valid when mButtons grows. The place on the page is
    // the order of adding: the first button gets index 0, which is the number a label's mLink or
    // the page's mSelectedIndex refers to. For a picture button the name doubles as the file to
    // load. Home and current position start equal, and so do the sizes.
    UIButton& Add(const std::string& name, Vector4 home, float size, int32_t action, int32_t item, bool picture)
    {
        mButtons.push_back(std::make_unique<UIButton>());
        UIButton& button = *mButtons.back();
        button.mName = name;
        button.mHomePosition = button.mPosition = home;
        button.mSize = button.mHomeSize = size;
        button.mAction = action;
        button.mItemIndex = item;
        button.mBaseColor = button.mDrawnColor = VectorSet(0.2f, 0.4f, 0.6f, 1.0f);
        button.mNormalColor = VectorSet(0.2f, 0.4f, 0.6f, 1.0f);
        button.mHighlightColor = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
        button.mTextStyle = kTextStyleSmall;
        if (picture)
        {
            button.mTexture = gResourceManager->LoadTexture(name, false, 1);
        }
        button.mOwner = &Page();
        Page().mButtons[Page().mButtonCount++] = &button;
        return button;
    }

    // One frame of the page: update, then draw, in index order.
    void Frame()
    {
        // All buttons are updated before the first one is drawn, so a label that depends on a
        // linked box sees that box's state of this frame, whichever of the two has the lower
        // index.
        gUI->BeginButtonFrame();
        for (int32_t i = 0; i < Page().mButtonCount; ++i)
        {
            Page().mButtons[i]->Update(i, 1.0f / 60.0f);
        }
        for (int32_t i = 0; i < Page().mButtonCount; ++i)
        {
            Page().mButtons[i]->Render();
        }
    }

    // The result keeps the order of drawing, so when each button draws the picture once, entry i
    // belongs to button i.
    std::vector<ButtonQuad> QuadsOf(Texture* texture) const
    {
        std::vector<ButtonQuad> found;
        for (const ButtonQuad& quad : mCanvas.mQuads)
        {
            if (quad.mTexture == texture)
            {
                found.push_back(quad);
            }
        }
        return found;
    }

    SavedGlobals mSaved;
    RecordingCanvas mCanvas;
    std::vector<std::unique_ptr<UIButton>> mButtons;
};
} // namespace

// The progress values differ at every depth, so a line that reads the wrong level of the record
// shows a wrong number. Page type 0 with item 2 must give 40 and 10 from mPlayers[2], type 1 with
// item 3 gives 55 and 20 from mModes[3], and type 2 in mode 1 with item 4 gives 75 and 25 from
// mWorlds[4].
TEST_F(ButtonTextsTest, StatusLinesByStatusPageTypeModeAndSlot)
{
    gUserProgress.mPlayers[2].mPlayersCompletion = 40.0f;
    gUserProgress.mPlayers[2].mPlayersCompletionStar = 10.0f;
    gUserProgress.mPlayers[0].mModes[3].mModeCompletion = 55.0f;
    gUserProgress.mPlayers[0].mModes[3].mModeCompletionStar = 20.0f;
    gUserProgress.mPlayers[0].mModes[1].mWorlds[4].mWorldCompletion = 75.0f;
    gUserProgress.mPlayers[0].mModes[1].mWorlds[4].mWorldCompletionStar = 25.0f;
    const Vector4 locked = {0.9f, 0.6f, 0.6f, 1.0f};
    struct Case
    {
        int32_t status, pageType, mode, slot, item;
        const char* text;
        Vector4 colour;
        int32_t numbers;
        float first, second;
    };
    // Status 0 and -1 both read as locked. In mode 4 the lock text depends on the slot and exists
    // for slots 1 to 4; slots 0 and 5 give an empty line. A row with numbers set expects an empty
    // text and the two completion shares instead.
    const Case cases[] = {
        {0, 3, 0, 2, 2, "LOCKED! - Complete the previous level to unlock", locked, 0, 0, 0},
        {-1, 3, 0, 2, 2, "LOCKED! - Complete the previous level to unlock", locked, 0, 0, 0},
        {0, 2, 1, 6, 6, "LOCKED! - Complete previous area to unlock", locked, 0, 0, 0},
        {0, 2, 3, 7, 7, "EARLY ACCESS LOCK! - We're working on it!", locked, 0, 0, 0},
        {0, 2, 4, 1, 1, "LOCKED! - Complete 'Rorizu' to unlock", locked, 0, 0, 0},
        {0, 2, 4, 2, 2, "LOCKED! - Complete 'Swapzy' to unlock", locked, 0, 0, 0},
        {0, 2, 4, 3, 3, "LOCKED! - Complete 'Countdown' to unlock", locked, 0, 0, 0},
        {0, 2, 4, 4, 4, "LOCKED! - Complete Bonus Modes to unlock", locked, 0, 0, 0},
        {0, 2, 4, 0, 0, "", {}, 0, 0, 0},
        {0, 2, 4, 5, 5, "", {}, 0, 0, 0},
        {0, 1, 0, 1, 1, "LOCKED! - Complete 'Adventure' to unlock", locked, 0, 0, 0},
        {0, 0, 0, 1, 1, "", {}, 0, 0, 0},
        {0, 4, 0, 1, 1, "", {}, 0, 0, 0},
        {1, 3, 0, 1, 1, "Incomplete", {0.8f, 0.5f, 0.2f, 1.0f}, 0, 0, 0},
        {1, 0, 0, 2, 2, "", {}, 1, 40.0f, 10.0f},
        {1, 1, 0, 3, 3, "", {}, 1, 55.0f, 20.0f},
        {1, 2, 1, 4, 4, "", {}, 1, 75.0f, 25.0f},
        {1, 4, 0, 0, 0, "", {}, 0, 0, 0},
        {2, 3, 0, 0, 0, "Completed", {0.5f, 0.75f, 0.5f, 1.0f}, 0, 0, 0},
        {4, 1, 0, 0, 0, "Completed", {0.5f, 0.75f, 0.5f, 1.0f}, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " type " << c.pageType << " mode " << c.mode
                                        << " slot " << c.slot);
        const ButtonStatusLine line = StatusLineFor(c.status, c.pageType, 0, c.mode, c.slot, c.item);
        EXPECT_STREQ(line.mText, c.text);
        EXPECT_EQ(line.mNumbers, c.numbers);
        // The colour is compared just for rows that have a text. Rows with numbers check the two
        // shares, and rows with neither stop at the empty text and the flag.
        if (c.numbers != 0)
        {
            EXPECT_FLOAT_EQ(line.mFirst, c.first);
            EXPECT_FLOAT_EQ(line.mSecond, c.second);
        }
        else if (c.text[0] != 0)
        {
            EXPECT_FLOAT_EQ(line.mColour.x, c.colour.x);
            EXPECT_FLOAT_EQ(line.mColour.y, c.colour.y);
            EXPECT_FLOAT_EQ(line.mColour.z, c.colour.z);
            EXPECT_FLOAT_EQ(line.mColour.w, c.colour.w);
        }
    }
}

TEST_F(ButtonTextsTest, AwardLinesAndScoreKeys)
{
    struct Award
    {
        int32_t status, pageType, item, mode;
        const char* text;
    };
    // Status 2, 3 and 4 select bronze, silver and gold on a page of type 3, and status 1 gives
    // nothing. The two rows for item 0 show that a gold status stays silent in mode 0 but not in
    // mode 1. On a page of type 2 the button's own name comes back unchanged.
    const Award awards[] = {
        {1, 3, 2, 1, ""},
        {2, 3, 2, 1, "Bronze Star Awarded!"},
        {3, 3, 2, 1, "Silver Star Awarded!"},
        {4, 3, 2, 1, "Gold Star Awarded!"},
        {4, 3, 0, 0, ""},
        {4, 3, 0, 1, "Gold Star Awarded!"},
        {4, 2, 2, 1, "Best *: run"},
    };
    for (const Award& a : awards)
    {
        EXPECT_STREQ(AwardLineFor("Best *: run", a.status, a.pageType, a.item, a.mode), a.text)
            << "status " << a.status << " type " << a.pageType;
    }

    // The scores of the front end's selection and the page's selected slot.
    gUI->mPlayers = 0;
    gUI->mMode = 1;
    gUI->mWorld = 2;
    // This score sits in entry 1 although gUI->mPlayers is 0: the total is looked up through the
    // page's selected slot, which is set to 1 below.
    gUserProgress.mPlayers[1].mPlayersScore = 1234.0f;
    gUserProgress.mPlayers[0].mModes[1].mModeScore = 567.0f;
    gUserProgress.mPlayers[0].mModes[1].mWorlds[2].mLevelScore[3] = 89.0f;
    gUserProgress.mPlayers[0].mModes[1].mWorlds[2].mLevelScore[4] = 0.0f;
    UIPage& page = gUI->mPages[5];
    UIButton box3;
    // The level comes from the linked box's action and not from its place on the page. Link 0
    // leads to action 1003, so level 3 and its score of 89; link 1 leads to action 1004, so level
    // 4, whose score of 0 is shown as an empty text.
    box3.mAction = 1003;
    UIButton box4;
    box4.mAction = 1004;
    UIButton score;
    score.mOwner = &page;
    page.mButtons[0] = &box3;
    page.mButtons[1] = &box4;
    page.mButtons[2] = &score;
    page.mButtonCount = 3;
    page.mSelectedSlot = 1;
    struct Score
    {
        const char* key;
        int32_t link, status;
        const char* text;
    };
    const Score scores[] = {
        {"score_players", -1, 1, "total score: 1234"},
        {"score_mode", -1, 1, "mode score: 567"},
        {"score_level", 0, 1, "89"},
        {"score_level", 1, 1, ""},
        {"score_level", 0, 0, ""},
        {"score_players", -1, 0, ""},
        {"score_world", -1, 1, ""},
    };
    for (const Score& s : scores)
    {
        score.mName = s.key;
        score.mLink = s.link;
        score.mStatus = s.status;
        // The buffer starts with a text so that the rows expecting an empty result prove that the
        // function writes the terminator itself instead of leaving the buffer alone.
        char out[64] = "untouched";
        ScoreTextFor(score, ClassifyButtonText(s.key), out, sizeof(out));
        EXPECT_STREQ(out, s.text) << s.key << " link " << s.link << " status " << s.status;
    }
    EXPECT_EQ(ClassifyButtonText("status_"), ButtonTextKind::kStatus);
    EXPECT_EQ(ClassifyButtonText("Best *: run"), ButtonTextKind::kAward);
    EXPECT_EQ(ClassifyButtonText("score_world"), ButtonTextKind::kScoreWorld);
    EXPECT_EQ(ClassifyButtonText("Play"), ButtonTextKind::kPlain);
}

TEST_F(ButtonTextsTest, OptionAndSharedLevelKeysReadTheirValues)
{
    gWorkshopFilter.mSortText = "Newest";
    gWorkshopFilter.mPlayersText = "2 Players";
    gWorkshopFilter.mModeText = "Co-Op";
    gWorkshopFilter.mCreatorText = "Friends";
    gWorkshopFilter.mWorldText = "Jungle";
    gWorkshop.mItems[3].mOwner = "Mira";
    gWorkshop.mItems[3].mModeTagText = "mode_coop";
    gWorkshop.mItems[3].mPlayersId = 2;
    // With four items listed, slot 3 is the last one that counts. Item 4 is given a text on
    // purpose: slot 4 must still read as empty, so the count decides and not what the array
    // happens to hold.
    gWorkshop.mListedCount = 4;
    gWorkshop.mItems[4].mModeTagText = "mode_left_from_an_earlier_list";
    gTournament.mPlayerCount = 4;
    gTournament.mGameCount = 6;
    gTournament.mGameLength = 250.0f;
    gTournament.mTeamPlay = 1;
    gTournament.mGameType = 0;
    UIPage& tournamentPage = gUI->mPages[7];
    tournamentPage.mPlayers = 1;
    UIPage& sharedPage = gUI->mPages[8];
    sharedPage.mPlayers = 2;
    sharedPage.mSelectedSlot = 3;
    UIPage& pastTheList = gUI->mPages[9];
    pastTheList.mPlayers = 2;
    pastTheList.mSelectedSlot = 4;
    struct Key
    {
        const char* name;
        UIPage* page;
        int32_t circular;
        const char* text;
    };
    // An option key is replaced by its value when the button is circular and its page is of the
    // right kind: mPlayers 1 for the tournament keys, 2 for the shared-level keys. Failing either,
    // the name itself comes back, as the rows with circular 0 and with the other page show. The
    // game length is printed with six decimals, so 250 reads "250.000000".
    const Key keys[] = {
        {"Your Levels", &sharedPage, 0, "Your * Co-Op * Levels"},
        {"ul", &sharedPage, 0, "Mira"},
        {"ul_gt", &sharedPage, 0, "mode_coop, 2 Players"},
        {"ul", &pastTheList, 0, ""},
        {"ul_gt", &pastTheList, 0, ""},
        {"playercount", &tournamentPage, 1, "4"},
        {"gamecount", &tournamentPage, 1, "6"},
        {"gametype", &tournamentPage, 1, "All Out"},
        {"gamelength", &tournamentPage, 1, "250.000000"},
        {"teamplay", &tournamentPage, 1, "Yes"},
        {"playercount", &tournamentPage, 0, "playercount"},
        {"playercount", &sharedPage, 1, "playercount"},
        {"sharedsort", &sharedPage, 1, "Newest"},
        {"sharedplayers", &sharedPage, 1, "2 Players"},
        {"sharedtype", &sharedPage, 1, "Co-Op"},
        {"sharedauthor", &sharedPage, 1, "Friends"},
        {"sharedworld", &sharedPage, 1, "Jungle"},
        {"sharedworld", &tournamentPage, 1, "sharedworld"},
        {"Adventure", &sharedPage, 0, "Adventure"},
    };
    for (const Key& k : keys)
    {
        UIButton button;
        button.mName = k.name;
        button.mOwner = k.page;
        button.mCircular = k.circular;
        char out[128] = {};
        KeyTextFor(button, out, sizeof(out));
        EXPECT_STREQ(out, k.text) << k.name;
    }
    gTournament.mTeamPlay = 0;
    gTournament.mGameType = 1;
    // The expected game type text is taken from GameTypeText itself, so this comparison alone
    // would pass on an empty string. The two checks after the loop rule that out, and also that
    // type 1 reads the same as type 0.
    for (const auto& [name, text] : {std::pair{"teamplay", "No"}, std::pair{"gametype", GameTypeText(1)}})
    {
        UIButton button;
        button.mName = name;
        button.mOwner = &tournamentPage;
        button.mCircular = 1;
        char out[128] = {};
        KeyTextFor(button, out, sizeof(out));
        EXPECT_STREQ(out, text);
    }
    EXPECT_STRNE(GameTypeText(1), "All Out");
    EXPECT_STRNE(GameTypeText(1), "");
}

TEST_F(ButtonDrawTest, AnExtraTextFollowsItsBoxSelectionAndWobble)
{
    Page().mType = 2;
    UIButton& box = Add("ui_square_alpha.png", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 10.0f, 5, 0, true);
    UIButton& label = Add("Collect the seeds", VectorSet(0.0f, -8.0f, 0.0f, 0.0f), 4.0f, -3, -1, false);
    // The link is the box's index on the page. The box was added first, so it is 0 and the label
    // is 1.
    label.mLink = 0;
    Page().mSelectedIndex = 1; // the label's own index: its box is not selected
    Page().mSelectedSlot = 3;
    struct Case
    {
        int32_t anchored;
        float wobbleZ;
        int32_t texts;
        float alpha; // 0..255
    };
    // For a label that is not screen anchored the expected alpha rises with the box's wobble z
    // from 2 to 4, as (z - 2) / 2 x 255: 2 gives 0 and no text at all, 3 gives 127.5, 4 gives 255.
    // An anchored label stays hidden even at 4.
    const Case cases[] = {{1, 4.0f, 0, 0.0f}, {0, 2.0f, 0, 0.0f}, {0, 3.0f, 1, 127.5f}, {0, 4.0f, 1, 255.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "anchored " << c.anchored << " wobble z " << c.wobbleZ);
        mCanvas.mTexts.clear();
        label.mScreenAnchored = c.anchored;
        // A full frame runs first so that the update settles the label's colour and sees the new
        // anchoring. The wobble is written after it, because the box's own update would move the
        // value again.
        Frame();
        box.mWobble.z = c.wobbleZ; // where the box's spring stands in this frame
        // This drops the texts of the full frame, so the count below covers the single Render call
        // of the label.
        mCanvas.mTexts.clear();
        gUI->BeginButtonFrame();
        label.Render();
        ASSERT_EQ(static_cast<int32_t>(mCanvas.mTexts.size()), c.texts);
        if (c.texts == 1)
        {
            EXPECT_EQ(mCanvas.mTexts[0].mText, "Collect the seeds");
            // The label's own alpha is multiplied in, which leaves the fade as the thing under
            // test whatever colour the update chose.
            EXPECT_NEAR(mCanvas.mTexts[0].mColour.w, c.alpha * label.mCurrentColor.w, 0.5f);
        }
    }

    // Selected with its box, the text fades in with the box's wobble
    // energy: 1 - (1 - frame scale x energy x 5)^3.
    Page().mSelectedIndex = 0;
    Frame();
    // With the frame scale of 0.2, energy 0.5 gives 0.2 x 0.5 x 5 = 0.5 and a fade of 1 - 0.5^3 =
    // 0.875. Energy 2 gives a product of 2, past the end of the curve, and the fade is held at 1.
    for (const auto& [energy, fade] : {std::pair{0.0f, 0.0f}, std::pair{0.5f, 0.875f}, std::pair{2.0f, 1.0f}})
    {
        box.mWobbleEnergy = energy;
        mCanvas.mTexts.clear();
        gUI->BeginButtonFrame();
        label.Render();
        if (fade == 0.0f)
        {
            // At no energy the text must not be drawn at all; a draw with alpha 0 would fail here.
            EXPECT_TRUE(mCanvas.mTexts.empty()) << "energy " << energy;
            continue;
        }
        ASSERT_EQ(mCanvas.mTexts.size(), 1u) << "energy " << energy;
        EXPECT_NEAR(mCanvas.mTexts[0].mColour.w, 255.0f * fade * label.mCurrentColor.w, 0.5f) << "energy " << energy;
    }
}

TEST_F(ButtonDrawTest, SoundValuesAboveTheSettingAreWhiteAtHalfAlpha)
{
    Page().mPlayers = 3;
    Page().mMode = 1;
    Page().mType = 3;
    gSfxVolume = 3.0f;
    std::vector<UIButton*> values;
    for (int32_t i = 0; i <= 10; ++i)
    {
        // The eleven values stand 10 units apart from x = -50 to 50 with actions 600 to 610. The
        // spacing lets the recorded centre tell which value a quad belongs to.
        values.push_back(&Add("ui_square_outline.png", VectorSet(-50.0f + 10.0f * i, 0.0f, 0.0f, 0.0f), 8.0f,
                              600 + i, i, true));
    }
    Page().mSelectedIndex = 3;
    Page().mSelectedSlot = 3;
    Frame();
    Texture* face = values[0]->mTexture;
    ASSERT_NE(face, nullptr);
    const std::vector<ButtonQuad> faces = QuadsOf(face);
    // All values are loaded from one file name and are expected to share one texture, so this
    // count also says that each value draws its face exactly once.
    ASSERT_EQ(faces.size(), values.size());
    for (size_t i = 0; i < faces.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "value " << i);
        EXPECT_NEAR(faces[i].mCentre.x, values[i]->mPosition.x, 1e-4f);
        // The setting is 3, so values 0 to 3 keep the colour their update gave them and 4 to 10
        // turn white at half alpha. The value equal to the setting still counts as reached.
        if (i > 3)
        {
            EXPECT_FLOAT_EQ(faces[i].mColour.x, 1.0f);
            EXPECT_FLOAT_EQ(faces[i].mColour.y, 1.0f);
            EXPECT_FLOAT_EQ(faces[i].mColour.z, 1.0f);
            EXPECT_FLOAT_EQ(faces[i].mColour.w, 0.5f);
        }
        else
        {
            EXPECT_NEAR(faces[i].mColour.x, values[i]->mCurrentColor.x, 1e-5f);
            EXPECT_NEAR(faces[i].mColour.z, values[i]->mCurrentColor.z, 1e-5f);
            EXPECT_NEAR(faces[i].mColour.w, values[i]->mCurrentColor.w, 1e-5f);
        }
    }
}

TEST_F(ButtonDrawTest, APictureNotLoadedYetDrawsNothingWhileItsLabelDraws)
{
    Page().mType = 3;
    UIButton& preview = Add("lev0_3_image", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 10.0f, 1003, 3, false);
    preview.mTexture = gUI->mBlankTexture; // an image button's texture before its picture is read
    Add("Seed Valley", VectorSet(0.0f, -7.0f, 0.0f, 0.0f), 4.0f, -1, -1, false);
    Frame();
    EXPECT_TRUE(mCanvas.mQuads.empty());
    ASSERT_EQ(mCanvas.mTexts.size(), 1u);
    EXPECT_EQ(mCanvas.mTexts[0].mText, "Seed Valley");
}

TEST_F(ButtonDrawTest, TintAndButtonLightAreResetAfterEveryPicture)
{
    Page().mType = 3;
    gUI->mImageTint = VectorSet(0.9f, 0.3f, 0.2f, 1.0f);
    UIButton& box = Add("ui_square_alpha_inverse.png", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 10.0f, 1001, 1, true);
    box.mImage = gUI->mEmptyTexture;
    Frame();
    ASSERT_FALSE(mCanvas.mTintSwitches.empty());
    EXPECT_EQ(mCanvas.mTintSwitches.front(), 1);
    EXPECT_EQ(mCanvas.mTintSwitches.back(), 0);
    bool lightReset = false;
    bool tintReset = false;
    // Each flag follows the last write to its register, so a zero that is later overwritten does
    // not count. Both start false, so a register that is never written fails the test too.
    for (const auto& [reg, value] : mCanvas.mConstants)
    {
        const bool zero = value.x == 0.0f && value.y == 0.0f && value.z == 0.0f && value.w == 0.0f;
        lightReset = reg == 4 ? zero : lightReset;
        tintReset = reg == 6 ? zero : tintReset;
    }
    EXPECT_TRUE(lightReset);
    EXPECT_TRUE(tintReset);
}

TEST_F(ButtonDrawTest, ASelectedGoldLevelBoxShowsTheStarStripsFrameAtItsCorner)
{
    Page().mType = 3;
    Page().mPlayers = 0;
    Page().mMode = 1;
    Page().mWorld = 2;
    gUI->mMode = 1;
    // The update derives the box's status from this record entry: world 2 of mode 1, level 1,
    // matching the box's action 1001 and item 1. The check on box.mStatus after the frame confirms
    // that the lookup arrived there.
    gUserProgress.mPlayers[0].mModes[1].mWorlds[2].mLevelStatus[1] = kStatusGold;
    UIButton& box = Add("ui_square_alpha_inverse.png", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 10.0f, 1001, 1, true);
    Page().mSelectedIndex = 0;
    Page().mSelectedSlot = 1;
    SetButtonCanvas(nullptr); // the game's own drawing
    // Frames of the front end move the strips on.
    for (int32_t i = 0; i < 23; ++i)
    {
        gUI->Update(1.0f / 60.0f);
    }
    // The frame number is read before drawing and has to be above 0, both to show that the strip
    // has moved and to give the comparison below a real previous frame.
    const int32_t frame = gUI->mAnimFrame[0];
    ASSERT_GT(frame, 0);
    gShaderPipe->SetDefaultStates();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Frame();
    ASSERT_EQ(box.mStatus, kStatusGold);
    const Vector4 corner = gUI->mCamera->WorldToScreen(VectorSet(-2.7f, -2.7f, 0.0f, 1.0f));
    // WorldToScreen counts rows from the top and the read-back counts them from the bottom, hence
    // the flip: row 0 becomes 719.
    const std::array<int, 4> pixel =
        ReadPixel(static_cast<int>(corner.x), 720 - 1 - static_cast<int>(corner.y));
    // The strip's middle of frame n is (200, 10 + 5n, 255 - 8n), in the gold
    // of the award (2, 1.5, 0.5), held to 255.
    auto expected = [](int n) {
        // For frame 10 the strip holds (200, 60, 175). Times the gold that is 400, 90 and 87.5,
        // which becomes 255, 90 and 87 after the limit and the cut to whole numbers.
        return std::array<int, 3>{255, std::min(255, static_cast<int>((10 + 5 * n) * 1.5f)),
                                  static_cast<int>((255 - 8 * n) * 0.5f)};
    };
    const std::array<int, 3> want = expected(frame);
    EXPECT_TRUE(Near(pixel, want[0], want[1], want[2], 3))
        << "frame " << frame << " read " << pixel[0] << " " << pixel[1] << " " << pixel[2];
    // One frame further changes green by about 7.5 and blue by 4, both more than the tolerance of
    // 3, so a strip that is one frame off is told apart. Red is at its limit in every frame and
    // says nothing here.
    for (int other : {frame - 1, frame + 1})
    {
        const std::array<int, 3> near = expected(other);
        EXPECT_FALSE(Near(pixel, near[0], near[1], near[2], 3)) << "frame " << other;
    }
}

TEST_F(ButtonDrawTest, EveryPictureButtonsDrawIsAGeneratedFile)
{
    const UIScene& scene = gUI->mScene;
    const Texture* const pictures[] = {
        gUI->mSquareTexture,       gUI->mCircleTexture,       gUI->mSquareShadowTexture,
        gUI->mLockedSquareTexture, gUI->mLockedIconTexture,   gUI->mStarAnimTexture,
        gUI->mTickAnimTexture,     gUI->mStarIconTexture,     gUI->mTickIconTexture,
        gUI->mEmptyTexture,        gUI->mVeilTexture,         gUI->mSquareInverseSelectedTexture,
        scene.mSquareGlow,         scene.mComicHolderTop,     scene.mComicHolderBottom,
        scene.mControllerPicture,  scene.mBackstoryPicture,
    };
    int32_t index = 0;
    for (const Texture* picture : pictures)
    {
        SCOPED_TRACE(testing::Message() << "picture " << index++);
        ASSERT_NE(picture, nullptr);
        // The resource manager's default texture is a valid texture too, so IsValid alone would
        // not notice a picture that ended up with it.
        EXPECT_NE(picture, gResourceManager->mDefaultTexture);
        EXPECT_TRUE(picture->IsValid());
    }
    // The strips hold 32 square frames side by side.
    for (const Texture* strip : {gUI->mStarAnimTexture, gUI->mTickAnimTexture})
    {
        EXPECT_EQ(strip->mWidth, 32 * strip->mHeight);
    }
}
