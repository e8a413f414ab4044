// The head-up display: its gates and frame values, the level-edge bands, the
// morph row, the player panels, the goal arrow, the level timer and title,
// the lives and star meter, the score and the power timers. The bars under
// characters and objects and the lever links live in PlayerHudBars.cpp, the
// tutorial hints in PlayerHints.cpp.

#include "players/Player.h"
#include "players/PlayerHud.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "players/EnemyBonus.h"
#include "world/UIState.h"
#include "world/SelectionTables.h"
#include "meshes/Portal.h"
#include "players/Ruleset.h"
#include "players/Tournament.h"
#include "render/Camera.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Draws the player's head-up display once per frame. RenderHud settles the values all sections
// share, such as camera, window size, scale and fades, in one HudFrame and hands it to the
// sections in a fixed order; play mode, tournament, space level and character select decide which
// of them run. Sections placed in the world go through HudProject first, and pictures and texts
// mostly end in HudQuad and HudText. Some sections also advance animation state kept in the level
// or in UIState, so drawing twice in a frame would speed those animations up.
constexpr int32_t kSoundTitle = 973;
constexpr float kTwoPi = 6.2831855f;
constexpr int32_t kStripFrames = 32;

// Brightened colours can pass 255, such as 230 + 140 for the timer at full glow, so they are cut
// before they become whole numbers.
float ClampByte(float v)
{
    return Clamp(v, 0.0f, 255.0f);
}

// Advances a strip phase by half the frame time, wrapping at 1.
float AdvanceStrip(float phase, float dt)
{
    // Half a unit per second plays the 32 frames in 2 s. Taking off 1 instead of setting 0 keeps
    // the remainder, so the speed stays even across the wrap.
    phase += dt * 0.5f;
    if (phase >= 1.0f)
    {
        phase -= 1.0f;
    }
    return phase;
}

// A phase of 0.5 gives frame 16. The clamp keeps a phase of 1 on frame 31, inside the strip.
int32_t StripFrame(float phase)
{
    return ClampInt(static_cast<int32_t>(phase * static_cast<float>(kStripFrames)), 0, kStripFrames - 1);
}

// One shaded band of the world rectangle [x0, x1] x [y0, y1] on screen,
// clipped to the window.
void DrawWorldBand(const HudFrame& f, float x0, float x1, float y0, float y1, Texture* texture,
                   const Vector4& colour)
{
    // An empty or inverted band is a normal case: DrawLevelEdgeBands passes one for each side
    // where the view ends inside the level.
    if (x1 <= x0 || y1 <= y0)
    {
        return;
    }
    // World y runs up and window y runs down, so the window's top-left corner comes from x0 and
    // y1.
    const Vector4 a = HudProject(*f.camera, VectorSet(x0, y1, 0.0f, 1.0f));
    const Vector4 b = HudProject(*f.camera, VectorSet(x1, y0, 0.0f, 1.0f));
    const float left = Clamp(a.x, 0.0f, f.width);
    const float right = Clamp(b.x, 0.0f, f.width);
    const float top = Clamp(a.y, 0.0f, f.height);
    const float bottom = Clamp(b.y, 0.0f, f.height);
    if (right > left && bottom > top)
    {
        HudQuad(left, top, right - left, bottom - top, texture, colour);
    }
}

// The HUD texture of a morph-row type: the four heroes and the hot dog.
int32_t MorphIconFor(int32_t type)
{
    // HudPortraitFor has no picture for type 4, so it is handled here. DrawMorphRow uses the
    // result as an index without a test, which holds because it passes types 0 to 4 only.
    return type == 4 ? kHudHotDog : HudPortraitFor(type);
}
} // namespace

// Uses gShaderPipe without a test; RenderHud returns early when there is none, so its sections may
// call this freely.
void HudQuad(float x, float y, float w, float h, Texture* texture, const Vector4& colour, float ua, float va,
             float ub, float vb)
{
    gShaderPipe->DrawScreenRect(x, y, w, h, texture, colour, ua, va, ub, vb, kPixelScreen, kVertexScreen, 0.0f);
}

