/*
 * Paints simple pictures in code and writes each one out as a PNG. The generator first walks
 * gSharedTextureFiles, picks a painter by exact file name and writes the result under the folder
 * that the entry's kind selects. It then gathers the rope names from every table of
 * gRopeTextureNames and writes one strip per distinct name. The painters share no state: each
 * computes its pixels from its arguments alone and returns a surface that goes straight to the
 * writer.
 */
#include "AssetWriter.h"
#include "Surface.h"

#include "core/tables/Globals.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

// Stand-ins for the textures that many parts of the game draw with: HUD
// timer icons, character effect ramps and shadows and the rope textures.
namespace
{
// A soft round blob of the given colour on a clear ground.
SDL_Surface* Blob(int size, uint32_t r, uint32_t g, uint32_t b)
{
    return MakeSurface(size, size, [=](int x, int y) {
        const float dx = (x + 0.5f) / size * 2.0f - 1.0f;
        const float dy = (y + 0.5f) / size * 2.0f - 1.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        // The factor 1.5 widens the solid core: alpha reaches 255 a third of the way out, since (1
        // - 1/3) * 1.5 = 1, and fades to 0 at the rim.
        return Rgba(r, g, b, Clamp255(a * 255.0f * 1.5f));
    });
}

// A ring-shaped timer icon with a wedge cut out.
SDL_Surface* TimerIcon(uint32_t r, uint32_t g, uint32_t b)
{
    return MakeSurface(64, 64, [=](int x, int y) {
        const float dx = x - 31.5f;
        const float dy = y - 31.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > 30.0f)
        {
            return Rgba(0, 0, 0, 0);
        }
        if (d > 25.0f)
        {
            return Rgba(255, 255, 255, 255);
        }
        // The hand is four pixels wide (x 30 to 33) and points straight up from the centre,
        // covering y 12 to 31.
        const bool hand = std::fabs(dx) < 2.5f && dy < 0.0f && dy > -20.0f;
        return hand ? Rgba(255, 255, 255) : Rgba(r, g, b, 220);
    });
}

// A horizontal colour ramp that the effect shaders sample.
SDL_Surface* Ramp(uint32_t r0, uint32_t g0, uint32_t b0, uint32_t r1, uint32_t g1, uint32_t b1)
{
    return MakeSurface(128, 16, [=](int x, int) {
        // Dividing by 127, the last column, makes both end colours exact: x 0 gives t 0 and x 127
        // gives t 1.
        const float t = x / 127.0f;
        // The channels are unsigned, so they become floats before the subtraction; a falling
        // channel such as 120 to 0 would otherwise wrap round.
        return Rgba(Clamp255(r0 + (float(r1) - float(r0)) * t), Clamp255(g0 + (float(g1) - float(g0)) * t),
                    Clamp255(b0 + (float(b1) - float(b0)) * t));
    });
}

// Half an elliptic shadow: dark at the ground line, fading outward.
SDL_Surface* Shadow(bool top)
{
    return MakeSurface(128, 64, [=](int x, int y) {
        const float dx = (x + 0.5f) / 64.0f - 1.0f;
        // The dark edge is the last row of the top half and the first row of the bottom half, both
        // with dy 0.5 / 64, so the two pictures mirror each other.
        const float dy = top ? (63.5f - y) / 64.0f : (y + 0.5f) / 64.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        return Rgba(0, 0, 0, Clamp255((1.0f - d) * 200.0f));
    });
}

