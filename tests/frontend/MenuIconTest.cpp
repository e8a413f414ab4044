// The menu buttons' icons in the booted game: which icon each entry of the
// menu tree gets, how the icon render puts a button's parts together in the
// icon target of its slot, and the character rings' morphs.

#include "MenuIconSupport.h"
#include "MenuPages.h"

#include "characters/GO_Character.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "frontend/UIScene.h"
#include "render/GX.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace menu_icons;

namespace
{
using menu_pages::kAchievements;
using menu_pages::kAwards;
using menu_pages::kBonus;
using menu_pages::kControls;
using menu_pages::kCoOp;
using menu_pages::kCreate;
using menu_pages::kFirstInformationPage;
using menu_pages::kInformation;
using menu_pages::kLastInformationPage;
using menu_pages::kLeaderboards;
using menu_pages::kPlay;
using menu_pages::kRoot;
using menu_pages::kSettings;
using menu_pages::kShared;
using menu_pages::kTwoUp;
using menu_pages::kVersus;
// Two of the shared page ids under the names the tests use: the mode list is the "1 UP" page and
// the world list is the adventure page, whose entries carry no icon.
constexpr int32_t kOneUp = menu_pages::kModeList;
constexpr int32_t kAdventure = menu_pages::kWorldList;

// The game as a player starts it, on the root page after the boot's pulse.
class MenuIcons : public ::testing::Test
{
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can use gUI and
    // the scene without checking them again. The textures have to be loaded first, because the
    // tests look up the expected part pictures by file name.
    void SetUp() override
    {
        BootToFrontEnd();
        RunGameFrames(30);
        ASSERT_NE(gUI, nullptr);
        ASSERT_EQ(gUI->mScene.mTexturesLoaded, 1);
    }

    // The page pointer is dereferenced at once, so the id has to name a page that exists.
    UIPage& Page(int32_t id) { return *gUI->GetPage(id); }
    UIScene& Scene() { return gUI->mScene; }

    // Fixture members are constructed before SetUp runs, so this and the frame time below are in
    // place when the game boots. They are destroyed in reverse order after the test.
    ScopedUserRoot mUser;
    ScopedGlobal<float> mFrame{Globals::gElapsedTime, 1.0f / 60.0f};
};

// The button's own two targets: square, of the sizes given; 0 for none.
void ExpectOwnTargets(const UIButton& b, const int32_t (&sizes)[2])
{
    const Texture* targets[2] = {b.mIconTarget, b.mIconTarget2};
    for (int t = 0; t < 2; ++t)
    {
        // A size of 0 asks for a null pointer, so a target created without need fails here even if
        // nothing ever draws into it.
        if (sizes[t] == 0)
        {
            EXPECT_EQ(targets[t], nullptr) << "target " << t;
            continue;
        }
        // The assertion protects the two reads below. It leaves only this helper, not the calling
        // test, so the caller goes on with its other checks.
        ASSERT_NE(targets[t], nullptr) << "target " << t;
        EXPECT_EQ(targets[t]->mWidth, sizes[t]);
        EXPECT_EQ(targets[t]->mHeight, sizes[t]);
    }
}
} // namespace

