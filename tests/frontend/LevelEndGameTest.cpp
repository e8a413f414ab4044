// The running game ends a level on the level-end page: the exit level,
// launched from its world's level page, is won by its heroes falling into
// the exit; the rate prompt, then the results drawn whole (nothing of the
// prompt left, the glyphs upright, the foot actions apart at any window
// size) with the progress file saved once, "next" into the following level
// of the list, and after the list's last entry back to the world list with
// the next world selected.

#include "audio/SoundManager.h"
#include "game/Game.h"
#include "game/State.h"
#include "game/StateManager.h"
#include "core/files/FileSystem.h"
#include "core/input/InputSource.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UIButton.h"
#include "render/Render.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The exit level: its heroes start over the exit and are taken as they fall.
constexpr int32_t kExitWorld = 6;
constexpr int32_t kExitLevel = 8;

bool PageShows(const UIPage& page, const std::string& text)
{
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        if (page.mButtons[i] != nullptr && page.mButtons[i]->mName == text)
        {
            return true;
        }
    }
    return false;
}

const UIButton* PageButtonNamed(const UIPage& page, const std::string& name)
{
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        if (page.mButtons[i] != nullptr && page.mButtons[i]->mName == name)
        {
            return page.mButtons[i];
        }
    }
    return nullptr;
}

void Press(TestInputSource& keys, int scancode)
{
    HoldKeys(keys, {scancode}, 1);
    RunGameFrames(2);
}

// The one-player story level page of the exit level's world.
UIPage* ExitLevelsPage()
{
    for (UIPage& page : gUI->mPages)
    {
        if (page.mType == 3 && page.mPlayers == 0 && page.mMode == 0 && page.mWorld == kExitWorld)
        {
            return &page;
        }
    }
    return nullptr;
}

// The exit level played from its world's level page with the given level's
// entry selected, as a level button launches: the selection names the level
// whose score is kept and where "next" goes. The exit level has no button of
// its own, so the launch is the call a button makes.
void PlayTheExitLevelFrom(UIPage& page, int32_t slot)
{
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mGameType = 0;
    gUI->mCurrentPageIndex = page.mPageIndex;
    gUI->mCurrentPage = &page;
    gUI->SelectValue(slot);
    RunGameFrames(2);
    gUI->mLaunchPage = &page;
    gUI->LaunchLevel(kExitWorld, kExitLevel, 0, 0, 0);
    ASSERT_EQ(gUI->mLaunching, 1);
    RunUntil(60 * 10, [] { return gStateManager->mCurrent == gStateManager->GetState(kStateGame); });
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
    // Played on the test clock: the heroes fall into the exit.
    ASSERT_LE(RunUntil(60 * 20, [] { return gUI->mShowLevelEnd == 1; }), 60 * 20) << "the level never ended";
    RunGameFrames(1);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
}

// Won: the front end shows the rate prompt, its five stars with the lit
// ones in gold.
void ExpectTheRatePromptWithItsGoldStars(std::vector<uint32_t>* prompt)
{
    EXPECT_EQ(gLevelEndPage.mBuilt, 1);
    EXPECT_EQ(gLevelEndPage.mRatePrompt, 1);
    EXPECT_EQ(gLevelEndPage.mRating, 3);
    EXPECT_TRUE(PageShows(gLevelEndPage, "Please Rate '" + gUI->mLevelDescription + "'"));
    EXPECT_TRUE(PageShows(gLevelEndPage, "Rate It!"));

    RunGameFrames(60);
    *prompt = RunFrameAndReadWindow();
    const Vector4& centre = gLevelEndPage.mViewCentre;
    const Vector4 star =
        GetButtonCanvas()->Project(VectorSet(centre.x - 6.0f, centre.y + 1.0f, gLevelEndPage.mOrigin.z, 1.0f));
    const int x = static_cast<int>(star.x);
    const int y = kWindowHeight - 1 - static_cast<int>(star.y);
    ASSERT_TRUE(x >= 0 && x < kWindowWidth && y >= 0 && y < kWindowHeight) << x << ", " << y;
    const uint32_t pixel = (*prompt)[static_cast<size_t>(y) * kWindowWidth + x];
    const int r = static_cast<int>(pixel & 0xFF);
    const int b = static_cast<int>((pixel >> 16) & 0xFF);
    EXPECT_GT(r, 150) << "a lit star at its centre";
    EXPECT_GT(r, b + 60) << "gold, not white";
}