void HudText(float x, float y, const char16_t* text, float scale, float r, float g, float b, float a, int32_t align)
{
    if (gTextManager == nullptr)
    {
        return;
    }
    gTextManager->DrawText(x, y, text, scale, static_cast<int32_t>(ClampByte(r)), static_cast<int32_t>(ClampByte(g)),
                           static_cast<int32_t>(ClampByte(b)), static_cast<int32_t>(ClampByte(a)), 0, 1, align);
}

// Sets w to 1 itself, so the w of the point passed in does not matter.
Vector4 HudProject(const Camera& camera, const Vector4& point)
{
    return camera.WorldToScreen(VectorSet(point.x, point.y, point.z, 1.0f));
}

// The camera stands at negative z. A distance of 80 or less gives 1, 190 gives 0.7, and 300 or
// more gives 0.4.
float HudDistanceFactor(const Camera& camera)
{
    return 1.0f - 0.6f * Clamp((-camera.mPosition.z - 80.0f) / 220.0f, 0.0f, 1.0f);
}

// Type 4 falls through to -1, so test the result before using it as an index into mHudTextures.
int32_t HudPortraitFor(int32_t type)
{
    switch (type)
    {
    case 0: return kHudCoconut;
    case 1: return kHudKiwi;
    case 2: return kHudCherry;
    case 3: return kHudCarrot;
    case 5: return kHudPineapple;
    default: return -1;
    }
}

void Player::RenderHud()
{
    // The editor draws its own overlay; the input block is left as it is.
    if ((gEditorState != nullptr && gEditorState->mActive) || gShaderPipe == nullptr)
    {
        return;
    }
    HudFrame f;
    f.camera = gShaderPipe->GetCamera();
    // Without a renderer the frame keeps its default size of 1280 by 720.
    if (gRender != nullptr)
    {
        f.width = gRender->GetWidth();
        f.height = gRender->GetHeight();
    }
    // Squaring makes the panels fade quickly as a zoom begins: a zoom timer of 0.5 leaves an alpha
    // of 0.25.
    const float k = Clamp(1.0f - mZoomTimer, 0.0f, 1.0f);
    f.zoomFade = k * k;
    f.colour = VectorSet(1.0f, 1.0f, 1.0f, f.zoomFade);
    f.scale = gLevel != nullptr && gLevel->mPlayMode == 2 ? 0.5f : 0.75f;
    // A countdown of 0 leaves resultFade at 1. Otherwise the fade happens between 2 and 1: a
    // countdown of 1.5 gives 0.5, and at 1 the faded parts are gone.
    if (gRuleset != nullptr && gRuleset->mEndCountdown != 0.0f)
    {
        f.resultFade = Clamp(gRuleset->mEndCountdown - 1.0f, 0.0f, 1.0f);
    }
    f.tournament = gTournamentMode > 0;
    f.spaceLevel = gUIState != nullptr && gUIState->mSpaceLevel != 0;

    const bool exitOpen = gLevel != nullptr && gLevel->mExitPortal != nullptr && gLevel->mExitPortal->mPlayersThrough == 0;
    // DrawLevelEdgeBands uses the level and the camera without tests of its own, so both are
    // checked here. DrawMorphRow relies on the level test below in the same way.
    if (gLevel != nullptr && f.camera != nullptr &&
        (mZoomTimer > 0.0f || (gUIState != nullptr && gUIState->mMode == 2 && exitOpen)))
    {
        DrawLevelEdgeBands(f);
    }
    if (gLevel != nullptr && gLevel->mPlayMode == 0)
    {
        DrawMorphRow(f);
    }
    if (!(f.tournament && gLevel != nullptr && gLevel->mPlayMode == 2))
    {
        DrawPlayerPanels(f);
    }
    // Character select draws its own overlay from here on.
    if (mSelectActive != 0)
    {
        return;
    }
    DrawCharacterBars(f);
    DrawObjectBars(f);
    DrawLeverLinks();
    if (!f.tournament && !f.spaceLevel)
    {
        DrawGoalArrow(f);
    }
    // Every HUD text from the timer on uses font 1, and the font stays so.
    gTextFont = 1;
    DrawLevelTimer(f);
    DrawLevelTitle(f);
    DrawLivesAndStar(f);
    DrawScore(f);
    DrawPowerTimers(f);
    // RenderHints tests mInputBlock, so it has to run before ClearInputBlockHud.
    if (!f.tournament)
    {
        RenderHints(f.resultFade);
        ClearInputBlockHud();
    }
}