// A rope strip along y: fibres for ropes and vines, links for chains.
SDL_Surface* RopeStrip(const std::string& name, bool normal)
{
    uint32_t r = 150, g = 110, b = 60;
    // The first match wins, and it changes only the colour; a name that matches none keeps the
    // brown set above.
    if (name.find("vine") != std::string::npos || name.find("plant") != std::string::npos)
    {
        r = 60, g = 140, b = 50;
    }
    else if (name.find("rubber") != std::string::npos)
    {
        r = 40, g = 40, b = 40;
    }
    else if (name.find("chain") != std::string::npos)
    {
        r = 150, g = 150, b = 160;
    }
    else if (name.find("bamboo") != std::string::npos)
    {
        r = 190, g = 180, b = 90;
    }
    return MakeSurface(32, 128, [=](int x, int y) {
        const float across = (x + 0.5f) / 16.0f - 1.0f;
        // Adding half of x to y slants the ridges across the strip; one repeats about every 16
        // rows (2 pi / 0.4).
        const float ridge = std::sin((y + x * 0.5f) * 0.4f);
        if (normal)
        {
            return Rgba(Clamp255(128 + across * 100), Clamp255(128 + ridge * 40), 230);
        }
        const float shade = (1.0f - across * across) * (0.8f + 0.2f * ridge);
        // The 0.9 limit clears two columns at each side: x 1 lies at -0.906 and x 2 at -0.844.
        return Rgba(Clamp255(r * shade), Clamp255(g * shade), Clamp255(b * shade),
                    std::fabs(across) < 0.9f ? 255 : 0);
    });
}

std::string Folder(SharedTextureKind kind)
{
    return kind == kSharedTextureUI ? "UI/" : "Textures/";
}
} // namespace

ASSET_GENERATOR(SharedTextureAssets)
{
    for (const SharedTextureFile& file : gSharedTextureFiles)
    {
        const std::string name = file.name;
        if (name == "white.png")
        {
            continue; // one of the shader pipeline's UI textures, written with them
        }
        if (name.rfind("FX/", 0) == 0)
        {
            continue; // the particle atlases, written with the behaviours whose cells they hold
        }
        const std::string path = Folder(file.kind) + name;
        SDL_Surface* surface = nullptr;
        if (name == "ui_old_apple.png")
        {
            surface = Blob(128, 120, 200, 60);
        }
        else if (name == "hud_timer_speed.png")
        {
            surface = TimerIcon(60, 200, 255);
        }
        else if (name == "hud_timer_shield.png")
        {
            surface = TimerIcon(255, 220, 60);
        }
        else if (name == "hud_timer_special.png")
        {
            surface = TimerIcon(255, 90, 200);
        }
        else if (name == "arrow_up_portal.png")
        {
            surface = MakeSurface(64, 64, [](int x, int y) {
                // The head widens downward from a single pixel at y 5 to 53 pixels at y 31, where
                // the 15 pixel shaft takes over.
                const bool head = y < 32 && std::abs(x - 32) < (y - 4) && y > 4;
                const bool shaft = y >= 32 && y < 60 && std::abs(x - 32) < 8;
                return head || shaft ? Rgba(120, 255, 160) : Rgba(0, 0, 0, 0);
            });
        }
        else if (name == "invincible_color01.png")
        {
            surface = Ramp(255, 255, 255, 255, 230, 80);
        }
        else if (name == "rage_color01.png")
        {
            surface = Ramp(255, 120, 80, 160, 0, 0);
        }
        else if (name == "fire_color01.png")
        {
            surface = Ramp(255, 240, 120, 230, 60, 0);
        }
        else if (name == "shadow_top.png" || name == "shadow_bottom.png")
        {
            surface = Shadow(name == "shadow_top.png");
        }
        else
        {
            // A table entry without a branch above still gets a file, a plain white blob.
            surface = Blob(64, 255, 255, 255);
        }
        writer.WritePng(path, surface);
    }

    // A set, because a name listed more than once should be painted and written only once.
    std::set<std::string> ropeFiles;
    for (const auto& table : gRopeTextureNames)
    {
        for (const char* name : table)
        {
            // Table slots may be null, and building a std::string from null is undefined.
            if (name != nullptr)
            {
                ropeFiles.insert(name);
            }
        }
    }
    for (const std::string& name : ropeFiles)
    {
        const bool normal = name.find("_nm") != std::string::npos || name.find("normal") != std::string::npos;
        writer.WritePng("Textures/" + name, RopeStrip(name, normal));
    }
}
