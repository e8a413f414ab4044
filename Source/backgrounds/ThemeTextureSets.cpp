/*
 * Maps a background theme number to its pictures and its fog colour. The constant table kSets
 * pairs each range of themes with a plate path, a layer-name prefix and one of the word lists
 * below. A caller looks a theme up with FindThemeTextureSet, then passes the set and a layer index
 * to ThemeLayerName, which joins prefix, word and ".png" into a file name. ThemeFogColor works
 * from the theme number alone and does not consult the table. Nothing here opens a file or changes
 * state, so the functions can be called in any order.
 */
#include "backgrounds/ThemeTextureSets.h"

#include <cstdio>
#include <iterator>

// The layer lists, in the order the background-data files index them.
namespace
{
// A word's position is its index, counted from 0: "base" is 0 and "sun" is 19, so index 19 gives
// "hills/hills_sun.png".
const char* const kHillsLayers[] = {
    "base", "cloud1", "cloud2", "cloud3", "cloud4", "cloud5", "cloud6", "hill_flower1", "hill_flower2",
    "hill_flower3", "hill_flower4", "hill_flower5", "hill_flower6", "hillleft2", "hillmid", "hillmidleft",
    "hillright", "hillright2", "long", "sun", "sunray", "hillleft2_tree1", "hillleft2_tree2", "hillleft2_tree3",
    "hillleft2_tree4", "hillleft2_tree5", "hillmid_tree1", "hillmid_tree2", "hillmid_tree3", "hillmid_tree4",
    "hillmid_tree5", "hillmid_tree6", "hillmidleft_tree1", "hillmidleft_tree2", "hillmidleft_tree3",
    "hillmidleft_tree4", "hillmidleft_tree5", "hillmidleft_tree6", "hillmidleft_tree7", "hillright_tree1",
    "hillright_tree2", "hillright_tree3", "hillright_tree4", "hillright_tree5", "hillright_tree6",
    "hillright_tree7", "hillright_tree8", "hillright_tree9", "hillright_tree10", "hillright_tree11",
    "hillright_tree12", "hillright2_tree1", "hillright2_tree2", "hillright2_tree3", "hillright2_tree4",
    "hillright2_tree5", "hillright2_tree6", "hillright2_tree7",
};
// Two neighbouring string literals with no comma between them join into one, which would shift
// every later index without an error. The fixed count turns that slip, or a lost or added word,
// into a failed build. It cannot notice two words that have changed places.
static_assert(std::size(kHillsLayers) == 58);

// Used by two sets, themes 1 and 8, with the same prefix. A word changed here changes both: index
// 1 is "jungle/jungle_beetle.png" by day and by night.
const char* const kJungleLayers[] = {
    "main_land", "beetle", "bush_big", "bush_left", "bush_rightmost", "bush_small", "fallen_tree", "highhut",
    "hill_bg", "hill_bg_left", "hill_bg_mid", "hill_bg_right", "hut_campfire", "hut1", "hut2", "hut3", "leafA",
    "leafB", "leafC", "leafD", "leafE", "leafF", "leafG", "leaves", "owl", "parrot", "parrot_claws", "pink_flower",
    "shrine", "shrine_wall", "shrub_mid", "shrub_river", "shrub_tall", "shrub1", "shrub2", "shrub3", "shrub4",
    "shrub4_bit", "shrub5", "shrub6", "stimpy", "totem_left", "totem_right", "tree_gaia", "tree_hut", "tree_left",
    "tree_left_leaves", "tree_left_top", "tree_left_vine", "tree_leftish", "tree_leftish_top", "tree_lookout",
    "tree_lookout_post", "tree_lookout_skull1", "tree_lookout_skull2", "tree_lookout_skull3",
    "tree_lookout_skullhay", "tree_mid", "tree_mid_base", "tree_mid_branch", "tree_mid_leaf", "tree_mid_leaves",
    "tree_mid_rope", "tree_mid1", "tree_mid1_top", "tree_mid2", "tree_mid2_top", "tree_mid3", "tree_mid3_top",
    "tree_right", "tree_right_bush_back", "tree_right_bush_front", "tree_right_far", "tree_right_top",
    "tree_rightmost", "tree_rightmost_top", "tree_target", "tree_vine", "trees_bg", "trees_bg2", "twigs1", "twigs2",
    "venus_base", "venus_fg_flower", "venus_fg_flower2", "venus_fg_leaf", "venus_fg_left", "venus_fg_right",
    "venus_left", "venus_right", "vine_b_straight", "vine_leafA", "vine_leafB", "vine_leafC", "vine_straight",
    "test_anim",
};
// The longest of the lists. A World has kWorldTextureCount (100) texture slots, so 96 layers leave
// four to spare.
static_assert(std::size(kJungleLayers) == 96);

// The order is not alphabetical and must not be tidied: "b_mid" is 0, while "b_mid_top" and
// "b_mid3" stand at 38 and 39. Sorting would give stored indices other pictures.
const char* const kVolcanoLayers[] = {
    "b_mid", "b1", "b2", "b3", "b4", "bg1", "bg2", "bg3", "bgcloud1", "bgcloud2", "bgcloud3", "bgcloud4",
    "bgcloud5", "bgcloud6", "bgcloud7", "cloud1", "cloud2", "cloud3", "fg1", "fg2", "fg3", "fg4", "fg5", "m_left",
    "m_mid", "m_right", "m_river", "monster", "undercloud1", "undercloud2", "monster_eyes", "bub_big", "bub_small",
    "bub_pop", "bub_bigpop", "poot", "smoke", "m_mid_top", "b_mid_top", "b_mid3",
};
static_assert(std::size(kVolcanoLayers) == 40);

// The last word, "windypipe", is index 64; ThemeLayerName refuses 65.
const char* const kIndustrialLayers[] = {
    "bottom_slime", "cloud_left", "cloud_mid", "cloud_right", "cloud_small", "factory1_right", "factory1_slime",
    "factory2_right", "factory2_right_ground", "factory2_slime", "fg_coal", "fg_l_coal", "l_bg_building2",
    "l_bg_gear", "l_bg_mountain", "l_bg_pipe", "l_bg_rig", "l_bg_rubble", "l_bridge", "l_bridge_pipe",
    "l_building1", "l_coal", "l_factory", "l_gear", "l_gear_big", "l_gear_small", "l_gear_thing", "l_houses",
    "m_factory", "m_land", "m_landmass", "m_landpipe", "m_midpipe", "m_rig", "m_smoke", "main_factory", "mid_elec",
    "mid_outpour", "mid_outpour_pipe", "mid_steam", "r_bg_bar_clock", "r_bg_bar_mound", "r_bg_bar_pipe",
    "r_bg_bar_smoke", "r_bg_barometer", "r_bg_boxes", "r_bg_curlysmoke", "r_bg_factories", "r_bg_land",
    "r_bg_land2", "r_bg_mound", "r_bg_oilrig", "r_bg_pipe", "r_bg_pipes", "r_bg_rubble", "r_bg_stuff",
    "r_bg_watertower", "r_fence", "r_smokestack", "r_steam", "r_steam2", "r_steam3", "r_steam4", "tube_right_slime",
    "windypipe",
};
static_assert(std::size(kIndustrialLayers) == 65);

// Numbered words need not be neighbours: "fireball" is 10, "fireball_smoke" 11 and "fireball2" 12,
// so an index cannot be worked out from the number in a word.
const char* const kSpaceLayers[] = {
    "blue_haze", "blue_moon1", "blue_moon2", "blue_moon3", "blue_planet", "blue_star1", "blue_star2", "fart",
    "fg_star", "fg_star_trail", "fireball", "fireball_smoke", "fireball2", "green_haze", "green_star", "quill_top",
    "mid_swirl", "moon", "moon_chunk1", "moon_chunk2", "moon_chunk3", "nebula", "nebula_eye", "red_haze",
    "red_planet", "right_stars", "rocket", "rocket_hose", "rocket_man", "saturn", "saturn_ring", "shooting_star",
    "star_blobs", "yellow_star2",
};
static_assert(std::size(kSpaceLayers) == 34);

// Words need to be unique only within a list, because the prefix keeps the files apart: "cloud1"
// is index 14 here and index 1 in the hills list, giving "beach/beach_cloud1.png" and
// "hills/hills_cloud1.png".
const char* const kBeachLayers[] = {
    "bg_m1", "bg_m2", "bg_m3", "bg_right_hill", "board1", "board2", "board3", "boardwalk", "bw", "bw_base",
    "bw_coaster", "bw_wheel", "castle", "castle_flag", "cloud1", "cloud2", "cloud3", "cloud4", "coco_sand", "coco1",
    "coco2", "coco3", "coco4", "fg_left_gull", "fg_left_hill", "fg_left_shell", "fg_left_starfish",
    "frontleft_bottle", "frontleft_mound", "frontleft_sand", "frontleft_shell", "frontleft_shell2", "left_bottle",
    "left_hill", "left_hill_ribbon", "left_hill_tree1", "left_hill_tree2", "left_hill_tree3", "left_rope",
    "left_tree", "left_tree_l1", "left_tree_l2", "left_tree_l3", "left_tree_l4", "left_tree_l5", "left_tree_rope",
    "left_tree2", "left_tree2_leaf1", "left_tree2_leaf2", "left_tree2_leaf3", "left_tree2_leaf4",
    "left_tree2_leaf5", "right_anchor", "right_hill", "right_mound", "right_tree", "right_tree_leaf1",
    "right_tree_leaf2", "right_tree_leaf3", "right_tree_leaf4", "sand", "sea", "sea_haze", "sea_line", "ship",
    "ship_flag", "ship_flag2", "ship_sand", "starfish", "starfish_pink", "starfish_sand_over",
    "starfish_sand_under", "sun", "sun_haze1", "sun_haze2", "turtle_island", "turtle_island_foot1",
    "turtle_island_foot2", "turtle_island_tree1", "turtle_island_tree2",
};
static_assert(std::size(kBeachLayers) == 80);

// The numbers run in counting order, with "bg_m9" at 13 and "bg_m10" at 14. A text sort would put
// "bg_m10" straight after "bg_m1", at 6.
const char* const kMountainLayers[] = {
    "berg", "berg2", "berg3", "berg4", "bg_fog", "bg_m1", "bg_m2", "bg_m3", "bg_m4", "bg_m5", "bg_m6", "bg_m7",
    "bg_m8", "bg_m9", "bg_m10", "bg_m11", "bg_m12", "fg1", "fg2", "fg3", "ground", "left_slab1", "left_slab2",
    "right_slab", "road",
};
static_assert(std::size(kMountainLayers) == 25);

// A new word belongs at the end, even when related words stand earlier: "belt" is 3 but "belt2" is
// 50. Placed next to "belt", it would move every index after it up by one.
const char* const kLabLayers[] = {
    "arm1", "arm2", "arm3", "belt", "belt_shadow", "belt_shadow2", "bulb", "bulb_chain", "cake", "coil_b1",
    "coil_b2", "coil_b3", "coil_b4", "coil_b5", "coil_back", "coil_front", "floor", "ham", "lamp", "lamp_shadow",
    "left_machine", "left_wall", "lever", "lever_base", "pea1", "pea2", "pea3", "pea4", "pea5", "phone", "pipe",
    "pizza", "plug", "right_tube", "right_wall", "shadow", "shelf", "sub", "suds", "tub", "tube", "vat1", "wires",
    "tank", "tank_top", "tank_b1", "tank_shadow", "lampmid", "lampmid_rope", "beltback", "belt2",
};
static_assert(std::size(kLabLayers) == 51);

// "scale_base" is last, at 72, apart from "scale_arm", "scale_left" and "scale_right" at 65 to 67;
// moving it beside them would renumber the words between.
const char* const kJailLayers[] = {
    "blimp", "boat1", "boat2", "boat3", "bologna", "bridge", "chopper", "city_building_lights", "city_buildings",
    "city_haze", "city_mountain1", "city_mountain2", "city_mountain3", "cloud1", "cloud2", "front_fence_left",
    "front_fence_right", "front_juice", "front_squeezer", "justice_scale_shadow", "left_b1", "left_b2", "left_b3",
    "left_b4", "left_fence", "left_fence2", "left_grater", "left_grater2", "left_ketchup", "left_knife",
    "left_mixer", "left_mixer_shadow", "left_mound", "left_mustard", "left_peeler", "left_prisoners", "left_shaker",
    "left_wall", "liberty", "liberty_lights", "mid_label", "mid_mixer", "mid_mound", "moon", "pit", "pit_fork",
    "pit_fork_shadow", "pit_tower", "pit_tower_light", "pit_tower_shadow", "prisoners", "right_building1",
    "right_building2", "right_building3", "right_building4", "right_carton1", "right_carton2", "right_grater",
    "right_mixer", "right_salt", "right_spotlight1", "right_spotlight2", "right_straw", "right_tomato",
    "right_tower", "scale_arm", "scale_left", "scale_right", "straw", "tower", "tower_light", "water", "scale_base",
};
static_assert(std::size(kJailLayers) == 73);

const char* const kBrainLayers[] = {
    "bg_fog", "bg_fog2", "bg_hill1", "bg_hill2", "bg_hill3", "bg_hill4", "bg_hill5", "bg_hill6", "bg_hill7",
    "bg_hill8", "bubble1", "bubble2", "bubble3", "bubble4", "bubble5", "bubble6", "bubble7", "clock1", "clock2",
    "clock2_tick", "clock3", "clock3_tick", "clock4", "clock4_noodle", "clock4_tick", "clock5", "clock5_noodle",
    "clock5_tick", "cloud1", "cloud2", "cloud3", "crack", "fg_bubble", "fg_fog2", "fg_hill", "fg_ice1", "fg_ice2",
    "fg_ice3", "fg_smog", "ground", "hill", "hills", "left_hill", "moons", "mushroom1", "mushroom2", "mushroom3",
    "mushroom4", "right_berg", "right_berg2", "right_berg3", "right_berg4", "right_berg_big", "river_right", "sky",
    "spiral", "stars", "straw_blue", "straw1", "straw2", "straw3", "straw4", "straw5", "straw6", "mountain",
    "mountain_straw",
};
static_assert(std::size(kBrainLayers) == 66);

// With the short prefix "ug/ug_", index 36 becomes "ug/ug_stairs.png".
const char* const kUndergroundLayers[] = {
    "bg_spike1", "bg_spike2", "bg_spike3", "bg_spike4", "bg_spike5", "canyon", "canyon_gems", "canyon_torch",
    "canyon_torch_glow", "canyon_torch_light", "cave_left", "cave_right", "fg_left", "fg_right", "fog", "fog2",
    "ground", "left_rock", "mid_em1", "mid_em2", "mid_em3", "mid_em4", "mid_mist", "mid_spike", "mid_spike2",
    "mid_spike3", "pineapple", "pineapple_gem", "pineapple_gem_glow", "pineapple_glow", "pineapple_torch_glow",
    "pineapple_torch1", "pineapple_torch2", "pineapple_torch3", "top_cave", "top_spikes", "stairs",
};
static_assert(std::size(kUndergroundLayers) == 37);

// Capitals, hyphens and the exclamation mark are copied into the file name as they stand, so the
// spelling here has to match the picture files.
const char* const kLogoLayers[] = {
    "Grovlet_Logo_15_1", "Grovlet_Logo_15_2", "Grovlet_Logo_15_3", "Grovlet_Logo_15_4", "Grovlet_Logo_15_5",
    "Grovlet_Logo_15_6", "Grovlet_Logo_15_7", "Zorvo_Logo_15_1", "Zorvo_Logo_15_2", "Zorvo_Logo_15_3",
    "Zorvo_Logo_15_4", "Zorvo_Logo_15_5", "Grovlet_Logo_15_6-Flower", "Zorvo_Logo_15_4-DOT", "Zorvo_Logo_15_!",
    "Zorvo_Logo_15_!-Point", "Zorvo_Logo_15_4-DOT2",
};
static_assert(std::size(kLogoLayers) == 17);

// Words such as "hills_hill1" and "jungle_hut1" carry a theme-like start of their own, but they
// are still joined to this set's prefix: index 0 is "horizon/hz_hills_hill1.png", not a picture
// from the hills folder.
const char* const kHorizonLayers[] = {
    "hills_hill1", "hills_hill2", "hills_hill3", "ind_coal", "ind_coal2", "ind_factory", "ind_factory2",
    "ind_factory3", "ind_factory4", "ind_gear1", "ind_gear2", "ind_gear3", "ind_rig1", "ind_rig2", "jungle_highhut",
    "jungle_hill1", "jungle_hill2", "jungle_hill3", "jungle_hut1", "jungle_hut2", "jungle_hut3", "jungle_shrine",
    "jungle_shrub1", "jungle_shrub2", "jungle_stimpy", "jungle_totem", "jungle_tree1", "jungle_tree2",
    "jungle_tree3", "jungle_tree4", "jungle_tree5", "jungle_treetop1", "jungle_treetop2", "jungle_treetop3",
    "volc_face", "volc_out", "volc_rock", "volc_sm1", "volc_sm2", "volc_sm3", "volc_volc", "volc_volc2", "shade",
};
static_assert(std::size(kHorizonLayers) == 43);

// Serves the open-ended last set, so theme 105 and any higher number get these 30 words.
const char* const kShrubLayers[] = {
    "leaf1", "leaf2", "leaf3", "leaf4", "flower1", "flower2", "flower3", "leaves1", "leaves2", "leaves3", "leaves4",
    "shrub1", "shrub2", "shrub3", "shrub4", "shrub5", "shrubfat1", "shrubfat2", "shrubleaf1", "shrubleaf2",
    "venus1", "venus2", "vine1", "vine2", "vine3", "vine4", "tree1", "tree2", "tree3", "tree4",
};
static_assert(std::size(kShrubLayers) == 30);
// Fills mLayerWords and mLayerCount from one name, so a row cannot pair one list with the length
// of another: LAYERS(kJungleLayers) gives the list and 96. It needs the array itself, since
// std::size does not compile for a bare pointer.
#define LAYERS(list) list, static_cast<int32_t>(std::size(list))

// Themes 100 to 103 spell their plate's folder with a capital H; the file
// layer finds the folder whatever its case.
const ThemeTextureSet kSets[] = {
    {0, 0, "hills/hills_bg.png", "hills/hills_", LAYERS(kHillsLayers), false},
    {1, 1, "jungle/jungle_bg.png", "jungle/jungle_", LAYERS(kJungleLayers), false},
    {2, 2, "volcano/volc_sky.png", "volcano/volc_", LAYERS(kVolcanoLayers), false},
    {3, 3, "ind/ind_bg.png", "ind/ind_", LAYERS(kIndustrialLayers), false},
    {4, 4, "space/space_bg.png", "space/space_", LAYERS(kSpaceLayers), false},
    {5, 5, "beach/beach_bg.png", "beach/beach_", LAYERS(kBeachLayers), false},
    {6, 6, "mountains/mountain_bg.png", "mountains/mountain_", LAYERS(kMountainLayers), false},
    {7, 7, "lab/lab_bg.png", "lab/lab_", LAYERS(kLabLayers), false},
    {8, 8, "jungle/jungle_night_bg.png", "jungle/jungle_", LAYERS(kJungleLayers), false},
    {9, 9, "jail/jail_bg.png", "jail/jail_", LAYERS(kJailLayers), false},
    {10, 10, "brain/brain_bg.png", "brain/brain_", LAYERS(kBrainLayers), false},
    {11, 11, "ug/ug_bg.png", "ug/ug_", LAYERS(kUndergroundLayers), false},
    {100, 103, "Hills/hills_bg.png", "logo2/3D_", LAYERS(kLogoLayers), false},
    {104, 104, "hills/hills_bg.png", "horizon/hz_", LAYERS(kHorizonLayers), false},
    {105, INT32_MAX, "hills/hills_bg.png", "shrub/sm_", LAYERS(kShrubLayers), true},
};

#undef LAYERS
} // namespace