// Covers what the view shows beyond the level with black bands that have a thin grey rim on their
// inner side. Each pass draws four bands around the level, first the grey ones and then the black
// ones over them.
void Player::DrawLevelEdgeBands(const HudFrame& f)
{
    const Camera& camera = *f.camera;
    const float d = -camera.mOffset.z;
    const Vector4 view = camera.mViewRect; // left, bottom, right, top
    // Moves the bands outwards by up to 3 units. With a zoom timer of 0 the left black edge lies
    // at 1.5 - 3 = -1.5; at 1 it has slid in to 1.5.
    const float slide = 3.0f * (1.0f - mZoomTimer);
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        // The grey pass reaches further in by 0.1 + d * 0.001 units, and that strip stays visible
        // as the rim. It is 0.2 units wide at d = 100 and widens as the camera pulls back.
        const float mx = pass == 0 ? d * 0.001f + 1.6f : 1.5f;
        const float my = pass == 0 ? d * 0.001f + 0.1f : 0.0f;
        Texture* texture = pass == 0 ? gWhiteTexture : gBlackTexture;
        const Vector4 colour = pass == 0 ? VectorSet(0.3f, 0.3f, 0.3f, 0.8f) : VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
        const float innerLeft = mx - slide;
        const float innerRight = gLevel->mLevX - mx + slide;
        const float innerBottom = my - slide;
        const float innerTop = gLevel->mLevY - my + slide;
        // The side bands take the full view height, so the top and bottom bands run only between
        // them. Overlapping corners would blend the half-transparent grey twice and show as darker
        // or lighter squares.
        const float midLeft = std::max(view.x, innerLeft);
        const float midRight = std::min(view.z, innerRight);
        DrawWorldBand(f, view.x, innerLeft, view.y, view.w, texture, colour);
        DrawWorldBand(f, innerRight, view.z, view.y, view.w, texture, colour);
        DrawWorldBand(f, midLeft, midRight, innerTop, view.w, texture, colour);
        DrawWorldBand(f, midLeft, midRight, view.y, innerBottom, texture, colour);
    }
}

// Shows the other types the hero can change into, in cyclic order from the one after its own. For
// type 3 the order is 4, 0, 1, 2.
void Player::DrawMorphRow(const HudFrame& f)
{
    if (mCharacter == nullptr)
    {
        return;
    }
    float x = 200.0f;
    float z = 140.8f;
    for (int32_t i = 0; i < 4; ++i)
    {
        const int32_t type = (mCharacter->mType + 1 + i) % 5;
        if (gLevel->mAvailableCharacters[type] == 0)
        {
            continue;
        }
        const float size = z * f.scale;
        HudQuad(x, 11.0f, size, size, mHudTextures[kHudCharacterBackground], f.colour);
        HudQuad(x, 11.0f, size, size, mHudTextures[MorphIconFor(type)], f.colour);
        HudQuad(x, 11.0f, size, size, mHudTextures[kHudShine], f.colour);
        // Moves on only after a type that was drawn, so unavailable ones leave no gap. At scale
        // 0.75 the first icon is 105.6 pixels wide and the step is 80, so neighbours overlap, each
        // 5% smaller than the last.
        x += 80.0f;
        z *= 0.95f;
    }
}

