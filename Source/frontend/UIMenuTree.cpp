/*
 * Builds the front end's menu as plain data: a list of page definitions, each with the build
 * context it belongs to, and one flat list of items in which a page's items lie together. The
 * constant tables hold texts and ids, and the Write functions walk them and feed a TreeWriter,
 * which appends to the tree. Order matters throughout: the context is set first, then the page is
 * opened, then its items are added, since an item goes to the page opened last. GetMenuTree runs
 * this once, on its first call, and then hands out the same constant tree.
 */
#include "frontend/UIMenuTree.h"

#include <initializer_list>
#include <string>
#include <utility>

// One value per stage, in the row order of kStages. The numbers are kept by hand and are not the
// item counts TreeWriter arrives at: the first stage has 4 here, while its page is written with 1
// story entry and 15 level entries.
const int32_t kStageButtonCounts[kStageCount] = {4, 6, 8, 7, 8, 8, 8, 8, 11, 5, 5, 9, 10};

namespace
{
// One row of a hand-written item list; a null text is empty.
struct ItemRow
{
    // Row order, not id order, decides the button order, so ids in a table may jump around.
    int32_t id;
    // Copied unchanged into the item. In the option rows it is the row's own id plus one, such as
    // 569 and 570, so that next id is taken and must not be given to another item.
    int32_t target;
    const char* label;
    const char* icon;
    const char* line1;
    const char* line2;
    const char* line3;
};

// One Adventure stage: its entry on "Adventure", its stage page with the
// story entry and level names, and its comic chapter.
struct StageRow
{
    // Item id of the stage's button on page 3. The ids of a stage run on from here: entry 3, story
    // 4, comic pages 5 to 16, levels 17 to 31, and then 32 is the entry of the next stage.
    int32_t entryItem;
    const char* entryLabel;
    const char* entryLine1;
    // The comic chapter takes the page id right after this one, so stages go up in steps of two: 4
    // and 5, 6 and 7, up to 28 and 29. An id in between is not free.
    int32_t page;
    // Heads the stage page and is separate from the label of the entry: the twelfth row shows
    // "Finale" on its button and "Stage 12" as its title.
    const char* title;
    // Comic page m gets the id storyItem + 1 + m, so firstLevelItem must be greater than storyItem
    // plus the number of caption groups. With story 4 and 12 groups the comic ends at 16, and 17
    // is the first id left for levels.
    int32_t storyItem;
    const char* chapterTitle;
    int32_t firstLevelItem; // -1: no levels
    // Needs at least one name when firstLevelItem is not -1, because Levels reads the first one
    // unconditionally. The list only refers to its array and does not own it, so write rows in
    // place in the table; a row returned from a helper could point at an array that is already
    // gone.
    std::initializer_list<const char*> levelNames; // the last one repeats up to 15
    // Read at a fixed stride of five characters, so each group needs exactly four digits and one
    // space between groups. A dropped digit or a doubled space would shift the groups after it.
    const char* captions; // per comic page four digits, 1 = the line is filled
};

// The row index does more than order the buttons: it is the stage's number in the build context,
// picks the row of kCaptions, and plus one forms the numbers in the icon and comic file names.
// Moving a row therefore changes its pictures and captions too.
const StageRow kStages[kStageCount] = {
    {3, "Intro", "Smash Training", 4, "Intro", 4, "An Grovlet Rebellion ?", 17,
     {"Jumpy n Smash", "Smash Practice", "Cherry's Combine Harvester", "5", "6", "7", "8"},
     "0110 0110 0100 0110 0110 0110 0111 0110 1110 0110 0110 0110"},
    {32, "Stage 2", "Find 3 Crystal Balls", 6, "Stage 2", 33, "Crystal Balls", 40,
     {"Salmon Run", "Water Well", "Blow The Cliff", "Capsize", "Become Water!", "Take A Spin", "Hot Dance"},
     "0111 1110 1011 1110"},
    {55, "Stage 3", "Rescue Carrot", 8, "Stage 3", 56, "Carrot Recon", 64,
     {"Work Together", "Bamboo Coup", "Rocket Sandwich?", "Swim, Swap n Smash", "Shut The Gates",
      "Mechanical Mayhem", "Escape and Swing", "this level is crazy"},
     "0110 0110 0110 0110 1111 0110"},
    {79, "Stage 4", "Fire Training", 10, "Stage 4", 80, "The Old Days", 95,
     {"Climb n Blast", "Blast n Blast", "Strange Mounds", "Portals Afire", "The Lightening Gun", "Trigger Happy",
      "this level is crazy"},
     "0110 0110 0110 0111 0110 0110 1111 1110 1111 0111 1111 1111"},
    {110, "Stage 5", "Save Coconut", 12, "Stage 5", 111, "Saving Coco", 119,
     {"Both Get Out", "Push The Boxes", "Cheddar Crunch", "Clanky Gun", "Drop The Load", "Fishing For Kiwi",
      "Save Coconut", "Catapult", "this level is crazy"},
     "0110 0110 0110 0110 1110 1111"},
    {134, "Stage 6", "Find The Sea Scroll", 14, "Stage 6", 135, "The Scroll", 140,
     {"Levitation", "A Little Help?", "Gravity Swoop", "Spikey Destiny", "Plugsy", "Spank Me!", "Portal Fun",
      "this level is crazy"},
     "0110 1110 0110 0110"},
    {155, "Stage 7", "Where's Asparagus?", 16, "Stage 7", 156, "Intro", 168,
     {"Hot Time", "Balls Falls", "Cool It Down!", "Splatter Branch", "Bring The Block", "Holy Volcano", "Holy Moly",
      "Stop The Lava", "Wheely Crazy", "empty", "this level is crazy"},
     "0111 1101 1111 1110 0110 0110 0111 0110 1111 0110 0100"},
    {183, "Stage 8", "Find An Acorn", 18, "Stage 8", 184, "Intro", 193,
     {"Beam Me Up", "Floating Friends", "Glug Me Out Of Here", "Bouncing Cops", "Don't Squash Coco",
      "Fort Escapists", "Portal Playtime", "Rock And Roll", "The Incinerator", "this level is crazy"},
     "0111 0110 1110 1110 1111 1111 1111"},
    {208, "Stage 9", "Rescue Apple", 20, "Stage 9", 209, "Intro", 221,
     {"Acid Wastelands", "Swim For It", "The Squarasawrus", "Catch A Ride", "Laser Phaser", "Smashin On Up",
      "Spinning Cheese", "Jump n Climb", "Sliced Steak?", "The Long Way Round", "Swiss Metal Land",
      "this level is crazy"},
     "0110 0110 0110 0110 0111 1111 1111 0110 0110 1111 1111"},
    {236, "Stage 10", "Twisted Memories", 22, "Stage 10", 237, "Intro", 248,
     {"Memory One", "Memory Two", "Memory Three", "Memory Four", "Memory Five", "Memory Six", "Memory Seven",
      "Memory Eight", "empy", "empty", "this level is crazy"},
     "0110 0110 0110 0110 0100 0110 0110 0110 1111 1110"},
    {263, "Stage 11", "Find The Clock", 24, "Stage 11", 264, "Intro", 274,
     {"Bust On Down", "Levitate Stuff", "Wet Ride", "Kickstarter", "this level is crazy"},
     "0110 0110 0110 1111 1111 1111 0110"},
    {289, "Finale", "Rescue Eva", 26, "Stage 12", 290, "Intro", 301,
     {"Throw n Throw", "Levitate Stuff", "this level is crazy"}, "1110 1111 1111 1111 0111 0111 0111 0111"},
    {316, "Epilogue", "The End", 28, "Epilogue", 317, "Epilogue", -1, {}, "0110 1111 0110 0101 0110 0110 0110"},
};
// The same for each stage that has levels, however many names it lists. With the story entry that
// makes 16 items, which fits the 20 button slots of a page. The ids are spaced for it: 17 + 15 =
// 32, the entry of the second stage. Raising it would run into the following ids.
constexpr int32_t kStageLevelItems = 15;

// Our own words for the comic captions: lines 1 and 2 above the picture,
// 3 and 4 below; a page takes the ones its chapter's layout fills.
const char* const kCaptions[kStageCount][4] = {
    {"Deep in the orchard...", "the Grovlets are restless.", "Cherry smashes the first crate.", "Here they come!"},
    {"Three crystal balls,", "lost beneath the waves.", "Kiwi dives in after them.", "Hold your breath!"},
    {"Carrot is missing!", "The trail leads to the bamboo.", "The meat patrol closes in.", "Time to swap!"},
    {"Long ago, before the war,", "fire was a friend.", "Carrot remembers the old ways.", "Now it burns again."},
    {"Coconut is trapped", "in the cheddar fort.", "Crack the walls open!", "Hang on, Coco!"},
    {"The sea scroll hides", "where gravity bends.", "Coconut lifts the stones.", "Up we go!"},
    {"Where did Asparagus go?", "The volcano rumbles.", "Lava floods the valley.", "Cool it down, fast!"},
    {"An acorn, small and old,", "holds the way home.", "The cops are everywhere.", "Keep moving!"},
    {"Apple is held", "in the acid wastes.", "Swim, climb, smash.", "Apple is free!"},
    {"Memories twist", "and turn inside out.", "Which one is real?", "Trust your friends."},
    {"The clock is ticking", "in the underground.", "Kick the gears loose!", "Faster!"},
    {"Eva waits at the top", "of the meat tower.", "Throw everything!", "This is the end."},
    {"The battle is over.", "The orchard is quiet.", "Eva smiles at last.", "Until next time..."},
};

// Item rows of the pages that list plain entries.
const ItemRow kBonusEntries[] = {
    {489, 43, "Specials", "ui_icon_untouchable.png", "Power Play", "status_", "*:"},
    {494, 44, "Choosy", "ui_icon_choosy.png", "You Decide", "status_", "*:"},
    {503, 45, "Deja Vu", "ui_icon_dejavu.png", "Here We Go Again!", "status_", "*:"},
    {514, 46, "Time Run", "ui_icon_run.png", "Keep Saving Time", "status_", "*:"},
    {523, 47, "Finale", "ui_icon_qmark.png", "The Ultimate Test", "status_", "*:"},
};

// A bonus or co-op level page: page id, world id, world, first item,
// first target (-1: every target 1000), item count, names.
struct LevelPageRow
{
    // Must equal the target of the matching entry row, as that is how the button reaches this
    // page: entry 489 targets 43, and the row for 43 describes that page.
    int32_t page;
    // The list page that holds the entry: 42 for the bonus pages, 49 for co-op.
    int32_t parent;
    const char* title;
    const char* icon;
    // Runs on across the modes: the stages use 0 to 12, the bonus pages 13 to 17, co-op 18 to 20,
    // and the two shared level pages 21 and 22. A new page needs a number outside these.
    int32_t worldId;
    // Counts from 0 again within each mode, unlike worldId: the first co-op page is world 0 with
    // world id 18.
    int32_t world;
    // Follows the id of the page's entry item: entry 489 is followed by levels 490 to 493, and 494
    // is the next entry. A larger count would need new ids for what comes after.
    int32_t firstItem;
    // Decides how many entries are written. The names only label them, so Choosy gets 8 entries
    // from a single name.
    int32_t count;
    // When true, each entry gets the target 1000; when false, entry i gets 1000 + i. Time Run is
    // the row that sets it, so its 8 entries share one target.
    bool sameTarget;
    std::initializer_list<const char*> names; // the last one repeats up to count
};

// In the same order as kBonusEntries. Titles and icons are repeated here because the button and
// the page it opens are written separately, so a rename has to be made in both tables.
const LevelPageRow kBonusLevelPages[] = {
    {43, 42, "Specials", "ui_icon_untouchable.png", 13, 0, 490, 4, false,
     {"this level is tough", "this level is funny", "this level is crazy", "this level is whacky"}},
    {44, 42, "Choosy", "ui_icon_choosy.png", 14, 1, 495, 8, false, {"this level is tough"}},
    {45, 42, "Deja Vu", "ui_icon_dejavu.png", 15, 2, 504, 10, false,
     {"this level is tough", "this level is funny", "this level is crazy"}},
    {46, 42, "Time Run", "ui_icon_run.png", 16, 3, 515, 8, true, {"this level is tough"}},
    {47, 42, "Finale", "ui_icon_qmark.png", 17, 4, 524, 1, false, {"this level is tough"}},
};

// Each target has its page described in kCoopLevelPages. The entry ids leave gaps: Easy has levels
// 528 to 533 and the next entry is 540.
const ItemRow kCoopEntries[] = {
    {527, 50, "Easy", "ui_icon_jungle.png", "Simple Cooperative Gameplay", "status_", "score_world"},
    {540, 51, "Tricky", "ui_icon_ind1.png", "Tricky Cooperative Gameplay", "status_", "score_world"},
    {553, 52, "Tough", "ui_icon_volcano.png", "Tough Cooperative Gameplay", "status_", "score_world"},
};

// Here the names match the counts one to one, so no name is repeated. Raising a count without
// adding a name would show the last name again.
const LevelPageRow kCoopLevelPages[] = {
    {50, 49, "Easy", "", 18, 0, 528, 6, false,
     {"Firey Chaos", "Swingy Switch", "Hot 'n Cold", "Show Me The Way!", "Burn 'n Run", "The Midnight Oil"}},
    {51, 49, "Tricky", "", 19, 1, 541, 3, false, {"Nice 'n Squished", "DIY Bridge", "Swerving Fireballs"}},
    {52, 49, "Tough", "", 20, 2, 554, 2, false, {"Hot Dance", "Volcano Run"}},
};

// These rows set options rather than open pages: each target is the id after the row's own, 567
// with 568 and so on, and no page of this tree has such an id.
const ItemRow kVersusEntries[] = {
    {567, 568, "PLAY", "ui_icon_sound.png", "Play A Tournament", nullptr, "score_world"},
    {569, 570, "playercount", "ui_icon_sound.png", "How Many Players?", nullptr, "score_world"},
    {571, 572, "gamecount", "ui_icon_sound.png", "How Many Games?", nullptr, "score_world"},
    {573, 574, "gametype", "ui_icon_sound.png", "Game Type", nullptr, "score_world"},
    {575, 576, "gamelength", "ui_icon_sound.png", "Game Length", nullptr, "score_world"},
    {577, 578, "teamplay", "ui_icon_sound.png", "Team Play?", nullptr, "score_world"},
};

// The first row opens page 64; the others carry option slots. The buttons come in the order
// written, so 616 is shown ahead of 610.
const ItemRow kSharedPlayEntries[] = {
    {587, 64, "VIEW", "ui_icon_shared_view.png", "Play 'em", nullptr, "score_world"},
    {608, 609, "sharedsort", "ui_icon_shared_view.png", "Sort 'em", nullptr, "score_world"},
    {616, 617, "sharedworld", "ui_icon_shared_view.png", "List By Background", nullptr, "score_world"},
    {610, 611, "sharedplayers", "ui_icon_shared_view.png", "How Many Players?", nullptr, "score_world"},
    {612, 613, "sharedtype", "ui_icon_shared_view.png", "What Game Type?", nullptr, "score_world"},
    {614, 615, "sharedauthor", "ui_icon_shared_view.png", "List By Creator", nullptr, "score_world"},
};

// Mixes both kinds of target: 619 opens page 66, while 640 and 642 carry the option slots 641 and
// 643.
const ItemRow kCreateEntries[] = {
    {619, 66, "BUILD", "ui_icon_shared_build.png", "Build Levels", nullptr, "score_world"},
    {640, 641, "sharedworld", "ui_icon_shared_view.png", "List By Background", nullptr, "score_world"},
    {642, 643, "sharedtype", "ui_icon_shared_view.png", "What Game Type?", nullptr, "score_world"},
};

// The single space in line2 is real text and passes through Text unchanged, whereas a null would
// become an empty string. Keep the difference in mind when editing these rows.
const ItemRow kSettingsEntries[] = {
    {666, 74, "Controls", "ui_icon_controls.png", "Joypad controls", " ", "score_mode"},
    {668, 75, "Sound", "ui_icon_sound.png", "Change Sound FX Volume", " ", "score_mode"},
    {680, 76, "Music", "ui_icon_music.png", "Change Music Volume", " ", "score_mode"},
    {692, 77, "Difficulty", "ui_icon_difficulty.png", "Adjust Difficulty", " ", "score_mode"},
    {696, 78, "Info.", "ui_icon_info.png", "Game Information", " ", "score_mode"},
};

// Lists its targets 79 to 85 in the same order as kInformationPages, so a button's position equals
// the world number its page is built under.
const ItemRow kInformationEntries[] = {
    {697, 79, "Backstory", "ui_icon_backstory.png", "It's Fruit & Veg", "VS. Meat & Cheese", nullptr},
    {699, 80, "Goodies", "ui_icon_goodies.png", "Breaking Down", "The Fruit & Veg", nullptr},
    {707, 81, "Baddies", "ui_icon_baddies.png", "Checking Out", "The Meats & Cheese", nullptr},
    {716, 82, "Pickups", "ui_icon_pickups.png", "See What The Pickups Do", nullptr, nullptr},
    {724, 83, "Materials", "ui_icon_materials.png", "See How The Materials Interact", nullptr, nullptr},
    {735, 84, "Liquids", "ui_icon_liquids.png", "See How The Liquids Behave", nullptr, nullptr},
    {740, 85, "Objects", "ui_icon_objects.png", "See How The Objects Work", nullptr, nullptr},
};

// The entries of the information pages; each names its own page.
const ItemRow kBackstoryItems[] = {{698, 79, "bstry", "ui_icon_jungle.png", nullptr, nullptr, nullptr}};
const ItemRow kGoodiesItems[] = {
    {700, 80, "Cherry", "che", "Skills: Small & Fast", "Magic: Blast's What She Stands On",
     "Special: Tunnels Through Everything!"},
    {701, 80, "Kiwi", "ui_kiwi.png", "Skills: Diving & Jumping ", "Magic: Blast's Water",
     "Special: Transforms Into Water!"},
    {702, 80, "Carrot", "ui_carrot.png", "Skills: Climbing & Heat Resistent", "Magic: Blast's Fire Balls",
     "Special: Turns Into Fire!"},
    {703, 80, "Coconut", "ui_coconut.png", "Skills: Tough Shell", "Magic: Levitates Things", "Special: I'm Flying!"},
    {704, 80, "Apple", "ui_apple.png", "Wise Old Apple", "Guides The Team", "Creates Portals"},
    {705, 80, "Asparagus", "ui_asparagus.png", "Magical Brain", "A Good Friend Of Apple", "Only He Has The Answers"},
    {706, 80, "Eva", "ui_eva.png", "Lost For Years", "Her Secret Power", "Is Key To Everything"},
};
const ItemRow kBaddiesItems[] = {
    {708, 81, "Hot Dog", "hotdog", "Evil Pyrotechnic Maniacs", "Jetpack & Flamethrower", nullptr},
    {709, 81, "Cheddar", "ched", "Rambo-esqe Freedom Oppressor", "Fires Rockets", nullptr},
    {710, 81, "Meatball", "meat", "Psychotic Kamakazee Lunatics", "Rolling Attack", nullptr},
    {711, 81, "Ham Shanks", "ham", "Meat Mafia Gansters", "Rapid Fire Uzi", nullptr},
    {712, 81, "Steak", "cheddar", "Backstreet Boxers", "Close Quarter Boxing", nullptr},
    {713, 81, "Wedge", "wdge", "Wacky Rednecks", "Hurls TNT Sticks", nullptr},
    {714, 81, "Gorgonzola", "gorg", "Stinky Cops", "Throws Tear Gas Grenades", nullptr},
    {715, 81, "Baby Cheese", "baby", "Napoleon Complex Meglamaniac", "Gadget Master", nullptr},
};
// The ids are out of sequence on purpose of display order only: 723 comes third and so becomes the
// third button.
const ItemRow kPickupsItems[] = {
    {717, 82, "Health", "ui_icon_1.png", "Increases Health", nullptr, nullptr},
    {718, 82, "Magic", "ui_icon_2.png", "Increases Magic", nullptr, nullptr},
    {723, 82, "Time", "ui_icon_3.png", "Adds 2 Seconds To Clock", nullptr, nullptr},
    {720, 82, "Speed", "ui_icon_4.png", "5 Seconds Of Speed", nullptr, nullptr},
    {719, 82, "Special", "ui_icon_5.png", "5 Seconds of Special", nullptr, nullptr},
    {721, 82, "Shield", "ui_icon_6.png", "5 Seconds Of Shield", nullptr, nullptr},
    {722, 82, "Crystals", "ui_icon_7.png", "Get Crystals For The Finali", nullptr, nullptr},
};
const ItemRow kMaterialsItems[] = {
    {725, 83, "Woods", "ui_iconsdf_.png", "Variously Flammable", "And Float In Water", nullptr},
    {726, 83, "Metals", "ui_icon_.png", "Very Dense, Sinks", "Conducts Electricity", "Impervious To Acid"},
    {727, 83, "Minerals", "ui_icon_.png", "Quite Dense, Sinks", "Neutral", nullptr},
    {728, 83, "Manmade", "ui_icon_.png", "Generally Dense", nullptr, nullptr},
    {729, 83, "Rubber", "ui_icon_.png", "Bouncy Material", "Slightly Flammable", nullptr},
    {730, 83, "Ice", "ui_icon_.png", "Can Melt Into Water", "Slippery", nullptr},
    {731, 83, "Tyre", "ui_icon_.png", "Good Traction", nullptr, nullptr},
    {732, 83, "Molten", "ui_icon_.png", "Heat Damage", "Water Temporarily Cools It", nullptr},
    {733, 83, "Sharp", "ui_icon_.png", "Slices Through Anything Less Dense", "Instant Character Damage", nullptr},
    {734, 83, "Spikes", "ui_icon_.png", "High Damage", "Unless You Sneak Through!", nullptr},
};
const ItemRow kLiquidsItems[] = {
    {736, 84, "Water", "ui_icon_.png", "Can Swim And Dive In Water", "Drowns Most Enemies",
     "Puts Out Fire, Cools Hot Surfaces"},
    {737, 84, "Lava", "ui_icon_.png", "Damaging (Except Carrot)", "Can Set Things On Fire", nullptr},
    {738, 84, "Acid", "ui_icon_.png", "Highly Damaging", "Melts Through Less-Dense Materials", nullptr},
    {739, 84, "Oil", "ui_icon_.png", "Can Swim And Dive In Oil", "Rapid Spread When Ignited", nullptr},
};
const ItemRow kObjectsItems[] = {
    {741, 85, "Mushroom", "ui_icon_.png", "Wake Up A Mushroom", "For A Bounce Boost", nullptr},
    {742, 85, "Disruptor", "ui_icon_.png", "Disables Portals", nullptr, nullptr},
    {743, 85, "Electro Gun", "ui_icon_.png", "Fires an Electrical", "Stream Of Lightning", nullptr},
    {744, 85, "Lazer Gun", "ui_icon_.png", "Fires Land Shearing", "Lazer Blasts", nullptr},
    {745, 85, "Land Mine", "ui_icon_.png", "Touch To Trigger", "Land Blasting Explosion", nullptr},
    {746, 85, "Sea Mine", "ui_icon_.png", "Touch To Trigger", "Underwater Explosion", nullptr},
    {747, 85, "Atomic Waste", "ui_icon_.png", "Knock These Barrels", "To Trigger Giant Explosions", nullptr},
    {748, 85, "Lever", "ui_icon_.png", "Activate And Deactivate", "Engines And Pistions", "Of The Same Color"},
    {749, 85, "Portals", "ui_icon_.png", "Teleport To The Portals", "Colored Pair", nullptr},
};

// The information pages in page order; each raises the world by one.
struct InformationPageRow
{
    // Page id, which is also the target of the matching row in kInformationEntries.
    int32_t page;
    const char* title;
    const char* icon;
    // Points at the item table without copying it, so the table must live as long as the row; the
    // ones used here are at namespace scope.
    const ItemRow* rows;
    int32_t count;
};
// Takes the table by reference to an array so that its length is deduced. The count then follows
// when rows are added or removed, and passing a bare pointer does not compile.
template <size_t N>
constexpr InformationPageRow Info(int32_t page, const char* title, const char* icon, const ItemRow (&rows)[N])
{
    return {page, title, icon, rows, static_cast<int32_t>(N)};
}
// The order sets the world number: WriteSettings counts up once per row, so page 79 is built under
// world 0 and page 85 under world 6.
const InformationPageRow kInformationPages[] = {
    Info(79, "Back story", "ui_icon_backstory.png", kBackstoryItems),
    Info(80, "Goodies", "ui_icon_goodies.png", kGoodiesItems),
    Info(81, "Baddies", "ui_icon_baddies.png", kBaddiesItems),
    Info(82, "Pickups", "ui_icon_pickups.png", kPickupsItems),
    Info(83, "Materials", "ui_icon_materials.png", kMaterialsItems),
    Info(84, "Liquids", "ui_icon_liquids.png", kLiquidsItems),
    Info(85, "Objects", "ui_icon_objects.png", kObjectsItems),
};

// Entry i becomes item 646 + i, so the twelve texts fill ids 646 to 657, and 658 is already the
// leaderboards entry. The loop in WriteAwards has its own literal 12, which must change along with
// this size.
const char* const kAchievements[12] = {"Complete Trial",         "Sqeeze A Cheese",        "Fry A Meat",
                                       "Drown An Enemy",         "Smash 5 Enemies",        "Complete Coop Mode",
                                       "Collect 100 Crystals",   "Score 100,000",          "Score Over 1 Million",
                                       "Complete Game (Easy)",   "Complete Game (Medium)", "Complete Game (Difficult)"};

// Building a std::string from a null pointer is undefined, so the null texts of the tables have to
// pass through here first.
std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// Appends definitions and items in the order the front end defines them.
class TreeWriter
{
public:
    // Keeps a reference, so the tree must outlive the writer.
    explicit TreeWriter(MenuTree& tree) : mTree(tree) {}