// Walks the table from the start. The ranges do not overlap, so the first match is the only one:
// 102 falls in 100..103, and 5000 in the last set. The result points into the constant table,
// stays valid for the whole run and must not be freed.
const ThemeTextureSet* FindThemeTextureSet(int32_t theme)
{
    // The loop variable has to be a reference: with a copy, the address returned below would point
    // at a local that is gone after the return.
    for (const ThemeTextureSet& set : kSets)
    {
        // Both comparisons include their end. Sets such as 104..104 have equal ends and would
        // match nothing with a strict one.
        if (theme >= set.mFirstTheme && theme <= set.mLastTheme)
        {
            return &set;
        }
    }
    // Negative themes and the gap from 12 to 99 end here, so a caller has to test the result
    // before using it.
    return nullptr;
}

// Sharing layers does not mean sharing fog: theme 8 draws with theme 1's list but takes the
// default colour here.
Vector4 ThemeFogColor(int32_t theme)
{
    switch (theme)
    {
    case 0:
        // The first two components lie above 1, so this is not a plain 0..1 colour. Clamping it
        // would turn 2.0, 1.5, 1.0 into an even white and lose the warm tint.
        return VectorSet(2.0f, 1.5f, 1.0f, 0.3f);
    case 1:
        return VectorSet(0.3f, 0.1f, 0.4f, 0.6f);
    case 2:
        return VectorSet(0.5f, 0.2f, 0.1f, 0.6f);
    case 3:
        return VectorSet(0.3f, 0.3f, 0.4f, 0.6f);
    case 4:
        return VectorSet(0.1f, 0.1f, 0.1f, 0.6f);
    default:
        // Also reached by negative themes, so there is a colour for every number and no failure to
        // handle.
        return VectorSet(0.3f, 0.3f, 0.3f, 0.3f);
    }
}