// Reads the buttons as the boot left them on the pages, so this covers the way from page and
// position to the icon builder as well as the builder's values. The table near the end of the file
// calls the builder directly.
TEST_F(MenuIcons, EveryEntryGetsTheIconOfItsPageAndPosition)
{
    struct Case
    {
        int32_t page;
        int32_t position;
        int32_t kind;
        // The part count is independent of how many pictures are set. The root's third entry has
        // count 1 but three pictures, all three hidden, so the checks below go through four parts
        // whatever the count.
        int32_t count;
        int32_t targets[2]; // sizes of the button's own targets; 0 none
        // Bit i stands for part i: 7 hides parts 0, 1 and 2, while 2 hides part 1 alone.
        int32_t hidden;     // bits of the hidden parts
        bool heroes;
        // Names left out of a row are null and mean that the part must have no picture. The hero
        // rings also give null for part 0 explicitly, because their first picture is part 1.
        const char* parts[4];
        float offsets[4][2];
    };
    const Case cases[] = {
        {kRoot, 0, 1, 2, {0, 0}, 0, false, {"button_joystick_base.png", "button_joystick_top.png"}, {}},
        {kRoot, 1, 2, 4, {0, 0}, 0, false,
         {"button_joystick_base.png", "button_joystick_base.png", "button_joystick_top.png", "button_joystick_top.png"},
         {}},
        {kRoot, 2, 50, 1, {128, 0}, 7, false, {"button_share.png", "button_world.png", "button_bulb.png"}, {}},
        {kRoot, 3, 3, 1, {128, 0}, 7, false,
         {"button_settings_spanner.png", "button_settings_screw.png", "button_settings_cog.png"}, {}},
        {kRoot, 4, 19, 2, {0, 0}, 0, false, {"button_podium.png", "button_trophy.png"}, {{0, 32}, {0, -3}}},
        {kRoot, 5, 16, 1, {0, 0}, 0, false, {"button_dejavu1.png"}, {}},
        {kOneUp, 0, 14, 4, {128, 0}, 2, false,
         {"button_untouch1.png", "button_bonus1.png", "button_untouch2.png", "button_untouch3.png"}, {}},
        {kOneUp, 1, 7, 3, {256, 256}, 0, true, {nullptr, "button_arrow.png"}, {}},
        {kBonus, 3, 17, 4, {128, 256}, 3, true,
         {"button_hourglass_fill1.png", "button_hourglass_fill2.png", "button_hourglass.png"}, {}},
        {kTwoUp, 0, 47, 3, {256, 256}, 0, true, {nullptr, "button_arrow.png"}, {}},
        {kTwoUp, 1, 34, 4, {0, 0}, 0, false,
         {"button_leaderboard_list.png", "button_leaderboard_entry.png", "button_leaderboard_entry.png",
          "button_leaderboard_entry.png"},
         {{0, 17}, {0, -5}, {0, 21}, {0, 47}}},
        {kVersus, 0, 48, 2, {0, 0}, 0, false, {"button_bonus1.png", "button_glove.png"}, {{35, -17}, {-31, 32}}},
        {kVersus, 1, 49, 2, {0, 0}, 0, false, {"button_uparrow.png", "button_uparrow.png"}, {{0, 60}, {0, -60}}},
        {kShared, 1, 52, 2, {0, 0}, 0, false, {"button_bulb.png", "button_hammer.png"}, {{35, -17}, {-31, 32}}},
        {kPlay, 0, 53, 1, {0, 0}, 0, false, {"button_view.png"}, {{0, 18}}},
        {kCreate, 0, 54, 2, {0, 0}, 0, false, {"button_cog1.png", "button_cog2.png"}, {{-25, 32}, {30, 0}}},
        {kSettings, 4, 39, 2, {0, 0}, 0, false, {"button_info_circle.png", "button_info_i.png"}, {}},
        {kInformation, 3, 43, 1, {128, 0}, 0, false,
         {"button_pickup_heart.png", "button_pickup_magic.png", "button_pickup_shield.png"}, {}},
        {kAwards, 1, 21, 1, {128, 0}, 3, false, {"button_podium.png", "button_podium2.png"}, {}},
        {kLeaderboards, 0, 34, 4, {0, 0}, 0, false,
         {"button_leaderboard_list.png", "button_leaderboard_entry.png", "button_leaderboard_entry.png",
          "button_leaderboard_entry.png"},
         {{0, 22}, {0, 0}, {0, 26}, {0, 52}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " position " << c.position);
        UIButton* b = IconButton(Page(c.page), c.position);
        // This ends the whole test at the first entry without an icon button, so the rows after it
        // are not checked in that run.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->mIconKind, c.kind);
        EXPECT_EQ(b->mIconPartCount, c.count);
        ExpectOwnTargets(*b, c.targets);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(b->mPartHidden[i].x != 0.0f, (c.hidden & (1 << i)) != 0) << "part " << i;
            // Pictures are compared by pointer, so a part has to hold the very texture the
            // resource manager returns for that name, not a second copy of it.
            const Texture* expected = c.parts[i] != nullptr ? gResourceManager->FindTexture(c.parts[i], 1) : nullptr;
            EXPECT_EQ(b->mIconParts[i], expected) << "part " << i;
            if (expected != nullptr)
            {
                // If both lookups had ended at the default texture, the pointers would still be
                // equal and the comparison above would prove nothing.
                EXPECT_NE(expected, gResourceManager->GetDefaultTexture()) << c.parts[i] << " was read";
            }
        }
        // Offsets are compared only in rows that give some. Looking at part 0 and the y of part 1
        // is enough to find those: the "Play" row is recognised by its {0, 18}. Rows without
        // offsets are skipped here, and the builder test below checks their zeros.
        if (c.offsets[0][0] != 0.0f || c.offsets[0][1] != 0.0f || c.offsets[1][1] != 0.0f)
        {
            for (int i = 0; i < c.count; ++i)
            {
                EXPECT_EQ(b->mPartOffset[i].x, c.offsets[i][0]) << "part " << i;
                EXPECT_EQ(b->mPartOffset[i].y, c.offsets[i][1]) << "part " << i;
            }
        }
        for (int32_t type = 0; type < UIButton::kIconCharacterCount; ++type)
        {
            const GO_Character* hero = b->mIconCharacters[type];
            // A button has either a hero for every character type or none at all, and each hero
            // sits at the index of its own type.
            EXPECT_EQ(hero != nullptr, c.heroes) << "hero " << type;
            if (hero != nullptr)
            {
                EXPECT_EQ(hero->mType, type);
                EXPECT_EQ(hero->mBody, nullptr) << "icon heroes have no body";
            }
        }
    }
}

