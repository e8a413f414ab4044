#include "AssetWriter.h"
#include "Surface.h"

#include <cmath>
#include <cstdint>
#include <string>

// The pictures the menu buttons draw around their own faces: box shapes,
// shadow, lock, glow, overlays, the information pictures, the award icons,
// the comic holders and the two 32-frame award strips. Stand-ins, each with
// a shape and colour of its own.
namespace
{
constexpr int kStripFrames = 32;
constexpr int kFrameSize = 32;

// Distance from the centre of a size x size picture, in units of its half size.
float Radius(int x, int y, int size)
{
    const float h = size * 0.5f;
    const float dx = (x + 0.5f - h) / h;
    const float dy = (y + 0.5f - h) / h;
    return std::sqrt(dx * dx + dy * dy);
}

// Largest of |dx| and |dy| from the centre, in units of the half size.
float SquareRadius(int x, int y, int size)
{
    const float h = size * 0.5f;
    return std::fmax(std::fabs((x + 0.5f - h) / h), std::fabs((y + 0.5f - h) / h));
}

// A filled five-pointed star of unit outer radius around (cx, cy).
bool InStar(float px, float py)
{
    const float angle = std::atan2(px, -py);
    const float r = std::sqrt(px * px + py * py);
    const float sector = std::fmod(angle + 10.0f * 3.14159265f, 2.0f * 3.14159265f / 5.0f);
    const float t = std::fabs(sector - 3.14159265f / 5.0f) / (3.14159265f / 5.0f);
    return r < 0.45f + 0.5f * t * t;
}

// A tick: two thick strokes.
bool InTick(float px, float py)
{
    auto nearSegment = [](float x, float y, float ax, float ay, float bx, float by) {
        const float vx = bx - ax;
        const float vy = by - ay;
        const float t = std::fmax(0.0f, std::fmin(1.0f, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)));
        const float dx = x - (ax + vx * t);
        const float dy = y - (ay + vy * t);
        return dx * dx + dy * dy < 0.04f;
    };
    return nearSegment(px, py, -0.7f, 0.0f, -0.2f, 0.5f) || nearSegment(px, py, -0.2f, 0.5f, 0.7f, -0.6f);
}

SDL_Surface* Strip(uint32_t (*shade)(int frame, float px, float py))
{
    return MakeSurface(kStripFrames * kFrameSize, kFrameSize, [shade](int x, int y) {
        const int frame = x / kFrameSize;
        const float h = kFrameSize * 0.5f;
        const float px = (x % kFrameSize + 0.5f - h) / h;
        const float py = (y + 0.5f - h) / h;
        return shade(frame, px, py);
    });
}
} // namespace

namespace
{
// The faces and frames a page's items are built from, and the mode icons
// of world and level lists: each a shape in a colour of its own.
void WritePageFaces(AssetWriter& writer)
{
    struct Face
    {
        const char* name;
        uint32_t r, g, b;
        // 0 rounded square, 1 disc, 2 square rim, 3 top band, 4 soft square, 5 comic panel, 6 ring,
        // 7 glass square, 8 glass disc (a solid rim around a see-through middle)
        int shape;
    };
    const Face faces[] = {
        // The faces laid over a menu entry's icon: the icon shows through them.
        {"UI/ui_circle_alpha.png", 240, 240, 240, 8},
        {"UI/ui_circle_normal.png", 128, 128, 255, 1},
        {"UI/ui_square_normal.png", 128, 128, 250, 0},
        {"UI/ui_square_alpha.png", 245, 245, 245, 7},
        {"UI/ui_square_alpha2.png", 235, 245, 255, 7},
        {"UI/ui_square_top.png", 255, 250, 235, 3},
        {"UI/ui_square_alpha_inverse_normal.png", 140, 120, 255, 2},
        {"UI/comic/ui_comic_outline.png", 30, 30, 30, 2},
        {"UI/comic/ui_comic_button.png", 250, 240, 200, 5},
        {"UI/ui_icon_1up.png", 250, 90, 60, 1},
        {"UI/ui_icon_2up.png", 60, 150, 250, 1},
        {"UI/ui_icon_settings.png", 150, 150, 160, 6},
        {"UI/ui_icon_training.png", 200, 180, 20, 0},
        {"UI/ui_icon_rorizu.png", 200, 80, 20, 0},
        {"UI/ui_icon_swapzies.png", 130, 30, 200, 0},
        {"UI/ui_icon_timed.png", 200, 30, 130, 6},
        {"UI/ui_icon_bonus.png", 180, 20, 20, 4},
        {"UI/ui_icon_coop.png", 40, 180, 90, 1},
        {"UI/ui_icon_info.png", 40, 120, 220, 6},
    };
    for (const Face& face : faces)
    {
        const Face f = face;
        writer.WritePng(face.name, MakeSurface(64, 64, [f](int x, int y) {
                            const float s = SquareRadius(x, y, 64);
                            const float r = Radius(x, y, 64);
                            bool inside = false;
                            switch (f.shape)
                            {
                            case 0: inside = s < 0.92f; break;
                            case 1: inside = r < 0.95f; break;
                            case 2: inside = s > 0.86f; break;
                            case 3: inside = s < 0.92f && y < 24; break;
                            case 4: return Rgba(f.r, f.g, f.b, Clamp255((1.0f - s) * 800.0f));
                            case 5: inside = s < 0.95f && (x / 8 + y / 8) % 5 != 0; break;
                            case 7:
                            case 8:
                            {
                                const float d = f.shape == 7 ? s : r;
                                const float edge = f.shape == 7 ? 0.92f : 0.95f;
                                if (d >= edge)
                                {
                                    return Rgba(0, 0, 0, 0);
                                }
                                return Rgba(f.r, f.g, f.b, d > edge - 0.08f ? 255 : 70);
                            }
                            default: inside = r > 0.55f && r < 0.95f; break;
                            }
                            return inside ? Rgba(f.r, f.g, f.b) : Rgba(0, 0, 0, 0);
                        }));
    }
}
} // namespace