// The rating stays within 0 and 5, a step per 0.22 s, and nothing is saved
// while the prompt shows.
void ExpectTheRatingToStayWithinItsRange(TestInputSource& keys, const std::string& progress)
{
    HoldKeys(keys, {SDL_SCANCODE_LEFT}, 90);
    EXPECT_EQ(gLevelEndPage.mRating, 0);
    HoldKeys(keys, {SDL_SCANCODE_RIGHT}, 150);
    EXPECT_EQ(gLevelEndPage.mRating, 5);
    HoldKeys(keys, {SDL_SCANCODE_LEFT}, 30);
    EXPECT_FALSE(std::filesystem::exists(progress)) << "nothing saved while the prompt shows";
}

// "Rate It!": the results, saved once; the lines are revealed one by one,
// each label with its sound once, and the shown results allocate nothing.
void ExpectTheResultsSavedOnceAndRevealedLineByLine(TestInputSource& keys, const std::string& progress)
{
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_EQ(gLevelEndPage.mRatePrompt, 0);
    EXPECT_TRUE(PageShows(gLevelEndPage, "You Completed '" + gUI->mLevelDescription + "'"));
    ASSERT_TRUE(std::filesystem::exists(progress));
    const std::string saved = ReadText(progress);
    const int32_t total = gLevelEndPage.mTally.mTotal;
    // Kept for the entry the level was chosen by, in its world of the list.
    char line[96];
    std::snprintf(line, sizeof(line), "<levelinfo0_0_%d_%d mLevelScore=\"%d.000000\"", gUI->mCurrentPage->mWorldId,
                  gUI->mLevel, total);
    EXPECT_NE(saved.find(line), std::string::npos) << line;
    std::filesystem::remove(progress);

    const int32_t labelsBefore = gSoundManager->CountPlayRequests(982);
    const float final = gLevelEndPage.mRevealTimes[LevelEndPage::kRevealFinal];
    ASSERT_LE(RunUntil(1000, [&] { return gLevelEndPage.mTimeShown > final + 0.2f; }), 1000);
    const LevelEndPage::Tally& tally = gLevelEndPage.mTally;
    EXPECT_EQ(gSoundManager->CountPlayRequests(982) - labelsBefore, 4 + tally.mEnemyLine + tally.mTimeLine)
        << "score, bonus, crystal and total labels, and the enemy and time lines when shown";
    EXPECT_FALSE(std::filesystem::exists(progress)) << "the progress file is saved once per level end";

    RunGameFrames(10);
    AllocationWatch watch(true);
    RunGameFrames(20);
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
}

// The white cores of the page's texts: the ground is never this bright.
bool TextWhite(uint32_t pixel)
{
    return (pixel & 0xFFu) > 250u && ((pixel >> 8) & 0xFFu) > 250u && ((pixel >> 16) & 0xFFu) > 250u;
}

// 15 s into the results: of the prompt's white text pixels, only those the
// results' own white lines happen to cover are still white; a frame drawn
// over the prompt's frames keeps them all.
void ExpectNothingOfThePromptLeft(const std::vector<uint32_t>& prompt)
{
    RunGameFrames(15 * 60);
    const std::vector<uint32_t> results = RunFrameAndReadWindow();
    int32_t promptText = 0;
    int32_t stillWhite = 0;
    for (size_t i = 0; i < prompt.size() && i < results.size(); ++i)
    {
        if (TextWhite(prompt[i]))
        {
            ++promptText;
            stillWhite += TextWhite(results[i]) ? 1 : 0;
        }
    }
    ASSERT_GT(promptText, 1000) << "the prompt's texts were seen";
    EXPECT_LT(stillWhite * 100, promptText * 35) << stillWhite << " of " << promptText;
}

float Luminance(uint32_t r, uint32_t g, uint32_t b)
{
    return 0.3f * static_cast<float>(r) + 0.59f * static_cast<float>(g) + 0.11f * static_cast<float>(b);
}