TEST_F(MenuIcons, PagesThatShareTheirIconsByPositionAndPagesWithout)
{
    // The root's six buttons in button order.
    std::vector<int32_t> kinds;
    for (int32_t position = 0; position < 6; ++position)
    {
        const UIButton* b = IconButton(Page(kRoot), position);
        // A position without an icon button adds 0 instead of being left out, so each value in the
        // list stays at its own position.
        kinds.push_back(b != nullptr ? b->mIconKind : 0);
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 50, 3, 19, 16}));

    // Whole pages: every entry the same kind (0: none), or kinds by
    // position and none past the seventh.
    struct PageCase
    {
        int32_t first;
        int32_t last;
        int32_t kind; // -1: the information kinds by position
    };
    const PageCase pages[] = {
        {kInformation, kInformation, -1},
        {kFirstInformationPage, kLastInformationPage, -1},
        {kAchievements, kAchievements, 20},
        {kLeaderboards, kLeaderboards + 3, 34},
        {kAdventure, kAdventure, 0},
        {kCoOp, kCoOp, 0},
        {kControls, kControls, 0},
    };
    // Counts the information entries past the seventh that were really checked, so that the rule
    // for them cannot pass merely because no page has such an entry.
    int32_t informationEighths = 0;
    for (const PageCase& p : pages)
    {
        for (int32_t id = p.first; id <= p.last; ++id)
        {
            UIPage& page = Page(id);
            ASSERT_GT(page.mEntryCount, 0) << "page " << id;
            for (int32_t position = 0; position < page.mEntryCount; ++position)
            {
                // A position can be counted as an entry and still have no button on the page.
                // There is nothing to check there, and it must not count as an eighth entry
                // either.
                if (ButtonsAt(page, position) == 0)
                {
                    continue;
                }
                // Information pages number their kinds from 40 by position: position 3 expects 43,
                // position 6 expects 46, and position 7 expects 0, which is no icon. The other
                // rows expect their one kind at every position.
                const int32_t expected = p.kind >= 0 ? p.kind : (position < 7 ? 40 + position : 0);
                informationEighths += p.kind < 0 && position >= 7 ? 1 : 0;
                const UIButton* b = IconButton(page, position);
                EXPECT_EQ(b != nullptr ? b->mIconKind : 0, expected) << "page " << id << " position " << position;
            }
        }
    }
    EXPECT_GT(informationEighths, 0) << "an information page has an eighth entry";
    EXPECT_EQ(Page(kAchievements).mEntryCount, 12);

    // A button without icon is skipped by the icon render.
    UIButton* plain = nullptr;
    for (int32_t i = 0; i < Page(kAdventure).mButtonCount && plain == nullptr; ++i)
    {
        // Any button at position 0 will do, since the loop above has already shown that no button
        // at a position of this page has an icon kind.
        plain = Page(kAdventure).mButtons[i]->mItemIndex == 0 ? Page(kAdventure).mButtons[i] : nullptr;
    }
    ASSERT_NE(plain, nullptr);
    // The scene's count of composed icons shows whether the call did any work: it must be the same
    // before and after.
    const int64_t composed = Scene().mIconsComposed;
    Scene().RenderButtonIcon(plain, -1);
    EXPECT_EQ(Scene().mIconsComposed, composed);
}

