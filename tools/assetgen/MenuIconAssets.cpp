#include "AssetWriter.h"
#include "Surface.h"

#include <cmath>
#include <cstdint>
#include <string>

// The part pictures the menu buttons' animated icons are put together from:
// 128 x 128 with alpha, each a shape and a colour of its own, the shape's
// middle always solid in the picture's own colour, so a part can be found in
// an icon by its colour where the icon places it.
namespace
{
constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

const char* const kPartNames[] = {
    "button_arrow.png",          "button_baddie1.png",          "button_baddie2.png",
    "button_bonus1.png",         "button_bulb.png",             "button_choosy1.png",
    "button_choosy2.png",        "button_cog1.png",             "button_cog2.png",
    "button_control.png",        "button_control2.png",         "button_dejavu1.png",
    "button_difficulty.png",     "button_drip.png",             "button_glove.png",
    "button_goodie1.png",        "button_goodie2.png",          "button_hammer.png",
    "button_hourglass.png",      "button_hourglass_fill1.png",  "button_hourglass_fill2.png",
    "button_info_circle.png",    "button_info_i.png",           "button_joystick_base.png",
    "button_joystick_top.png",   "button_leaderboard_entry.png", "button_leaderboard_list.png",
    "button_lever.png",          "button_leverbase.png",        "button_leverlight.png",
    "button_mat1.png",           "button_mat2.png",             "button_mat3.png",
    "button_music1.png",         "button_music2.png",           "button_pickup_heart.png",
    "button_pickup_magic.png",   "button_pickup_shield.png",    "button_podium.png",
    "button_podium2.png",        "button_qmark1.png",           "button_qmark2.png",
    "button_settings_cog.png",   "button_settings_screw.png",   "button_settings_spanner.png",
    "button_share.png",          "button_sound_speaker.png",    "button_sound_waves.png",
    "button_story.png",          "button_trophy.png",           "button_trophy_white.png",
    "button_untouch1.png",       "button_untouch2.png",         "button_untouch3.png",
    "button_uparrow.png",        "button_view.png",             "button_world.png",
};

struct Colour
{
    float r, g, b;
};

// Hues a 57th of the circle apart, taken in a stride so that pictures next
// to each other by name lie far apart; two brightnesses in turn.
Colour PartColour(int index)
{
    const int count = static_cast<int>(sizeof(kPartNames) / sizeof(kPartNames[0]));
    const float hue = static_cast<float>((index * 22) % count) / static_cast<float>(count) * 6.0f;
    const float saturation = 0.8f;
    const float value = index % 2 == 0 ? 0.95f : 0.78f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f));
    const float m = value - c;
    const int sector = static_cast<int>(hue) % 6;
    const Colour table[6] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    const Colour& t = table[sector];
    return {(t.r + m) * 255.0f, (t.g + m) * 255.0f, (t.b + m) * 255.0f};
}

// How far inside the shape a point is (positive inside), in units of the
// picture's half size, for eight shapes that all cover the middle.
float Inside(int shape, float px, float py)
{
    const float r = std::sqrt(px * px + py * py);
    switch (shape)
    {
    case 0: // disc
        return 0.8f - r;
    case 1: // square
        return 0.7f - std::fmax(std::fabs(px), std::fabs(py));
    case 2: // diamond
        return 0.85f - (std::fabs(px) + std::fabs(py));
    case 3: // five-pointed star
    {
        const float angle = std::atan2(px, -py) + 10.0f * kPi;
        const float sector = std::fmod(angle, 2.0f * kPi / 5.0f);
        const float t = std::fabs(sector - kPi / 5.0f) / (kPi / 5.0f);
        return 0.35f + 0.5f * t * t - r;
    }
    case 4: // plus
        return std::fmax(0.28f - std::fabs(px), 0.28f - std::fabs(py)) * (r < 0.85f ? 1.0f : -1.0f);
    case 5: // hexagon
    {
        const float ax = std::fabs(px);
        const float ay = std::fabs(py);
        return 0.75f - std::fmax(ax * 0.866f + ay * 0.5f, ay);
    }
    case 6: // upright capsule
    {
        const float dy = std::fmax(std::fabs(py) - 0.45f, 0.0f);
        return 0.4f - std::sqrt(px * px + dy * dy);
    }
    default: // upward triangle
        return std::fmin(0.6f - py, std::fmin(0.55f + py * 0.5f - px * 0.866f, 0.55f + py * 0.5f + px * 0.866f));
    }
}

SDL_Surface* PartPicture(int index)
{
    const Colour colour = PartColour(index);
    const int shape = index % 8;
    // Pictures of one shape are squeezed across by a step of their own.
    const float squeeze = 1.0f + 0.07f * static_cast<float>(index / 8);
    // A small light spot whose place turns with the index tells pictures of
    // one shape apart beyond their colour; the middle stays plain.
    const float spotAngle = index * 0.9f;
    const float spotX = 0.45f * std::cos(spotAngle);
    const float spotY = 0.45f * std::sin(spotAngle);
    return MakeSurface(kSize, kSize, [=](int x, int y) {
        const float h = kSize * 0.5f;
        const float px = (x + 0.5f - h) / h;
        const float py = (y + 0.5f - h) / h;
        const float inside = Inside(shape, px * squeeze, py);
        if (inside <= 0.0f)
        {
            return Rgba(0, 0, 0, 0);
        }
        const uint32_t alpha = Clamp255(inside * h * 255.0f); // one texel of soft edge
        const float sx = px - spotX;
        const float sy = py - spotY;
        if (sx * sx + sy * sy < 0.01f)
        {
            return Rgba(250, 250, 250, alpha);
        }
        return Rgba(Clamp255(colour.r), Clamp255(colour.g), Clamp255(colour.b), alpha);
    });
}
} // namespace

ASSET_GENERATOR(MenuIconAssets)
{
    int index = 0;
    for (const char* name : kPartNames)
    {
        const std::string path = std::string("UI/") + name;
        if (!writer.Written(path))
        {
            writer.WritePng(path, PartPicture(index));
        }
        ++index;
    }
}
