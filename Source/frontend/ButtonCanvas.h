#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class Texture;
class UIButton;
class World;

// One square or rectangle a menu button draws, centred on a world point.
struct ButtonQuad
{
    Vector4 mCentre = {};
    Vector4 mOrientation = {};
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    Texture* mTexture = nullptr;
    Vector4 mColour = {};
    // The texture rectangle: one corner's u and v, then the opposite one's.
    float mU0 = 0.0f;
    float mV0 = 0.0f;
    float mU1 = 1.0f;
    float mV1 = 1.0f;
    Texture* mSecond = nullptr; // second texture; null leaves the empty one bound
    Vector4 mAdded = {};        // colour added to the picture
};

// Where menu buttons draw. The game's own canvas draws through the shader
// pipe, projected by the front-end camera, and queues texts to the text
// manager; a test puts a recording canvas in its place to see what a button
// drew, keeping the game's projection and text measuring.
class ButtonCanvas
{
public:
    // Texts a frame's buttons may queue; later ones are dropped.
    static constexpr int32_t kTextsPerFrame = 128;

    virtual ~ButtonCanvas() = default;

    // A new frame: the text count starts again.
    void BeginFrame() { mTextCount = 0; }
    // Passes a text on to DrawText while the frame has room for it.
    void QueueText(float x, float y, const char16_t* text, float scale, const Vector4& colour, int32_t centring);

    // Marks where one button's drawing starts: pages draw their buttons in passes.
    virtual void BeginButton(const UIButton*) {}
    virtual void DrawQuad(const ButtonQuad& quad);
    // Queues a text at a window point; colour in 0..255, centring as the
    // text manager's (0 left end, 1 centred, 2 right end).
    virtual void DrawText(float x, float y, const char16_t* text, float scale, const Vector4& colour,
                          int32_t centring);
    virtual void SetPixelConstant(int32_t reg, const Vector4& value);
    // While on, the squares that follow take the tint of register 6.
    virtual void SetTint(int32_t on);
    // The style and font of the texts that follow.
    virtual void SetTextStyle(const Vector4& style, int32_t font);
    // Steps a backdrop world and draws it into a square at a world point.
    virtual void DrawBackdrop(World* world, const Vector4& centre, float size, float shift, float dt);

    // Width in window pixels of a text at scale 1 in a font; 0 without a
    // text manager.
    float MeasureText(const char16_t* text, int32_t font) const;
    // Window point of a world point through the front-end camera.
    Vector4 Project(const Vector4& world) const;
    // The window height in pixels (720 without a window).
    float WindowHeight() const;
    int32_t TintOn() const { return mTint; }

protected:
    int32_t mTint = 0;
    int32_t mTextCount = 0;
};

// The canvas buttons draw on; the game's own unless one was set.
ButtonCanvas* GetButtonCanvas();
// Null puts the game's own back.
void SetButtonCanvas(ButtonCanvas* canvas);