    // Set by the Write functions before they open a page. It is read only when a page is opened,
    // so it stays in force for later pages until it is changed, and a change made after Page does
    // not reach that page.
    MenuBuildContext mContext;

    // A definition under the current context; items (button order) given
    // here, or taken from the items set on it when the list is empty.
    void Page(int32_t id, int32_t parent, int32_t type, const char* title, const char* icon,
              std::initializer_list<int32_t> items = {})
    {
        // Title and icon go straight into the definition's strings, without Text, so callers must
        // pass "" and not null.
        MenuTreePage page;
        page.mContext = mContext;
        page.mDef = UIPageDef(id, parent, type, title, icon, items);
        // Index in the flat item list where this page's items begin. It has to be taken before
        // items are added; the page then owns the run of mItemCount items from here, which stays
        // unbroken because items are appended to the last page only.
        page.mFirstItem = static_cast<int32_t>(mTree.mItems.size());
        // An explicit list is left as given: items added afterwards are still counted but do not
        // alter the buttons.
        mListFromItems = items.size() == 0;
        mTree.mPages.push_back(std::move(page));
    }
    // A context with no page of its own.
    void ContextOnly()
    {
        // The id -1 marks the record as having no page. It still takes a place in the page list,
        // so a position in that list is not a page id.
        Page(-1, -1, -1, "", "");
        // Page has just turned listing on because no list was given; turning it off keeps the
        // record's buttons at -1 even if an item were added after it.
        mListFromItems = false;
    }
    // An item set on the last page; listed in its buttons unless unlisted.
    void Item(int32_t id, int32_t target, std::string label, std::string icon, std::string line1,
              std::string line2, std::string line3, std::string line4 = std::string(), bool listed = true)
    {
        MenuTreeItem item;
        item.mId = id;
        item.mTarget = target;
        item.mLabel = std::move(label);
        item.mIcon = std::move(icon);
        item.mLines[0] = std::move(line1);
        item.mLines[1] = std::move(line2);
        item.mLines[2] = std::move(line3);
        item.mLines[3] = std::move(line4);
        mTree.mItems.push_back(std::move(item));
        // Requires that Page or ContextOnly has been called before, since back() on an empty list
        // is undefined.
        MenuTreePage& page = mTree.mPages.back();
        // The bound protects the fixed array: an item past the 20th is still stored and counted,
        // but gets no button. The fullest pages here are the stage pages with 16 items.
        if (mListFromItems && listed && page.mItemCount < UIPageDef::kItemCount)
        {
            // The count before this item serves as the button slot. An unlisted item also raises
            // the count, so one placed before listed items would leave a -1 among the buttons; add
            // unlisted items last.
            page.mDef.mItems[page.mItemCount] = id;
        }
        ++page.mItemCount;
    }
    // The way from a table row to an item. The fourth text line stays empty, as rows have no field
    // for it.
    void Row(const ItemRow& row)
    {
        Item(row.id, row.target, Text(row.label), Text(row.icon), Text(row.line1), Text(row.line2),
             Text(row.line3));
    }
    template <size_t N>
    void Rows(const ItemRow (&rows)[N])
    {
        for (const ItemRow& row : rows)
        {
            Row(row);
        }
    }
    // Level entries: the names in order, the last repeated up to count.
    void Levels(int32_t firstItem, int32_t count, std::initializer_list<const char*> names, bool sameTarget,
                const char* firstLine3)
    {
        // Walks the names by pointer and needs at least one of them when count is above 0.
        const char* const* name = names.begin();
        for (int32_t i = 0; i < count; ++i)
        {
            // Only the first entry can have its own third line; a null firstLine3 gives it the
            // plain "*:" like the rest.
            const char* line3 = i == 0 && firstLine3 != nullptr ? firstLine3 : "*:";
            Item(firstItem + i, sameTarget ? 1000 : 1000 + i, "score_level", "", *name, "status_", line3);
            // Stops on the last name instead of stepping past it, which is what repeats it. The
            // first stage has 7 names for 15 entries, so items 17 to 22 take the first six and 23
            // to 31 all read "8".
            if (name + 1 != names.end())
            {
                ++name;
            }
        }
    }

private:
    MenuTree& mTree;
    bool mListFromItems = true;
};

// Writes the root page, the single player page and the list of stages. Each level down fills in
// one more part of the context, going from players to mode, and -1 stands for a part not chosen
// yet.
void WritePlayBranch(TreeWriter& w)
{
    w.mContext = {};
    // The root names itself as its parent, so going back from it stays on it.
    w.Page(1, 1, 0, "", "");
    w.Item(1, 2, "1 UP", "ui_icon_1up.png", "Single Player Games", "status_", "score_players");
    w.Item(525, 48, "2 UP", "ui_icon_2up.png", "Multi-Player Games", "status_", "score_players");
    w.Item(585, 62, "Shared", "ui_icon_shared.png", "Play, Create, and Share", "status_", "score_players");
    w.Item(665, 73, "Settings", "ui_icon_settings.png", "Information And Settings", "", "");
    w.Item(644, 67, "A & L", "ui_icon_anl.png", "Achievements & Leaderboards", "status_", "score_players");
    w.Item(750, 86, "Exit", "ui_icon_exit.png", "Return To Arcade", "", "");

    w.mContext = {0, -1, -1, -1};
    w.Page(2, 1, 1, "1 UP", "ui_icon_1up.png");
    w.Item(2, 3, "Adventure", "ui_icon_training.png", "Fruit & Veg Battle Meet & Cheese", "status_", "score_mode");
    w.Item(488, 42, "Bonus", "ui_icon_bonus.png", "Twisted game-play", "status_", "score_mode");

    w.mContext = {0, 0, -1, -1};
    w.Page(3, 2, 2, "Adventure", "ui_icon_training.png");
    for (int32_t s = 0; s < kStageCount; ++s)
    {
        const StageRow& stage = kStages[s];
        // The stage's page id becomes the button's target. Icons are numbered from 1, so row 0
        // uses "ui_adv_1.png".
        w.Item(stage.entryItem, stage.page, stage.entryLabel, "ui_adv_" + std::to_string(s + 1) + ".png",
               stage.entryLine1, "status_", "score_world");
    }
}

// Sets no context of its own: it relies on WriteStages having set the stage's context just before,
// so that the chapter and the stage page share it.
void WriteComicChapter(TreeWriter& w, int32_t s)
{
    const StageRow& stage = kStages[s];
    w.Page(stage.page + 1, stage.page, 4, "", "");
    const std::string chapter = std::to_string(s + 1);
    // One group of four digits and a space per picture page.
    const std::string mask = stage.captions;
    // The last group has no space after it, and the added 1 makes up for that: 12 groups are 59
    // characters, and 60 / 5 = 12.
    const int32_t pages = static_cast<int32_t>(mask.size() + 1) / 5;
    for (int32_t m = 0; m < pages; ++m)
    {
        std::string lines[4];
        for (int32_t line = 0; line < 4; ++line)
        {
            if (mask[m * 5 + line] == '1')
            {
                lines[line] = kCaptions[s][line];
            }
        }
        w.Item(stage.storyItem + 1 + m, -2, "comic_page", "comic\\comic_ch" + chapter + "_" + std::to_string(m + 1) +
               ".jpg", lines[0], lines[1], lines[2], lines[3]);
    }
}

void WriteStages(TreeWriter& w)
{
    for (int32_t s = 0; s < kStageCount; ++s)
    {
        const StageRow& stage = kStages[s];
        // Stages use their row index both as world id and as world, because they come first in the
        // world id numbering.
        w.mContext = {0, 0, s, s};
        w.Page(stage.page, 3, 3, stage.title, "");
        // The story entry is written before the levels and so gets the first button. It leads to
        // the chapter page, which WriteComicChapter creates under the same id, page + 1.
        w.Item(stage.storyItem, stage.page + 1, "story",
               "comic\\ui_comic_" + std::to_string(s + 1) + "_header.jpg", stage.chapterTitle,
               s < 2 ? "" : "status_", "*: Kill all enemies");
        // The epilogue has -1 here, so its page holds the story entry alone.
        if (stage.firstLevelItem >= 0)
        {
            w.Levels(stage.firstLevelItem, kStageLevelItems, stage.levelNames, false,
                     s == 0 ? "*: Dont touch any ice" : nullptr);
        }
        // Must follow the levels: it opens a new page, and items added after that would go to the
        // chapter.
        WriteComicChapter(w, s);
    }
}

// Shared by bonus and co-op, which differ only in the players and mode numbers put into the
// context and in the table passed in.
template <size_t N>
void WriteLevelPages(TreeWriter& w, int32_t players, int32_t mode, const LevelPageRow (&pages)[N])
{
    for (const LevelPageRow& page : pages)
    {
        w.mContext = {players, mode, page.worldId, page.world};
        w.Page(page.page, page.parent, 3, page.title, page.icon);
        w.Levels(page.firstItem, page.count, page.names, page.sameTarget, nullptr);
    }
}

void WriteHiddenModesAndBonus(TreeWriter& w)
{
    w.mContext = {0, 1, -1, -1};
    // Given an explicit button list, so the ids are stored without items being written for them.
    // No item in this tree targets page 30 or 34, so they are not reachable through a button.
    w.Page(30, 2, 2, "Rorizu", "ui_icon_rorizu.png", {327, 346, 365});
    w.mContext = {0, 2, -1, -1};
    w.Page(34, 2, 2, "Swapzy", "ui_icon_swapzies.png", {385, 402, 419});
    w.mContext = {0, 3, -1, -1};
    // Mode 3 appears in the sequence as a context alone; the record keeps its place between modes
    // 2 and 4.
    w.ContextOnly();
    w.mContext = {0, 4, -1, -1};
    w.Page(42, 2, 2, "Bonus", "ui_icon_bonus.png");
    w.Rows(kBonusEntries);
    WriteLevelPages(w, 0, 4, kBonusLevelPages);
}

// Writes two branches, players 1 and 2 in the context. Each sets the context again on the way
// down, because the level pages leave theirs behind.
void WriteTwoUpAndShared(TreeWriter& w)
{
    w.mContext = {1, -1, -1, -1};
    w.Page(48, 1, 1, "2 UP", "ui_icon_2up.png");
    w.Item(526, 49, "Co-Op", "ui_icon_coop.png", "Work together", "in this coop mode", "score_mode");
    w.Item(566, 53, ".VS", "ui_icon_swapzies.png", "Battle against your friends", "score_mode", "");
    w.mContext = {1, 0, -1, -1};
    w.Page(49, 48, 2, "Co-Op", "ui_icon_coop.png");
    w.Rows(kCoopEntries);
    WriteLevelPages(w, 1, 0, kCoopLevelPages);
    w.mContext = {1, 1, -1, -1};
    w.Page(53, 48, 2, ".VS", "ui_icon_versus.png");
    w.Rows(kVersusEntries);

    w.mContext = {2, -1, -1, -1};
    w.Page(62, 1, 1, "Shared", "ui_icon_shared.png");
    w.Item(586, 63, "Play", "ui_icon_shared_play.png", "Play User Created Levels", "score_mode", "");
    w.Item(618, 65, "Create", "ui_shared_create.png", "Create Your Own Levels", "And Share Them", "score_mode");
    w.mContext = {2, 0, -1, -1};
    w.Page(63, 62, 2, "Play", "ui_icon_shared_play.png");
    w.Rows(kSharedPlayEntries);
    w.mContext = {2, 0, 21, 0};
    w.Page(64, 63, 3, "Community Levels", "");
    for (int32_t i = 0; i < 10; ++i)
    {
        // Placeholder-like keys are the same for the ten entries; only the id, 588 to 597, and the
        // target, 1000 to 1009, tell them apart.
        w.Item(588 + i, 1000 + i, "score_level", "", "ul", "ul_gt", "*:");
    }
    w.mContext = {2, 1, -1, -1};
    w.Page(65, 62, 2, "Create", "ui_shared_create.png");
    w.Rows(kCreateEntries);
    w.mContext = {2, 1, 22, 0};
    w.Page(66, 65, 3, "Your Levels", "");
    for (int32_t i = 0; i < 5; ++i)
    {
        w.Item(620 + i, 1000 + i, "score_level", "", "created level " + std::to_string(i + 1), "status_", "*:");
    }
}

// A volume page: "Off" and 1 to 9 listed, "10" counted but never shown.
void WriteVolumePage(TreeWriter& w, int32_t page, int32_t firstItem, const char* title, const char* icon)
{
    w.Page(page, 73, 2, title, icon);
    for (int32_t i = 0; i <= 10; ++i)
    {
        // The targets name the page itself. The eleven ids fill the room up to the next settings
        // entry: 669 to 679 for sound, with 680 the music entry. Since the unlisted "10" comes
        // last, slots 0 to 9 hold the buttons without a gap, while the page counts 11 items.
        w.Item(firstItem + i, page, "", "ui_icon_.png", i == 0 ? "Off" : std::to_string(i),
               "Left/Right to change volume", "", "", i < 10);
    }
}

void WriteSettings(TreeWriter& w)
{
    w.mContext = {3, -1, -1, -1};
    w.Page(73, 1, 1, "SETTINGS", "ui_icon_settings.png");
    w.Rows(kSettingsEntries);
    w.mContext = {3, 0, -1, -1};
    w.Page(74, 73, 2, "Controls", "ui_icon_controls.png");
    w.Item(667, 74, "ctrls", "ui_icon_jungle.png", "score?", "status_", "score_world");
    w.mContext = {3, 1, -1, -1};
    WriteVolumePage(w, 75, 669, "Sound", "ui_icon_sound.png");
    w.mContext = {3, 2, -1, -1};
    WriteVolumePage(w, 76, 681, "Music", "ui_icon_music.png");
    w.mContext = {3, 3, -1, -1};
    w.Page(77, 73, 2, "Difficulty", "ui_icon_difficulty.png");
    const char* const levels[3] = {"EASY", "MEDIUM", "HARD"};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Ids 693 to 695, between the difficulty entry 692 and the information entry 696. As on
        // the volume pages, the target is the page itself.
        w.Item(693 + i, 77, "", "ui_icon_.png", levels[i], "Left/Right to change difficulty", "");
    }
    w.mContext = {3, 4, -1, -1};
    w.Page(78, 73, 2, "Information", "ui_icon_info.png");
    w.Rows(kInformationEntries);
    for (const InformationPageRow& page : kInformationPages)
    {
        // Starts from -1, set above, and is raised before the page is opened, so the first
        // information page gets world 0. Raising it afterwards would leave that page at -1.
        ++w.mContext.mWorld;
        w.Page(page.page, 78, 3, page.title, page.icon);
        for (int32_t i = 0; i < page.count; ++i)
        {
            w.Row(page.rows[i]);
        }
    }
}