TEST_F(MenuIcons, ComposedPartSitsAtItsOffsetWithItsAlpha)
{
    // The root's "Exit" draws one part: each case places it and fades it,
    // and the icon target of the button's slot shows it there.
    UIButton* exit = IconButton(Page(kRoot), 5);
    ASSERT_NE(exit, nullptr);
    // The slot is asked for with the same -1 that is passed to RenderButtonIcon below, so the
    // picture read back is the one that call drew.
    Texture* target = Scene().IconSlotTarget(Scene().IconSlot(exit, -1));
    ASSERT_NE(target, nullptr);
    struct Case
    {
        // x and y move the part in pixels of the target, with y growing downwards. z is added to
        // an alpha of 1, and motionX is added on top of x.
        float x, y, z, motionX;
    };
    const Case cases[] = {{0, 0, 0, 0}, {40, -30, 0, 0}, {-25, 20, -0.5f, 0}, {10, 35, -0.25f, -30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.x << ", " << c.y << " alpha change " << c.z);
        exit->mPartOffset[0] = VectorSet(c.x, c.y, c.z, 0.0f);
        exit->mPartMotion[0] = VectorSet(c.motionX, 0.0f, 0.0f, 0.0f);
        // With spin and size change at zero, the cases differ only in place and alpha, whatever
        // the frames since the boot left in these fields.
        exit->mPartSpin[0].x = 0.0f;
        exit->mPartScale[0].z = 0.0f;
        Scene().RenderButtonIcon(exit, -1);
        const Picture icon(target);
        ASSERT_TRUE(icon.Read());
        // The centre of everything the part covers, rim and all (the
        // part's shape is symmetric about its centre).
        double sx = 0.0, sy = 0.0, n = 0.0;
        for (int y = 0; y < icon.Height(); ++y)
        {
            for (int x = 0; x < icon.Width(); ++x)
            {
                if (icon.At(x, y).a > 0)
                {
                    // The half steps measure from texel centres. A shape that covers columns 0 to
                    // 255 then averages exactly 128, where plain indices would give 127.5.
                    sx += x + 0.5;
                    sy += y + 0.5;
                    n += 1.0;
                }
            }
        }
        // Also keeps the divisions below away from zero, and keeps a few stray texels from passing
        // as the part.
        ASSERT_GT(n, 1000.0);
        // 128 is the middle of the icon. The last case has x 10 and motion -30, so the part is
        // expected at 128 + 10 - 30 = 108 across and 128 + 35 = 163 down.
        const float cx = 128.0f + c.x + c.motionX;
        const float cy = 128.0f + c.y;
        EXPECT_NEAR(sx / n, cx, 1.5);
        EXPECT_NEAR(sy / n, cy, 1.5);
        // Two passes of alpha a over a clear target leave a * a + a * a * (1 - a).
        const float a = 1.0f + c.z;
        const Texel centre = icon.At(static_cast<int>(cx), static_cast<int>(cy));
        // With no alpha change this is 255. A change of -0.5 gives a = 0.5 and 255 * 0.25 * 1.5,
        // about 96; a change of -0.25 gives about 179. A single pass would leave only about 64 and
        // 143, so a lost second pass shows.
        EXPECT_NEAR(centre.a, 255.0f * a * a * (2.0f - a), 3.0f);
    }
}

TEST_F(MenuIcons, CharacterRingShowsItsHeroAloneOnAModePageOfTheFirstMode)
{
    // The "Bonus" entry of "1 UP" runs its button update once, so its ring
    // has its weights, cycle and heroes' animations; then the ring is
    // morphed half way between two heroes, once on its own page and once as
    // if it stood on the world page of the first mode.
    UIPage& oneUp = Page(kOneUp);
    UIButton* ring = IconButton(oneUp, 1);
    ASSERT_NE(ring, nullptr);
    ring->mHighlight = 1.0f;
    ring->AnimateIcon(1.0f / 60.0f);
    // The cycle has to be set up before phase 1 can mean hero 1 with hero 2 as the next one.
    ASSERT_EQ(ring->mIconFrames, 4.0f);
    struct Case
    {
        UIPage* page;
        bool alone;
    };
    const Case cases[] = {{&oneUp, false}, {&Page(kAdventure), true}};
    // These two values are what makes the adventure page the world page of the first mode. If the
    // page tree changed, the second case would no longer test what it is for, so they are checked
    // first.
    ASSERT_EQ(Page(kAdventure).mType, 2);
    ASSERT_EQ(Page(kAdventure).mMode, 0);
    // The owner is only borrowed for each case. The ring still belongs to the "1 UP" page and gets
    // it back after the loop.
    UIPage* own = ring->mOwner;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "page " << c.page->mPageIndex);
        ring->mOwner = c.page;
        // Phase and morph are set again for each case, so both start from the same point and the
        // owner page is the only thing that differs.
        ring->mIconPhase = 1.0f;
        ring->mIconMorph = 0.5f;
        // The heroes' pass runs before the morph pass, and the pictures are copied only after
        // both, so all three belong to the same case.
        Scene().RenderIconCharacters(ring);
        Scene().RenderIconMorph(ring);
        const Picture hero(Scene().mIconMorphTargets[1]);
        const Picture next(Scene().mIconMorphTargets[2]);
        const Picture shown(ring->mIconTarget);
        ASSERT_TRUE(hero.Read() && next.Read() && shown.Read());
        // Two empty pictures would count as equal, so both heroes must cover a fair area before
        // the comparison below means anything.
        ASSERT_GT(hero.Opaque(), 500) << "the hero was drawn";
        ASSERT_GT(next.Opaque(), 500) << "the next hero was drawn";
        int32_t differing = 0;
        for (int y = 0; y < 256; ++y)
        {
            for (int x = 0; x < 256; ++x)
            {
                const Texel a = hero.At(x, y);
                const Texel b = shown.At(x, y);
                // Small rounding differences from drawing do not count: alpha may be off by 8, and
                // the three colour channels by 24 in sum, for example 8 each.
                differing += std::abs(a.a - b.a) > 8 || ColourDistance(a, b) > 24 ? 1 : 0;
            }
        }
        if (c.alone)
        {
            // A few texels may still differ, for instance along the hero's outline. The half-way
            // morph of the other case has to differ in more than ten times as many.
            EXPECT_LT(differing, 50) << "the ring shows hero 1 alone";
        }
        else
        {
            EXPECT_GT(differing, 500) << "the ring is half way to the next hero";
        }
    }
    ring->mOwner = own;
}