// Draws one panel per active player with a hero. Positions go by slot, so an empty slot leaves its
// place free. Inside a panel the order of the quads matters, since later ones lie over earlier
// ones.
void Player::DrawPlayerPanels(const HudFrame& f)
{
    static const float kPanelX[kPlayerCount] = {40.0f, 340.0f, 740.0f, 1040.0f};
    const float s = f.scale;
    const GO_Character* firstHero = mCharacter;
    for (int32_t slot = 0; slot < kPlayerCount; ++slot)
    {
        Player* player = gPlayers[slot];
        if (player == nullptr || player->mActive == 0 || player->mCharacter == nullptr)
        {
            continue;
        }
        GO_Character* hero = player->mCharacter;
        float a = 1.0f;
        // In play mode 1 the panel of another hero that is not run by the AI is held at 0.3,
        // whatever its position.
        if (gLevel != nullptr && gLevel->mPlayMode == 1 && hero != firstHero && hero->mIsAI == 0)
        {
            a = 0.3f;
        }
        else if (f.camera != nullptr)
        {
            // The panel fades while its hero walks behind it.
            const Vector4 at = HudProject(*f.camera, hero->mCentre);
            // Measured in window pixels from the point (130, 100). At 120 or more the panel is
            // fully opaque, at 70 its alpha is 0.4, and from 45 inwards it stays at the floor of
            // 0.1.
            const float dist = std::sqrt((at.x - 130.0f) * (at.x - 130.0f) + (at.y - 100.0f) * (at.y - 100.0f));
            a = Clamp(1.0f - (120.0f - dist) * 0.012f, 0.1f, 1.0f);
        }
        const float x = kPanelX[slot];
        const Vector4 c = VectorSet(f.colour.x, f.colour.y, f.colour.z, f.colour.w * a);
        HudQuad(x, 0.0f, 256.0f * s, 256.0f * s, mHudTextures[kHudMainBackground], c);
        const int32_t portrait = HudPortraitFor(hero->mType);
        // A type without a portrait still gets its background, shine and bars.
        if (portrait >= 0)
        {
            HudQuad(x, 0.0f, 256.0f * s, 256.0f * s, mHudTextures[portrait], c);
        }
        HudQuad(x, 0.0f, 256.0f * s, 256.0f * s, mHudTextures[kHudShine], c);

        const float health = hero->GetHealth();
        const float h01 = Clamp(health * 0.01f, 0.0f, 1.0f);
        // The fill is cropped, not squeezed: 25 and 78 of the frame's 128 units are 0.1953125 and
        // 0.609375 of the texture, so width and texture range grow together. The first 25 units
        // are drawn even at zero health.
        HudQuad(x + 62.0f * s, 166.0f * s, 25.0f * s + 78.0f * s * h01, 32.0f * s, mHudTextures[kHudHealthFill],
                c * 0.9f, 0.0f, 0.0f, 0.1953125f + 0.609375f * h01, 1.0f);
        if (health > 100.0f)
        {
            // Health above 100 adds a brighter second layer over the full bar. It grows from 100
            // to 300, so 200 gives 0.5.
            const float h2 = Clamp((health * 0.01f - 1.0f) * 0.5f, 0.0f, 1.0f);
            HudQuad(x + 62.0f * s, 166.0f * s, 25.0f * s + 78.0f * s * h2, 32.0f * s, mHudTextures[kHudHealthFill],
                    c * VectorSet(2.5f, 2.9f, 2.5f, 1.0f), 0.0f, 0.0f, 0.1953125f + 0.609375f * h2, 1.0f);
        }
        HudQuad(x + 62.0f * s, 166.0f * s, 128.0f * s, 32.0f * s, mHudTextures[kHudHealthFrame], c);

        HudQuad(x + 42.0f * s, 86.0f * s, 32.0f * s, 64.0f * s, mHudTextures[kHudMagicFrame], c);
        const float magic = hero->mMagic;
        const float m01 = Clamp(magic * 0.01f, 0.0f, 1.0f);
        // Fills from the bottom up: the top edge moves down and the texture range starts lower by
        // the same share. A magic of 25 draws the lowest 16 of 64 units, with v from 0.75 to 1.
        HudQuad(x + 42.0f * s, 86.0f * s + 64.0f * s * (1.0f - m01), 32.0f * s, 64.0f * s * m01,
                mHudTextures[kHudMagicFill], c, 0.0f, 1.0f - m01, 1.0f, 1.0f);
        if (magic > 100.0f)
        {
            // The same second layer as for health: 100 to 300 maps to 0 to 1.
            const float m2 = Clamp((magic * 0.01f - 1.0f) * 0.5f, 0.0f, 1.0f);
            HudQuad(x + 42.0f * s, 86.0f * s + 64.0f * s * (1.0f - m2), 32.0f * s, 64.0f * s * m2,
                    mHudTextures[kHudMagicFill], c * VectorSet(1.9f, 1.9f, 1.9f, 1.0f), 0.0f, 1.0f - m2, 1.0f, 1.0f);
        }
        // A negative timer means no glow. The sine is shifted into 0 to 1 and multiplied by the
        // panel's fades, so the glow vanishes along with the panel.
        if (player->mMagicFullTimer >= 0.0f)
        {
            const float glow = (std::sin(8.0f * player->mMagicFullTimer) + 1.0f) * 0.5f * a * f.zoomFade;
            HudQuad(x + 42.0f * s, 86.0f * s, 32.0f * s, 64.0f * s, mHudTextures[kHudMagicGlow],
                    VectorSet(1.0f, 1.0f, 1.0f, glow));
        }
    }
}