void WriteAwards(TreeWriter& w)
{
    w.mContext = {4, -1, -1, -1};
    w.Page(67, 1, 1, "ACHIEVEMENTS & LEADERBOARDS", "ui_icon_anl.png");
    w.Item(645, 68, "Ach'ments", "ui_icon_ach.png", "Achievements", " ", "score_mode");
    w.Item(658, 69, "L'BOARDS", "ui_icon_lea.png", "Leaderboards", " ", "score_mode");
    w.mContext = {4, 0, -1, -1};
    w.Page(68, 67, 2, "Achievements", "ui_icon_ach.png");
    for (int32_t i = 0; i < 12; ++i)
    {
        w.Item(646 + i, 68, "- " + std::to_string(i + 1) + " -", "ui_icon_jungle.png", kAchievements[i], "status_",
               "score_world");
    }
    w.mContext = {4, 1, -1, -1};
    w.Page(69, 67, 2, "LEADERBOARDS", "ui_icon_lea.png");
    const char* const boards[3] = {"Best Scores", "Gold Stars", "Final Run"};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Steps by two because the ids interleave with the board pages: 659, 661 and 663 are the
        // entries here, and 660, 662 and 664 are the single items of pages 70 to 72.
        w.Item(659 + 2 * i, 69, "- " + std::to_string(i + 1) + " -", "ui_icon_jungle.png", boards[i], "status_",
               "score_world");
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        // Only the world changes between the boards; players 4 and mode 1 are those of the
        // leaderboards page above them.
        w.mContext = {4, 1, -1, i};
        w.Page(70 + i, 69, 2, boards[i], "ui_icon_training.png");
        w.Item(660 + 2 * i, 70 + i, "nice", "ui_icon_jungle.png", boards[i], "status_", "score_world");
    }
}

MenuTree MakeMenuTree()
{
    MenuTree tree;
    // Room for the 68 page records and 507 items the calls below add. These are not limits: going
    // over them only costs a reallocation.
    tree.mPages.reserve(70);
    tree.mItems.reserve(510);
    TreeWriter w(tree);
    // The call order fixes the order of the records, which is not id order: pages 73 to 85 are
    // written before 67 to 72. To find a page, compare the id in its definition.
    WritePlayBranch(w);
    WriteStages(w);
    WriteHiddenModesAndBonus(w);
    WriteTwoUpAndShared(w);
    WriteSettings(w);
    WriteAwards(w);
    return tree;
}
} // namespace

const MenuTree& GetMenuTree()
{
    // Built on the first call, and the language makes that initialisation happen once even with
    // several threads. The reference stays valid until the program shuts down, so callers need not
    // copy the tree.
    static const MenuTree tree = MakeMenuTree();
    return tree;
}