TEST_F(MenuIcons, FirstMorphRestartsFromThePictureMorphedToThenContinuesFromItsOwn)
{
    // "Adventure" of "1 UP" cycles its pictures through its own 128 target;
    // its page was never shown, so its first morph is still to come.
    UIButton* b = IconButton(Page(kOneUp), 0);
    ASSERT_NE(b, nullptr);
    // The restart flag is still as construction left it. Had the page been shown and its icon
    // morphed, the first pass below would already be a continuing one.
    ASSERT_EQ(b->mIconRestart, 1);
    b->mHighlight = 1.0f;
    b->AnimateIcon(1.0f / 60.0f);
    ASSERT_GT(b->mIconFrames, 1.0f);
    // Both morphs start from a target filled magenta: the restart takes
    // nothing of it, the next morph goes on from it.
    std::vector<Picture> results;
    // The loop variable is the flag value expected before each pass and is never written to the
    // button. The first morph has to clear the flag itself, which makes the second pass the
    // continuing one.
    for (const int restart : {1, 0})
    {
        SCOPED_TRACE(testing::Message() << "restart " << restart);
        EXPECT_EQ(b->mIconRestart, restart);
        // Both passes start from the same opaque fill and the same morph value, so a difference
        // between the results comes from the restart flag.
        FillOpaque(b->mIconTarget, 1.0f, 0.0f, 1.0f);
        b->mIconMorph = 0.0f;
        Scene().RenderIconMorph(b);
        EXPECT_EQ(b->mIconRestart, 0);
        // A Picture holds its own copy of the pixels, so the fill of the second pass cannot change
        // the first result.
        results.emplace_back(b->mIconTarget);
        ASSERT_TRUE(results.back().Read());
    }
    int32_t magenta = 0;
    int32_t towardMagenta = 0;
    for (int y = 0; y < results[0].Height(); ++y)
    {
        for (int x = 0; x < results[0].Width(); ++x)
        {
            const Texel restarted = results[0].At(x, y);
            const Texel continued = results[1].At(x, y);
            magenta += restarted.r > 200 && restarted.b > 200 && restarted.g < 60 ? 1 : 0;
            // Counts texels that are redder or bluer than after the restart by more than 20. That
            // is the trace of the magenta fill showing through the second morph.
            towardMagenta += continued.r - restarted.r > 20 || continued.b - restarted.b > 20 ? 1 : 0;
        }
    }
    EXPECT_EQ(magenta, 0) << "the restart leaves nothing of what the target held";
    EXPECT_GT(towardMagenta, 1000) << "later morphs go on from the target's own picture";
}