ASSET_GENERATOR(MenuButtonAssets)
{
    writer.WritePng("UI/ui_square.png", MakeSurface(64, 64, [](int x, int y) {
                        const float r = SquareRadius(x, y, 64);
                        return Rgba(235, 235, 235, r < 0.92f ? 255 : Clamp255((1.0f - r) * 3000.0f));
                    }));
    writer.WritePng("UI/ui_circle.png", MakeSurface(64, 64, [](int x, int y) {
                        const float r = Radius(x, y, 64);
                        return Rgba(230, 240, 230, r < 0.95f ? 255 : Clamp255((1.0f - r) * 5000.0f));
                    }));
    writer.WritePng("UI/ui_square_shadow.png", MakeSurface(64, 64, [](int x, int y) {
                        return Rgba(0, 0, 0, Clamp255((1.0f - SquareRadius(x, y, 64)) * 600.0f));
                    }));
    writer.WritePng("UI/ui_square_alpha_locked.png", MakeSurface(64, 64, [](int x, int y) {
                        const bool stripe = ((x + y) / 8) % 2 == 0;
                        return stripe ? Rgba(90, 90, 110, 220) : Rgba(150, 150, 170, 160);
                    }));
    writer.WritePng("UI/ui_icon_locked.png", MakeSurface(32, 32, [](int x, int y) {
                        const bool body = x >= 6 && x < 26 && y >= 14 && y < 30;
                        const float dx = x + 0.5f - 16.0f;
                        const float dy = y + 0.5f - 14.0f;
                        const float arc = std::sqrt(dx * dx + dy * dy);
                        const bool shackle = y < 14 && arc > 5.0f && arc < 8.5f;
                        return body || shackle ? Rgba(250, 250, 255) : Rgba(0, 0, 0, 0);
                    }));
    writer.WritePng("UI/ui_square_glow.png", MakeSurface(64, 64, [](int x, int y) {
                        const float r = SquareRadius(x, y, 64);
                        return Rgba(255, 255, 230, Clamp255((1.0f - std::fabs(r - 0.8f) * 5.0f) * 255.0f));
                    }));
    writer.WritePng("UI/ui_square_alpha_inverse_selected.png", MakeSurface(64, 64, [](int x, int y) {
                        const float r = SquareRadius(x, y, 64);
                        return r > 0.86f ? Rgba(255, 255, 255) : Rgba(255, 255, 255, 0);
                    }));
    // The level box face: a rim around a clear middle that shows the box's
    // marks and picture behind it.
    writer.WritePng("UI/ui_square_alpha_inverse.png", MakeSurface(64, 64, [](int x, int y) {
                        const float r = SquareRadius(x, y, 64);
                        return r > 0.9f ? Rgba(250, 250, 250) : Rgba(255, 255, 255, 0);
                    }));
    writer.WritePng("UI/ui_square_outline.png", MakeSurface(64, 64, [](int x, int y) {
                        const float r = SquareRadius(x, y, 64);
                        return r > 0.8f && r < 0.95f ? Rgba(255, 240, 200) : Rgba(0, 0, 0, 0);
                    }));
    writer.WritePng("UI/ui_empty.png", MakeSurface(4, 4, [](int, int) { return Rgba(0, 0, 0, 0); }));
    writer.WritePng("UI/ui_controller.png", MakeSurface(64, 64, [](int x, int y) {
                        const bool body = y > 18 && y < 46 && x > 6 && x < 58;
                        const float lx = x - 20.0f;
                        const float rx = x - 44.0f;
                        const float dy = y - 32.0f;
                        const bool stick = lx * lx + dy * dy < 36.0f || rx * rx + dy * dy < 36.0f;
                        return stick ? Rgba(200, 60, 60) : (body ? Rgba(50, 50, 60) : Rgba(0, 0, 0, 0));
                    }));
    writer.WritePng("UI/ui_backstory.png", MakeSurface(32, 64, [](int x, int y) {
                        const bool line = y % 8 == 4 && x > 3 && x < 28;
                        return line ? Rgba(90, 60, 30) : Rgba(245, 230, 190);
                    }));
    writer.WritePng("UI/ui_icon_star.png", MakeSurface(32, 32, [](int x, int y) {
                        const float px = (x + 0.5f - 16.0f) / 16.0f;
                        const float py = (y + 0.5f - 16.0f) / 16.0f;
                        return InStar(px, py) ? Rgba(255, 220, 60) : Rgba(0, 0, 0, 0);
                    }));
    writer.WritePng("UI/ui_icon_tick.png", MakeSurface(32, 32, [](int x, int y) {
                        const float px = (x + 0.5f - 16.0f) / 16.0f;
                        const float py = (y + 0.5f - 16.0f) / 16.0f;
                        return InTick(px, py) ? Rgba(80, 220, 90) : Rgba(0, 0, 0, 0);
                    }));
    writer.WritePng("UI/comic/ui_comic_holder_top.png", MakeSurface(256, 36, [](int x, int y) {
                        return Rgba(200, 60 + y * 3, 40, x % 32 < 28 ? 255 : 180);
                    }));
    writer.WritePng("UI/comic/ui_comic_holder_bottom.png", MakeSurface(256, 36, [](int x, int y) {
                        return Rgba(40, 60 + y * 3, 200, x % 32 < 28 ? 255 : 180);
                    }));
    // Every frame has a solid middle of a colour of its own, so a frame can
    // be told from its neighbours even after a tint; the points turn.
    writer.WritePng("UI/ui_star_anim.png", Strip([](int frame, float px, float py) {
                        const float turn = frame * 2.0f * 3.14159265f / (5.0f * kStripFrames);
                        const float rx = px * std::cos(turn) - py * std::sin(turn);
                        const float ry = px * std::sin(turn) + py * std::cos(turn);
                        if (!InStar(rx, ry))
                        {
                            return Rgba(0, 0, 0, 0);
                        }
                        return Rgba(200, 10 + 5 * frame, 255 - 8 * frame);
                    }));
    // The lives icon of the space level: a crystal that turns, its middle
    // of a colour of its own per frame like the star's.
    writer.WritePng("UI/ui_pickup_crystal.png", Strip([](int frame, float px, float py) {
                        const float squeeze = 0.35f + 0.65f * std::fabs(std::cos(frame * 3.14159265f / kStripFrames));
                        const float rx = std::fabs(px) / squeeze;
                        const float ry = std::fabs(py);
                        if (rx + ry * 0.6f > 0.9f)
                        {
                            return Rgba(0, 0, 0, 0);
                        }
                        return Rgba(40 + 6 * frame, 230, 255 - 5 * frame);
                    }));
    writer.WritePng("UI/ui_tick_anim.png", Strip([](int frame, float px, float py) {
                        const float grow = 0.5f + 0.5f * frame / (kStripFrames - 1.0f);
                        if (!InTick(px / grow, py / grow) && px * px + py * py > 0.02f)
                        {
                            return Rgba(0, 0, 0, 0);
                        }
                        return Rgba(255 - 8 * frame, 220, 10 + 5 * frame);
                    }));
    WritePageFaces(writer);
}