// Builds the name afresh on each call and keeps nothing. For the set of theme 0, index 0 gives
// "hills/hills_base.png", relative to the picture folder.
bool ThemeLayerName(const ThemeTextureSet& set, int32_t index, char* out, size_t size)
{
    // The index may come straight from a data file, so it is checked before it subscripts the word
    // list. A size of 0 is refused because it leaves no room even for the terminating zero.
    if (index < 0 || index >= set.mLayerCount || out == nullptr || size == 0)
    {
        // The buffer is left untouched here, so after false it must not be read as a name.
        return false;
    }
    // The prefix and word go in as arguments, not as the format, so no character in them is
    // interpreted. A buffer of 8 bytes would receive "hills/h" and the zero.
    std::snprintf(out, size, "%s%s.png", set.mLayerPrefix, set.mLayerWords[index]);
    // A shortened name also returns true. The names from these lists all fit the 64 bytes of
    // kWorldTextureNameLength; a smaller buffer needs its own check.
    return true;
}

// Gives the whole table for callers that walk every set. It has no end marker, so the count, 15,
// is the only way to know where to stop.
const ThemeTextureSet* ThemeTextureSets(size_t* count)
{
    // A caller that needs only the first entry's address may pass null.
    if (count != nullptr)
    {
        *count = std::size(kSets);
    }
    return kSets;
}