// Points from the hero to the special pickup if the level has one, otherwise to the exit portal.
// The arrow sits where the line to the goal leaves a slightly shrunken view, or just short of the
// goal while zooming or when a pickup is more than 8 units away.
void Player::DrawGoalArrow(const HudFrame& f)
{
    if (gLevel == nullptr || f.camera == nullptr || mCharacter == nullptr || gLevel->mClock < 2.5f)
    {
        return;
    }
    const bool token = gLevel->mHasSpecialPickup != 0;
    const Vector4 goal = token ? gLevel->mSpecialPickupPosition
                               : (gLevel->mExitPortal != nullptr ? gLevel->mExitPortal->mPosition : Vector4{});
    const Vector4 h = mCharacter->mCentre;
    float ux = goal.x - h.x;
    float uy = goal.y - h.y;
    const float length = std::sqrt(ux * ux + uy * uy);
    // Hero and goal in the same spot give no direction, and the division below would fail.
    if (length <= 0.0f)
    {
        return;
    }
    ux /= length;
    uy /= length;
    const float tdx = gLevel->mSpecialPickupPosition.x - h.x;
    const float tdy = gLevel->mSpecialPickupPosition.y - h.y;
    const bool farToken = token && std::sqrt(tdx * tdx + tdy * tdy) > 8.0f;
    const bool zooming = mZoomTimer > 0.0f;

    // The inset view: the camera's view shrunk by 0.11 of its half-extents.
    const float depth = std::fabs(mCamera != nullptr ? mCamera->mPosition.z : f.camera->mPosition.z);
    // For a depth of 100 and an aspect of 16:9 the half-extents are 20 and about 35.6, so the
    // inset is 2.2 units from the top and bottom and about 3.9 from the sides.
    const float halfY = 0.2f * depth;
    const float halfX = halfY * f.camera->mAspect;
    const Vector4 view = f.camera->mViewRect;
    const float left = view.x + 0.11f * halfX;
    const float right = view.z - 0.11f * halfX;
    const float bottom = view.y + 0.11f * halfY;
    const float top = view.w - 0.11f * halfY;

    // The nearest crossing of the segment from the hero to the goal with the
    // inset's edges.
    float best = 2.0f;
    const float dx = goal.x - h.x;
    const float dy = goal.y - h.y;
    // t is the share of the way from hero to goal. alongX means an edge of constant x, so the
    // crossing's y is tested against the edge's ends, and the other way round. Because best starts
    // at 2, a value above 1 afterwards means that no edge was crossed.
    const auto cross = [&](float t, bool alongX, float lo, float hi) {
        if (t < 0.0f || t > 1.0f || t >= best)
        {
            return;
        }
        const float v = alongX ? h.y + dy * t : h.x + dx * t;
        if (v >= lo && v <= hi)
        {
            best = t;
        }
    };
    // A line parallel to an edge pair cannot cross it at a single point, and skipping it avoids a
    // division by zero.
    if (dx != 0.0f)
    {
        cross((left - h.x) / dx, true, bottom, top);
        cross((right - h.x) / dx, true, bottom, top);
    }
    if (dy != 0.0f)
    {
        cross((bottom - h.y) / dy, false, left, right);
        cross((top - h.y) / dy, false, left, right);
    }
    Vector4 at;
    bool edge = false;
    // A goal outside the inset with the hero inside always gives a crossing. Without one the goal
    // is normally in view, so the arrow is needed only in the two special cases below.
    if (best <= 1.0f)
    {
        at = VectorSet(h.x + dx * best, h.y + dy * best, 0.0f, 1.0f);
        edge = !zooming && !farToken;
    }
    else if (zooming || farToken)
    {
        at = VectorSet(goal.x - 3.0f * ux, goal.y - 3.0f * uy, 0.0f, 1.0f);
    }
    else
    {
        return;
    }
    const float c = gHudBlinkTime;
    const float p = 1.1f + 0.2f * std::sin(8.0f * c);
    // Runs from -16 to 0, so the arrow swings back towards the hero and returns, but never passes
    // its anchor. The y part is subtracted because window y runs down.
    const float b = 8.0f * (std::sin(6.0f * c) - 1.0f);
    Vector4 screen = HudProject(*f.camera, at);
    screen.x += b * ux;
    screen.y -= b * uy;
    float alpha = p;
    if (edge)
    {
        const float gx = at.x - goal.x;
        const float gy = at.y - goal.y;
        // Near the goal the edge arrow fades: nothing is taken off at 8 units, 1 at 3 units and
        // 1.3 at 1.5 units, which is the most p can reach.
        alpha -= Clamp((8.0f - std::sqrt(gx * gx + gy * gy)) * 0.2f, 0.0f, 2.0f);
    }
    alpha *= f.resultFade;
    const float angle = kTwoPi - AngleFromUp2D(VectorSet(ux, uy, 0.0f, 0.0f));
    // The quad starts 17.5 pixels above the point and is 65 tall, so before rotation the point
    // lies in its upper part.
    gShaderPipe->DrawScreenRectRotated(screen.x - 32.5f, screen.y - 17.5f, 65.0f, 65.0f,
                                       VectorSet(0.0f, 0.0f, angle, 0.0f), VectorSet(screen.x, screen.y, 0.0f, 0.0f),
                                       gTexArrowUpPortal, VectorSet(p, p, p, alpha), 0.0f, 0.0f, 1.0f, 1.0f,
                                       kPixelScreen, kVertexScreen);
}