namespace
{
// One row of the icon table as a button starts with it.
struct StartCase
{
    // The menu place the builder is asked for. The root rows have -1 for players and mode, "1 UP"
    // has players 0 with mode -1, and "Bonus" has players 0 with mode 4.
    int32_t players, mode, item;
    int32_t kind, count;
    // The list may be shorter than the button's parts: a part past its end is expected to have no
    // picture, just like a null entry.
    std::vector<const char*> parts; // null: no picture for that part
    int32_t targets[2];             // sizes of the button's own targets; 0 none
    float offsets[4][2];
    // The expected z of each part's scale. Rows that give fewer than four values leave the rest at
    // 0.
    float sizes[4];
    int32_t hidden; // bits of the hidden parts
    // The only two spins that are not zero in some row: the y spin of part 3 and the z spin of
    // part 1. All the other spins are checked against zero.
    float spinY3, spinZ1;
    bool heroes;
};

constexpr const char* kBase = "button_joystick_base.png";
constexpr const char* kTop = "button_joystick_top.png";
constexpr const char* kEntry = "button_leaderboard_entry.png";
// These shared lists have to stay above the table. Objects in one source file are initialised in
// order of definition, and the table copies the lists when it is built.
const std::vector<const char*> kUntouch = {"button_untouch1.png", "button_bonus1.png", "button_untouch2.png",
                                           "button_untouch3.png"};
const std::vector<const char*> kBoard = {"button_leaderboard_list.png", kEntry, kEntry, kEntry};
const std::vector<const char*> kArrows = {"button_uparrow.png", "button_uparrow.png"};
const std::vector<const char*> kTrophy = {"button_bonus1.png", "button_trophy_white.png"};

// Some rows repeat an icon at a later item, such as 49 at items 1 and 9 of ".VS", to show that the
// kind does not depend on the exact position there. The last rows expect kind 0 with every value
// at zero.
const StartCase kStartCases[] = {
    // The root page.
    {-1, -1, 0, 1, 2, {kBase, kTop}, {0, 0}, {}, {}, 0, 0, 0, false},
    {-1, -1, 1, 2, 4, {kBase, kBase, kTop, kTop}, {0, 0}, {}, {}, 0, 1.0f, 0, false},
    {-1, -1, 2, 50, 1, {"button_share.png", "button_world.png", "button_bulb.png"}, {128, 0}, {}, {}, 7, 0, 0, false},
    {-1, -1, 3, 3, 1, {"button_settings_spanner.png", "button_settings_screw.png", "button_settings_cog.png"},
     {128, 0}, {}, {}, 7, 0, 0, false},
    {-1, -1, 4, 19, 2, {"button_podium.png", "button_trophy.png"}, {0, 0}, {{0, 32}, {0, -3}}, {-0.2f, -0.3f}, 0, 0,
     1.0f, false},
    {-1, -1, 5, 16, 1, {"button_dejavu1.png"}, {0, 0}, {}, {}, 0, 0, 0, false},
    // "1 UP" and "Bonus".
    {0, -1, 0, 14, 4, kUntouch, {128, 0}, {}, {}, 2, 0, 0, false},
    {0, -1, 1, 7, 3, {nullptr, "button_arrow.png"}, {256, 256}, {}, {}, 0, 0, 0, true},
    {0, 4, 0, 14, 4, kUntouch, {128, 0}, {}, {}, 2, 0, 0, false},
    {0, 4, 1, 15, 4, {"button_choosy1.png", "button_choosy1.png", "button_choosy1.png", "button_choosy2.png"},
     {0, 0}, {}, {}, 0, 0, 0, false},
    {0, 4, 2, 16, 1, {"button_dejavu1.png"}, {0, 0}, {}, {}, 0, 0, 0, false},
    {0, 4, 3, 17, 4, {"button_hourglass_fill1.png", "button_hourglass_fill2.png", "button_hourglass.png"},
     {128, 256}, {}, {}, 3, 0, 0, true},
    {0, 4, 4, 18, 2, {"button_qmark1.png", "button_qmark2.png"}, {0, 0}, {}, {}, 0, 0, 0, false},
    // "2 UP" and ".VS".
    {1, -1, 0, 47, 3, {nullptr, "button_arrow.png"}, {256, 256}, {}, {}, 0, 0, 0, true},
    {1, -1, 1, 34, 4, kBoard, {0, 0}, {{0, 17}, {0, -5}, {0, 21}, {0, 47}}, {}, 0, 0, 0, false},
    {1, 1, 0, 48, 2, {"button_bonus1.png", "button_glove.png"}, {0, 0}, {{35, -17}, {-31, 32}}, {-0.45f, -0.25f}, 0,
     0, 1.0f, false},
    {1, 1, 1, 49, 2, kArrows, {0, 0}, {{0, 60}, {0, -60}}, {-0.3f, -0.3f}, 0, 0, 0, false},
    {1, 1, 9, 49, 2, kArrows, {0, 0}, {{0, 60}, {0, -60}}, {-0.3f, -0.3f}, 0, 0, 0, false},
    // "Shared", "Play" and "Create".
    {2, -1, 0, 1, 2, {kBase, kTop}, {0, 0}, {}, {}, 0, 0, 0, false},
    {2, -1, 1, 52, 2, {"button_bulb.png", "button_hammer.png"}, {0, 0}, {{35, -17}, {-31, 32}}, {-0.45f, -0.25f}, 0,
     0, 1.0f, false},
    {2, 0, 0, 53, 1, {"button_view.png"}, {0, 0}, {{0, 18}}, {0.1f}, 0, 0, 0, false},
    {2, 0, 2, 49, 2, kArrows, {0, 0}, {{0, 60}, {0, -60}}, {-0.3f, -0.3f}, 0, 0, 0, false},
    {2, 1, 0, 54, 2, {"button_cog1.png", "button_cog2.png"}, {0, 0}, {{-25, 32}, {30, 0}}, {-0.1f, -0.1f}, 0, 0, 0,
     false},
    {2, 1, 1, 49, 2, kArrows, {0, 0}, {{0, 60}, {0, -60}}, {-0.3f, -0.3f}, 0, 0, 0, false},
    // "Settings" and "Information".
    {3, -1, 0, 35, 1, {"button_control.png", "button_control2.png"}, {128, 0}, {}, {}, 0, 0, 0, false},
    {3, -1, 1, 36, 2, {"button_sound_speaker.png", "button_sound_waves.png"}, {0, 0}, {}, {}, 0, 0, 0, false},
    {3, -1, 2, 37, 1, {"button_music1.png", "button_music2.png"}, {128, 0}, {}, {}, 0, 0, 0, false},
    {3, -1, 3, 38, 1, {"button_difficulty.png"}, {0, 0}, {}, {}, 0, 0, 0, false},
    {3, -1, 4, 39, 2, {"button_info_circle.png", "button_info_i.png"}, {0, 0}, {}, {}, 0, 0, 0, false},
    {3, 4, 0, 40, 1, {"button_story.png"}, {0, 0}, {}, {}, 0, 0, 0, false},
    {3, 4, 1, 41, 1, {"button_goodie1.png", "button_goodie2.png"}, {128, 0}, {}, {}, 0, 0, 0, false},
    {3, 4, 2, 42, 1, {"button_baddie1.png", "button_baddie2.png"}, {128, 0}, {}, {}, 0, 0, 0, false},
    {3, 4, 3, 43, 1, {"button_pickup_heart.png", "button_pickup_magic.png", "button_pickup_shield.png"}, {128, 0},
     {}, {}, 0, 0, 0, false},
    {3, 4, 4, 44, 1, {"button_mat1.png", "button_mat2.png", "button_mat3.png"}, {128, 0}, {}, {}, 0, 0, 0, false},
    {3, 4, 5, 45, 3, {"button_drip.png", "button_drip.png", "button_drip.png"}, {0, 0}, {}, {}, 0, 0, 0, false},
    {3, 4, 6, 46, 3, {"button_lever.png", "button_leverbase.png", "button_leverlight.png"}, {0, 0}, {}, {}, 0, 0, 0,
     false},
    // Awards and leaderboards.
    {4, -1, 0, 20, 2, kTrophy, {0, 0}, {{0, 12}, {0, 12}}, {0.0f, -0.3f}, 0, 0, 1.0f, false},
    {4, -1, 1, 21, 1, {"button_podium.png", "button_podium2.png"}, {128, 0}, {}, {}, 3, 0, 0, false},
    {4, 0, 0, 20, 2, kTrophy, {0, 0}, {{0, 12}, {0, 12}}, {0.0f, -0.3f}, 0, 0, 1.0f, false},
    {4, 0, 11, 20, 2, kTrophy, {0, 0}, {{0, 12}, {0, 12}}, {0.0f, -0.3f}, 0, 0, 1.0f, false},
    {4, 1, 0, 34, 4, kBoard, {0, 0}, {{0, 22}, {0, 0}, {0, 26}, {0, 52}}, {}, 0, 0, 0, false},
    {4, 1, 3, 34, 4, kBoard, {0, 0}, {{0, 22}, {0, 0}, {0, 26}, {0, 52}}, {}, 0, 0, 0, false},
    // No icon: "Adventure", "Co-Op", "Controls", and positions past the listed.
    {0, 0, 0, 0, 0, {}, {0, 0}, {}, {}, 0, 0, 0, false},
    {1, 0, 0, 0, 0, {}, {0, 0}, {}, {}, 0, 0, 0, false},
    {3, 0, 0, 0, 0, {}, {0, 0}, {}, {}, 0, 0, 0, false},
    {-1, -1, 6, 0, 0, {}, {0, 0}, {}, {}, 0, 0, 0, false},
    {3, -1, 5, 0, 0, {}, {0, 0}, {}, {}, 0, 0, 0, false},
    {3, 4, 7, 0, 0, {}, {0, 0}, {}, {}, 0, 0, 0, false},
};

bool IsZero(const Vector4& v)
{
    // The comparison is exact on purpose: these are values that were set, not calculated, so no
    // tolerance is needed.
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.w == 0.0f;
}
} // namespace