// The A glyph of the results as the window shows it, against its picture
// file the right way up and upside down: the window matches the first.
void ExpectTheAGlyphUpright(const std::vector<uint32_t>& window)
{
    const UIButton* glyph = PageButtonNamed(gLevelEndPage, "button_A.png");
    ASSERT_NE(glyph, nullptr);
    SDL_Surface* loaded = IMG_Load((gFileSystem->GetAssetsPath() + "UI/button_A.png").c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* file = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(file, nullptr);
    const Vector4 p = glyph->mPosition;
    const float half = 0.5f * glyph->mSize;
    ButtonCanvas& canvas = *GetButtonCanvas();
    const Vector4 topLeft = canvas.Project(VectorSet(p.x - half, p.y + half, p.z, 1.0f));
    const Vector4 bottomRight = canvas.Project(VectorSet(p.x + half, p.y - half, p.z, 1.0f));
    const float width = bottomRight.x - topLeft.x;
    const float height = bottomRight.y - topLeft.y;
    ASSERT_GT(width, 10.0f);
    ASSERT_GT(height, 10.0f);
    // Sums of products of the centred luminances over the glyph's middle.
    double upright = 0.0;
    double flipped = 0.0;
    std::vector<float> shown;
    std::vector<float> straight;
    std::vector<float> turned;
    const uint32_t* texels = static_cast<const uint32_t*>(file->pixels);
    const int pitch = file->pitch / 4;
    for (float v = 0.2f; v < 0.8f; v += 0.02f)
    {
        for (float u = 0.2f; u < 0.8f; u += 0.02f)
        {
            const int x = static_cast<int>(topLeft.x + u * width);
            const int y = kWindowHeight - 1 - static_cast<int>(topLeft.y + v * height);
            ASSERT_TRUE(x >= 0 && x < kWindowWidth && y >= 0 && y < kWindowHeight);
            const uint32_t w = window[static_cast<size_t>(y) * kWindowWidth + x];
            shown.push_back(Luminance(w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF));
            const int fx = static_cast<int>(u * static_cast<float>(file->w));
            const uint32_t a = texels[static_cast<int>(v * static_cast<float>(file->h)) * pitch + fx];
            const uint32_t b = texels[static_cast<int>((1.0f - v) * static_cast<float>(file->h)) * pitch + fx];
            straight.push_back(Luminance(a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF));
            turned.push_back(Luminance(b & 0xFF, (b >> 8) & 0xFF, (b >> 16) & 0xFF));
        }
    }
    SDL_FreeSurface(file);
    auto mean = [](const std::vector<float>& values) {
        double sum = 0.0;
        for (float value : values)
        {
            sum += value;
        }
        return sum / static_cast<double>(values.size());
    };
    const double ms = mean(shown);
    const double ma = mean(straight);
    const double mb = mean(turned);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        upright += (shown[i] - ms) * (straight[i] - ma);
        flipped += (shown[i] - ms) * (turned[i] - mb);
    }
    EXPECT_GT(upright, 0.0);
    EXPECT_GT(upright, 2.0 * std::fabs(flipped)) << "upright " << upright << ", upside down " << flipped;
}

// The foot actions, glyph and text each, as world rectangles along the row.
struct Span
{
    float left = 0.0f;
    float right = 0.0f;
};

std::vector<Span> FootSpans()
{
    std::vector<Span> spans;
    for (const char* glyph : {"button_Y.png", "button_A.png", "button_X.png"})
    {
        const UIButton* picture = PageButtonNamed(gLevelEndPage, glyph);
        if (picture == nullptr)
        {
            continue;
        }
        spans.push_back({picture->mAnchor.x - 0.5f * picture->mSize, picture->mAnchor.x + 0.5f * picture->mSize});
    }
    for (const char* text : {gLevelEndPage.mBackText, gLevelEndPage.mNextText, gLevelEndPage.mReplayText})
    {
        const UIButton* line = PageButtonNamed(gLevelEndPage, text);
        if (line == nullptr)
        {
            continue;
        }
        spans.push_back({line->mAnchor.x, line->mAnchor.x + line->PlainTextWidth()});
    }
    return spans;
}