void Player::DrawLevelTimer(const HudFrame& f)
{
    if (gLevel == nullptr)
    {
        return;
    }
    // Shown while the level's time limit runs: only with a limit, and then
    // in the timed game types or a tournament round.
    const int32_t gameType = gUIState != nullptr ? gUIState->mGameType : 0;
    if (!(gLevel->mLevTime > 0.0f && (gameType == 2 || gameType == 3 || f.tournament)))
    {
        return;
    }
    char text[32];
    // The fraction is cut off, so 9.9 seconds left show as 9.
    std::snprintf(text, sizeof(text), "%d", static_cast<int32_t>(gLevel->mTimeLeft));
    char16_t wide[32];
    WidenString(wide, text);
    const float glow = gLevel->mTimeGlow;
    // At full glow the text is 1.6 times as large and all three channels pass 255, which HudText
    // cuts to white.
    HudText(f.width * 0.5f, f.tournament ? 60.0f : 50.0f, wide, 1.0f + 0.6f * glow, 230.0f + 140.0f * glow,
            160.0f + 140.0f * glow, 220.0f + 140.0f * glow, 255.0f * f.resultFade, 1);
}

// Animates the level's description from 1.2 s after the intro time: it drops, rises again and
// flickers, then rests from 2.5 s on.
void Player::DrawLevelTitle(const HudFrame& f)
{
    if (gLevel == nullptr || gUIState == nullptr || f.tournament)
    {
        return;
    }
    const float t = gLevel->mClock - static_cast<float>(gUIState->mLevelIntro);
    if (t <= 1.2f)
    {
        return;
    }
    if (mTitleChannel < 0 && gSoundManager != nullptr)
    {
        // Once per level: a title sound that found no free channel is not
        // asked for again.
        const int32_t channel = gSoundManager->Play(kSoundTitle, 0.7f, nullptr, nullptr);
        mTitleChannel = channel >= 0 ? channel : 0;
    }
    // Strength of flicker and size wobble, which dies out at t = 2.5.
    const float g = Clamp(1.0f - 0.4f * t, 0.0f, 1.0f);
    const float w = 1.0f + g * std::sin(30.0f * t);
    // A peak around t = 1.6 that is 0 at 1.2 and 2.0. The cubed dip moves the text from y 35 down
    // to 85 and back; at t = 1.8 it is at 78.75.
    const float c = Clamp(1.0f - 2.5f * std::fabs(t - 1.6f), 0.0f, 1.0f);
    const float dip = 1.0f - c;
    char16_t wide[kTextCapacity];
    WidenString(wide, gUIState->mLevelDescription.c_str());
    HudText(f.width * 0.5f, 35.0f + 50.0f * (1.0f - dip * dip * dip), wide,
            0.5f * (1.0f + 0.7f * g * (std::sin(10.0f * t) + 1.0f)), 120.0f * w, 240.0f * w, 120.0f * w,
            255.0f * Clamp(t - 1.0f, 0.0f, 1.0f) * f.resultFade, 1);
}