TEST_F(MenuIcons, TheBuilderGivesEachEntryAllItsStartValuesAndLeavesTheGamesSequenceAlone)
{
    for (const StartCase& c : kStartCases)
    {
        SCOPED_TRACE(testing::Message() << "players " << c.players << " mode " << c.mode << " item " << c.item);
        // A new button for each row, so nothing from the row before can hide a value the builder
        // failed to set.
        UIButton b;
        // The state is copied before the call, so even a single random number drawn while building
        // shows as a change.
        const uint32_t sequence = gRandomState;
        Scene().BuildButtonIcon(&b, c.players, c.mode, c.item);
        EXPECT_EQ(gRandomState, sequence) << "building the icon drew on the game's sequence";
        EXPECT_EQ(b.mIconKind, c.kind);
        EXPECT_EQ(b.mIconPartCount, c.count);
        // What the button update moves starts where construction left it.
        EXPECT_EQ(b.mIconRestart, 1);
        EXPECT_EQ(b.mIconPhase, 0.0f);
        EXPECT_EQ(b.mIconSpeed, 0.0f);
        EXPECT_EQ(b.mIconFrames, 0.0f);
        EXPECT_EQ(b.mIconMorph, 0.0f);
        ExpectOwnTargets(b, c.targets);
        // Goes through all the parts of the button, not just the four the table describes. Parts
        // past the fourth must have no picture, no offset and no size change, and must not be
        // hidden.
        for (int i = 0; i < UIButton::kIconPartCount; ++i)
        {
            SCOPED_TRACE(testing::Message() << "part " << i);
            const char* name = i < static_cast<int>(c.parts.size()) ? c.parts[i] : nullptr;
            EXPECT_EQ(b.mIconParts[i], name != nullptr ? gResourceManager->FindTexture(name, 1) : nullptr);
            const float x = i < 4 ? c.offsets[i][0] : 0.0f;
            const float y = i < 4 ? c.offsets[i][1] : 0.0f;
            EXPECT_EQ(b.mPartOffset[i].x, x);
            EXPECT_EQ(b.mPartOffset[i].y, y);
            EXPECT_EQ(b.mPartOffset[i].z, 0.0f);
            EXPECT_EQ(b.mPartScale[i].z, i < 4 ? c.sizes[i] : 0.0f);
            EXPECT_EQ(b.mPartScale[i].x, 0.0f);
            EXPECT_EQ(b.mPartHidden[i].x != 0.0f, (c.hidden & (1 << i)) != 0);
            EXPECT_EQ(b.mPartSpin[i].x, 0.0f);
            // For the root's second entry this expects 1 at part 3 and 0 at the other parts.
            EXPECT_EQ(b.mPartSpin[i].y, i == 3 ? c.spinY3 : 0.0f);
            EXPECT_EQ(b.mPartSpin[i].z, i == 1 ? c.spinZ1 : 0.0f);
            EXPECT_TRUE(IsZero(b.mPartMotion[i]));
            EXPECT_TRUE(IsZero(b.mPartCharacter[i]));
        }
        for (int32_t type = 0; type < UIButton::kIconCharacterCount; ++type)
        {
            const GO_Character* hero = b.mIconCharacters[type];
            // Fatal here, unlike in the page test: the first hero that is wrongly present or
            // missing ends the test, and the remaining rows are not run.
            ASSERT_EQ(hero != nullptr, c.heroes) << "hero " << type;
            if (hero != nullptr)
            {
                EXPECT_EQ(hero->mType, type);
                EXPECT_EQ(hero->mBody, nullptr) << "icon heroes have no body";
                EXPECT_TRUE(IsZero(hero->mPosition)) << "placed at the origin";
            }
        }
    }
}
