/*
 * Draws menu buttons as camera-projected quads, queued texts and small backdrop scenes, through
 * whichever canvas is currently installed. A button fetches the canvas, sets constants, tint or
 * text style, then draws; those settings stay in force until changed. The tint colour, text offset
 * and font are globals, while the tint switch and text count belong to each canvas. Drawing is
 * skipped without a shader pipe, a front-end camera or an initialised renderer, but the stored
 * settings and the backdrop's clock still move on.
 */
#include "frontend/ButtonCanvas.h"

#include "backgrounds/World.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"

namespace
{
constexpr int32_t kTintRegister = 6;
constexpr int32_t kAddedColourRegister = 7;

ButtonCanvas gGameCanvas;
ButtonCanvas* gCanvas = &gGameCanvas;
// Copy of the last value sent to register 6, shared by every canvas, because DrawQuad multiplies
// the tint into the colour itself.
Vector4 gTintColour = {};

bool CanDraw()
{
    return gShaderPipe != nullptr && gUI != nullptr && gUI->mCamera != nullptr && Render::Instance()->IsInitialized();
}
} // namespace

ButtonCanvas* GetButtonCanvas()
{
    return gCanvas;
}

void SetButtonCanvas(ButtonCanvas* canvas)
{
    gCanvas = canvas != nullptr ? canvas : &gGameCanvas;
}

void ButtonCanvas::DrawQuad(const ButtonQuad& quad)
{
    if (!CanDraw())
    {
        return;
    }
    Vector4 colour = quad.mColour;
    // Only red, green and blue are scaled: a red of 0.8 under a tint of 0.5 becomes 0.4, and the
    // fade in w stays as given.
    if (mTint != 0)
    {
        colour.x *= gTintColour.x;
        colour.y *= gTintColour.y;
        colour.z *= gTintColour.z;
    }
    // The pipe's camera is shared with other drawing, so it is put back once the quad is done.
    Camera* previous = gShaderPipe->GetCamera();
    gShaderPipe->SetCamera(gUI->mCamera);
    gGX.SetPixelShaderConstant(kAddedColourRegister, quad.mAdded);
    if (quad.mSecond != nullptr)
    {
        gGX.SetTexture(1, quad.mSecond, 0);
    }
    gShaderPipe->DrawWorldRect(quad.mCentre, quad.mOrientation, quad.mWidth, quad.mHeight, quad.mTexture, colour,
                               nullptr, quad.mU0, quad.mV0, quad.mU1, quad.mV1, nullptr, 0, 0, 0);
    // The added colour goes back to zero, or later draws that read this register would keep it.
    gGX.SetPixelShaderConstant(kAddedColourRegister, Vector4{});
    gShaderPipe->SetCamera(previous);
}

void ButtonCanvas::QueueText(float x, float y, const char16_t* text, float scale, const Vector4& colour,
                             int32_t centring)
{
    // Null and empty texts are turned away before the count, so they use up none of the 128
    // places. The count only falls back through BeginFrame; without that call each frame, texts
    // would stop appearing.
    if (text == nullptr || text[0] == 0 || mTextCount >= kTextsPerFrame)
    {
        return;
    }
    ++mTextCount;
    DrawText(x, y, text, scale, colour, centring);
}

void ButtonCanvas::DrawText(float x, float y, const char16_t* text, float scale, const Vector4& colour,
                            int32_t centring)
{
    if (gTextManager == nullptr)
    {
        return;
    }
    // The casts cut fractions off: 127.9 goes out as 127.
    gTextManager->DrawText(x, y, text, scale, static_cast<int32_t>(colour.x), static_cast<int32_t>(colour.y),
                           static_cast<int32_t>(colour.z), static_cast<int32_t>(colour.w), 0, 1, centring);
}

void ButtonCanvas::SetPixelConstant(int32_t reg, const Vector4& value)
{
    // The copy is taken even when nothing can be drawn, so a tint set early still counts for later
    // quads.
    if (reg == kTintRegister)
    {
        gTintColour = value;
    }
    if (CanDraw())
    {
        gGX.SetPixelShaderConstant(static_cast<uint32_t>(reg), value);
    }
}

void ButtonCanvas::SetTint(int32_t on)
{
    mTint = on;
}

void ButtonCanvas::SetTextStyle(const Vector4& style, int32_t font)
{
    gTextShadowOffset = style;
    gTextFont = font;
}

void ButtonCanvas::DrawBackdrop(World* world, const Vector4& centre, float size, float shift, float dt)
{
    if (world == nullptr)
    {
        return;
    }
    // Stepped before the drawing test, so the scenery keeps moving while there is no renderer.
    world->Update(dt);
    if (!CanDraw())
    {
        return;
    }
    // The backdrop fills the square the button covers on the screen.
    Camera* previous = gShaderPipe->GetCamera();
    gShaderPipe->SetCamera(gUI->mCamera);
    Vector4 xs = {};
    Vector4 ys = {};
    gShaderPipe->ProjectScreenSquare(centre, Vector4{}, size, &xs, &ys);
    // The global is swapped for the length of the render, so code that reads it meets this world,
    // then put back for the scene that was running.
    World* current = gCurrentWorld;
    gCurrentWorld = world;
    world->RenderBackground(world->mTheme, VectorSet(shift, 0.0f, 0.0f, 0.0f), 0.0f, xs, ys, 0.0f, 0.0f);
    gCurrentWorld = current;
    gShaderPipe->SetCamera(previous);
}

float ButtonCanvas::MeasureText(const char16_t* text, int32_t font) const
{
    if (gTextManager == nullptr || text == nullptr)
    {
        return 0.0f;
    }
    return gTextManager->MeasureText(text, 1.0f, 0, font);
}

Vector4 ButtonCanvas::Project(const Vector4& world) const
{
    if (gUI == nullptr || gUI->mCamera == nullptr)
    {
        return Vector4{};
    }
    // The point's own w is replaced by 1, so callers may keep other data there.
    return gUI->mCamera->WorldToScreen(VectorSet(world.x, world.y, world.z, 1.0f));
}

float ButtonCanvas::WindowHeight() const
{
    const float height = Render::Instance()->GetHeight();
    return height > 0.0f ? height : 720.0f;
}
