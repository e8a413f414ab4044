#pragma once

#include "editor/UIElement.h"

#include <cstdint>
#include <string>

// A row the cursor can stop on, drawn over its highlight band while it is
// selected. The band is taken from the texture cache by the constructor and
// handed back by the destructor.
class EditorButtonBase : public UIElement
{
public:
    EditorButtonBase(EditorPage* parent, float x, float y, float width, float height, int32_t positioned);
    ~EditorButtonBase() override;

    void Render(float offsetX, float offsetY, float scale) override;
    // Takes another highlight band (the one it replaces is kept by the
    // cache, not handed back) with its offset and size.
    virtual void SetSelectTexture(const std::string& name, float offsetX, float offsetY, float width, float height);
    virtual void SetAction(int32_t action);
    virtual void ButtonHook();

    Texture* mSelectTexture = nullptr;
    float mSelectOffsetX = 0.0f;
    float mSelectOffsetY = 0.0f;
    float mSelectWidth = 400.0f;
    float mSelectHeight = 30.0f;
    int32_t mHasAction = 0;
    int32_t mAction = 0;
};

// Flips a switch of live data on press, increase and decrease.
class EditorButtonBool : public EditorButtonBase
{
public:
    EditorButtonBool(EditorPage* parent, const std::u16string& label, bool* value, float x, float y, float width,
                     float height, int32_t positioned);
    bool HandleInput(int32_t code) override;
    void Render(float offsetX, float offsetY, float scale) override;

    bool* mValue = nullptr;
};

// Steps a whole number of live data; a step may carry it past a bound once.
class EditorButtonInt : public EditorButtonBase
{
public:
    EditorButtonInt(EditorPage* parent, const std::u16string& label, int32_t* value, int32_t step, int32_t max,
                    int32_t min, float x, float y, float width, float height, int32_t positioned);
    bool HandleInput(int32_t code) override;
    void Render(float offsetX, float offsetY, float scale) override;

    int32_t* mValue = nullptr;
    int32_t mMax = 0;
    int32_t mMin = 0;
    int32_t mStep = 0;
};

// Steps a number of live data; within one step of a bound it snaps to it.
class EditorButtonFloat : public EditorButtonBase
{
public:
    EditorButtonFloat(EditorPage* parent, const std::u16string& label, float* value, float step, float max,
                      float min, float x, float y, float width, float height, int32_t positioned);
    bool HandleInput(int32_t code) override;
    void Render(float offsetX, float offsetY, float scale) override;

    float* mValue = nullptr;
    float mMax = 0.0f;
    float mMin = 0.0f;
    float mStep = 0.0f;
};

// Opens the editor page its label names.
class EditorButtonNext : public EditorButtonBase
{
public:
    EditorButtonNext(EditorPage* parent, const std::u16string& label, float x, float y, float width, float height,
                     int32_t positioned);
    bool HandleInput(int32_t code) override;
};
