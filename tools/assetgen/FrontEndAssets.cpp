#include "AssetWriter.h"
#include "DiscPictures.h"

// The front end's small pictures: the loading overlay, the hero icons, the
// page frames, the pause and level-end overlays and the featuring heroes.
// Each is a soft disc on a clear ground in a colour of its own.

ASSET_GENERATOR(FrontEndAssets)
{
    const DiscPicture pictures[] = {
        {"ui_loading_temp.png", 240, 240, 240},      {"ui_character_coconut.png", 110, 70, 35},
        {"ui_character_kiwi.png", 120, 190, 60},     {"ui_character_cherry.png", 210, 20, 35},
        {"ui_character_carrot.png", 245, 125, 20},   {"ui_featuring_disc.png", 60, 60, 200},
        {"ui_holder_button.png", 90, 160, 220},      {"ui_holder_featuring.png", 200, 90, 220},
        {"ui_holder_title.png", 220, 200, 90},       {"ui_lightray.png", 255, 250, 200},
        {"ui_pause_filter.png", 20, 20, 60},         {"ui_pause_holder.png", 40, 90, 40},
        {"ui_area_cleared.png", 250, 210, 40},       {"featuring_coconut.png", 150, 100, 60},
        {"featuring_kiwi.png", 80, 150, 40},         {"featuring_cherry.png", 170, 30, 60},
        {"featuring_carrot.png", 230, 150, 60},
    };
    WriteDiscs(writer, "UI/", 32, pictures);
}