// Draws a row of spinning crystals, one per life, in space levels, and outside tournaments the
// award star, which flashes while mCrystalFlash runs down.
void Player::DrawLivesAndStar(const HudFrame& f)
{
    const float dt = Globals::gElapsedTime;
    if (gUIState == nullptr)
    {
        return;
    }
    UIState& ui = *gUIState;
    Texture* crystal = ui.CrystalIcon();
    if (f.spaceLevel && gLevel != nullptr && crystal != nullptr)
    {
        ui.mLivesAnimPhase = AdvanceStrip(ui.mLivesAnimPhase, dt);
        const float n = static_cast<float>(StripFrame(ui.mLivesAnimPhase));
        for (int32_t i = 0; i < gLevel->mLives; ++i)
        {
            HudQuad(100.0f + 80.0f * static_cast<float>(i) - 35.0f, 115.0f, 70.0f, 70.0f, crystal,
                    VectorSet(1.0f, 1.0f, 1.0f, 1.0f), n / 32.0f, 0.0f, (n + 1.0f) / 32.0f, 1.0f);
        }
    }
    // Runs before the return below, so it also happens in a tournament, where no star is drawn.
    if (gLevel != nullptr)
    {
        ComputeEnemyBonus(nullptr);
    }
    if (gLevel == nullptr || gCurrentWorld == nullptr || f.tournament)
    {
        return;
    }
    Vector4 tint = StatusColor(gCurrentWorld->mLevelAward);
    tint.w *= f.resultFade;
    float z = 40.0f;
    // A reference, so the countdown below is written back to the level and carries on in the next
    // frame.
    float& flash = gLevel->mCrystalFlash;
    if (flash > 0.0f)
    {
        flash = Clamp(flash - 0.02f * FrameScale(), 0.0f, 1.0f);
        // The star pops from nothing past 80 pixels and settles near 36.
        z = 80.0f * std::sin(2.669f * (1.0f - flash));
        // The flash brightens all four parts of the tint and fades out with it.
        tint = tint + VectorSplat(0.5f * flash);
        ui.mHudAnimPhase = AdvanceStrip(ui.mHudAnimPhase, dt);
    }
    else if (ui.mHudAnimPhase != 0.0f)
    {
        // The strip runs on only until it is back at its first frame.
        ui.mHudAnimPhase += dt * 0.5f;
        // Stops at exactly 0 where AdvanceStrip would keep the remainder, because any other value
        // would start another round.
        if (ui.mHudAnimPhase >= 1.0f)
        {
            ui.mHudAnimPhase = 0.0f;
        }
    }
    ui.mHudAnimFrame = StripFrame(ui.mHudAnimPhase);
    const float n = static_cast<float>(ui.mHudAnimFrame);
    // Half the size is taken off both coordinates, so the star grows around its centre at (970,
    // 50).
    HudQuad(970.0f - z * 0.5f, 50.0f - z * 0.5f, z, z, ui.mStarAnimTexture, tint, n / 32.0f, 0.0f, (n + 1.0f) / 32.0f,
            1.0f);
}

void Player::DrawScore(const HudFrame& f)
{
    if (f.tournament)
    {
        gTournament.Render(Globals::gElapsedTime);
        return;
    }
    // Without a current world the status 2 supplies the colour.
    const Vector4 tint = StatusColor(gCurrentWorld != nullptr ? gCurrentWorld->mLevelAward : 2);
    const float r = ClampByte(220.0f * tint.x);
    const float g = ClampByte(220.0f * tint.y);
    const float b = ClampByte(220.0f * tint.z);
    const float k = gLevel != nullptr ? gLevel->mScoreMeter : 0.0f;
    const float e = f.resultFade;
    HudText(1000.0f, 35.0f, u"score:", 0.5f, r, g, b, 255.0f * e, 0);
    char text[32];
    std::snprintf(text, sizeof(text), " %d", static_cast<int32_t>(gLevelScore));
    char16_t wide[32];
    WidenString(wide, text);
    // The score meter enlarges and brightens the number while moving it left and up. Its alpha
    // uses the squared fade, so it disappears sooner than the label: at e = 0.5 it has 64 where
    // the label has 128.
    HudText(1100.0f - 5.0f * k, 35.0f - 3.0f * k, wide, 0.5f + 0.15f * k, r + 50.0f * k, g + 50.0f * k,
            b + 50.0f * k, 255.0f * e * e, 0);
}