void ExpectFootSpansApart(const char* size)
{
    const std::vector<Span> spans = FootSpans();
    ASSERT_EQ(spans.size(), 6u) << size;
    for (size_t i = 0; i < spans.size(); ++i)
    {
        EXPECT_GT(spans[i].right - spans[i].left, 0.5f) << size;
        for (size_t j = i + 1; j < spans.size(); ++j)
        {
            const bool apart = spans[i].right <= spans[j].left || spans[j].right <= spans[i].left;
            EXPECT_TRUE(apart) << size << ": " << i << " [" << spans[i].left << ", " << spans[i].right << "] and " << j
                               << " [" << spans[j].left << ", " << spans[j].right << "]";
        }
    }
}

// The foot texts keep their world widths at a larger window: the row laid
// out at 1280 x 720 holds at 1920 x 1080 too.
void ExpectTheFootActionsApartAtBothSizes()
{
    ExpectFootSpansApart("1280 x 720");
    Render::Instance()->SetResolution(1920, 1080);
    ExpectFootSpansApart("1920 x 1080");
    Render::Instance()->SetResolution(kWindowWidth, kWindowHeight);
}

// "Next": the following level of the list, its slot selected.
void ExpectNextToStartTheFollowingLevel(TestInputSource& keys, const UIPage& list, int32_t slot)
{
    ASSERT_GE(gLevelEndPage.mNextLevel, 0);
    EXPECT_EQ(gLevelEndPage.mNextLevel, slot + 1);
    const std::string next = "Next Level: '" + list.mTextLines[slot + 1] + "'";
    EXPECT_STREQ(gLevelEndPage.mNextText, next.c_str());
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_EQ(gUI->mShowLevelEnd, 0);
    EXPECT_EQ(list.mSelectedSlot, slot + 1);
    RunGameFrames(5);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gUI->mLevelDescription, list.mTextLines[slot + 1]);
}

// The list's last entry: "Next World" goes back to the world list with the
// next world selected.
void ExpectTheListsLastEntryToLeadToTheWorldList(TestInputSource& keys, UIPage& list)
{
    ASSERT_NO_FATAL_FAILURE(PlayTheExitLevelFrom(list, list.mEntryCount - 1));
    EXPECT_EQ(gLevelEndPage.mRatePrompt, 1) << "every level end starts with the prompt";
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_STREQ(gLevelEndPage.mNextText, "Next World");
    UIPage* worlds = list.mParentPage;
    ASSERT_NE(worlds, nullptr);
    const int32_t world = worlds->mSelectedSlot;
    Press(keys, SDL_SCANCODE_SPACE); // all lines at once
    EXPECT_GT(gLevelEndPage.mTimeShown, gLevelEndPage.mRevealTimes[LevelEndPage::kRevealFinal]);
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_EQ(gUI->mShowLevelEnd, 0);
    EXPECT_EQ(gUI->mCurrentPage, worlds);
    EXPECT_EQ(worlds->mSelectedSlot, world + 1);
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
}
} // namespace

TEST(LevelEndGame, TheExitLevelWonShowsThePromptThenWholeResultsAndGoesOn)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    UIPage* list = ExitLevelsPage();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->mEntryCount, 3);

    const std::string progress = user.UserRoot() + LevelEndPage::kProgressFileName;
    std::filesystem::remove(progress);
    // Entry 0 is the world's story; entry 1 its first level.
    ASSERT_NO_FATAL_FAILURE(PlayTheExitLevelFrom(*list, 1));
    std::vector<uint32_t> prompt;
    ASSERT_NO_FATAL_FAILURE(ExpectTheRatePromptWithItsGoldStars(&prompt));
    ASSERT_NO_FATAL_FAILURE(ExpectTheRatingToStayWithinItsRange(keys, progress));
    ASSERT_NO_FATAL_FAILURE(ExpectTheResultsSavedOnceAndRevealedLineByLine(keys, progress));
    ASSERT_NO_FATAL_FAILURE(ExpectNothingOfThePromptLeft(prompt));
    ASSERT_NO_FATAL_FAILURE(ExpectTheAGlyphUpright(RunFrameAndReadWindow()));
    ASSERT_NO_FATAL_FAILURE(ExpectTheFootActionsApartAtBothSizes());
    ASSERT_NO_FATAL_FAILURE(ExpectNextToStartTheFollowingLevel(keys, *list, 1));
    ASSERT_NO_FATAL_FAILURE(ExpectTheListsLastEntryToLeadToTheWorldList(keys, *list));

    SetInputSource(nullptr);
    GameShutdown();
}