// Shows the running power times under each hero, up to three per hero. The first test looks at
// this player's own hero, so its death hides the timers of all heroes.
void Player::DrawPowerTimers(const HudFrame& f)
{
    if (f.camera == nullptr || f.spaceLevel || mCharacter == nullptr || mCharacter->GetHealth() <= 0.0f ||
        mCharacter->IsDead())
    {
        return;
    }
    const int32_t playMode = gLevel != nullptr ? gLevel->mPlayMode : 0;
    // Play mode 0 looks at the first slot, mode 1 at two, and the others at every slot.
    const int32_t slots = playMode == 0 ? 1 : (playMode == 1 ? 2 : kPlayerCount);
    const float D = HudDistanceFactor(*f.camera);
    // Offsets are world units and shrink on screen with distance faster than the icons do, so they
    // are widened to keep the rows apart. At D = 0.4 the factor is 2.08 and an icon is 10 pixels
    // wide.
    const float s3 = 1.0f + 1.8f * (1.0f - D);
    for (int32_t slot = 0; slot < slots; ++slot)
    {
        Player* player = gPlayers[slot];
        GO_Character* hero = player != nullptr ? player->mCharacter : nullptr;
        if (hero == nullptr || hero->IsDead())
        {
            continue;
        }
        const float x = hero->mCentre.x;
        const float y = hero->mCentre.y;
        const float hh = hero->mHeight * 0.5f;
        struct Row
        {
            float seconds;
            Texture* icon;
            Vector4 anchor;
            Vector4 centre;
            float r, g, b;
        };
        // Four timers share one row, so if more than one runs the number shown is their sum.
        const float star = hero->mFlightTimer + hero->mTransitTimer + hero->mBurrowTimer + hero->mCarrotStarTimer;
        const Vector4 starAnchor = VectorSet(x - 0.3f, y - hh - 2.4f * s3, 0.0f, 1.0f);
        const Vector4 speedAnchor = VectorSet(x + 2.6f * s3 - 0.3f, y - hh - 1.3f * s3, 0.0f, 1.0f);
        const Vector4 shieldAnchor = VectorSet(x - 2.6f * s3 - 0.3f, y - hh - 1.3f * s3, 0.0f, 1.0f);
        const Row rows[3] = {
            {star, gTexTimerSpecial, starAnchor, VectorSet(x, starAnchor.y, 0.0f, 1.0f), 0.0f, 230.0f, 255.0f},
            {hero->mSpeedTimer, gTexTimerSpeed, speedAnchor,
             VectorSet(speedAnchor.x - 0.7f * s3, speedAnchor.y - 0.8f * s3, 0.0f, 1.0f), 0.0f, 255.0f, 200.0f},
            {hero->mInvincibleTimer, gTexTimerShield, shieldAnchor,
             VectorSet(shieldAnchor.x + 1.4f * s3, shieldAnchor.y - 0.8f * s3, 0.0f, 1.0f), 240.0f, 240.0f, 240.0f},
        };
        for (const Row& row : rows)
        {
            if (row.seconds <= 0.0f)
            {
                continue;
            }
            const Vector4 icon = HudProject(*f.camera, row.centre);
            const float side = 25.0f * D;
            HudQuad(icon.x - side * 0.5f, icon.y - side * 0.5f, side, side, row.icon, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
            char text[16];
            // Adding 1 after the cut means a running timer never shows 0: 0.4 reads as 1 and 4.2
            // as 5.
            std::snprintf(text, sizeof(text), "%d", static_cast<int32_t>(row.seconds) + 1);
            char16_t wide[16];
            WidenString(wide, text);
            const Vector4 number = HudProject(*f.camera, row.anchor);
            HudText(number.x, number.y, wide, 0.55f * D, row.r, row.g, row.b, 200.0f * f.resultFade, 1);
        }
    }
}
