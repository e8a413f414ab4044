#pragma once

#include "editor/EditorButtons.h"
#include "editor/EditorPage.h"

#include <cstdint>
#include <limits>
#include <string>

class GO_Character;

// Adds the page's title as a text row the cursor passes over.
void AddTitleRow(EditorPage& page, const std::u16string& title);

// The bounds of a row that steps without limit.
constexpr float kUnboundedMax = std::numeric_limits<float>::max();
constexpr float kUnboundedMin = std::numeric_limits<float>::lowest();

// One number row of a tuning page: label, the live value, step and bounds.
struct FloatRow
{
    const char16_t* label;
    float* value;
    float step;
    float max;
    float min;
};

// Adds a number row pointing into live data.
void AddFloatRow(EditorPage& page, const FloatRow& row);

// The developers' tuning pages: the page list, the system switches, the
// level's environment and the character definitions. Every page rebuilds its
// rows at each opening, so they point at the level, light set and character
// of that moment.
class EditorPage_Main : public EditorPage
{
public:
    using EditorPage::EditorPage;
    // Back on the hub, nothing stays selected.
    void Activate() override;
    bool LoadContent() override;
};

class EditorPage_System : public EditorPage
{
public:
    using EditorPage::EditorPage;
    bool LoadContent() override;
};

class EditorPage_Environment : public EditorPage
{
public:
    using EditorPage::EditorPage;
    bool LoadContent() override;
    // The two main lights as markers and direction lines near the camera.
    void RenderGizmos() override;
    void GoBack() override;
};

class EditorPage_Character : public EditorPage
{
public:
    using EditorPage::EditorPage;
    // Edits the character nearest to the editor's cursor, else the first
    // player's; picked again only by closing and reopening.
    void Open() override;
    void Close() override;
    bool LoadContent() override;

    GO_Character* mCharacter = nullptr; // the character whose definition is edited; null the first type's
};

// The level's save, copy and paste requests, set on press; a press with no
// level does nothing.
class EditorButtonSaveLevel : public EditorButtonBase
{
public:
    EditorButtonSaveLevel(EditorPage* parent, const std::u16string& label, float x, float y, float width,
                          float height, int32_t positioned);
    bool HandleInput(int32_t code) override;
};

class EditorButtonCopyLevel : public EditorButtonBase
{
public:
    EditorButtonCopyLevel(EditorPage* parent, const std::u16string& label, float x, float y, float width,
                          float height, int32_t positioned);
    bool HandleInput(int32_t code) override;
};

class EditorButtonPasteLevel : public EditorButtonBase
{
public:
    EditorButtonPasteLevel(EditorPage* parent, const std::u16string& label, float x, float y, float width,
                           float height, int32_t positioned);
    bool HandleInput(int32_t code) override;
};

// Writes the edited character's definition file; a press without a
// character is used up all the same. The row shows whether the last save
// was written.
class EditorButtonSaveCharacter : public EditorButtonBase
{
public:
    EditorButtonSaveCharacter(EditorPage* parent, const std::u16string& label, float x, float y, float width,
                              float height, int32_t positioned);
    bool HandleInput(int32_t code) override;
    void Render(float offsetX, float offsetY, float scale) override;

    int32_t mSaveResult = -1; // -1 not pressed, 0 nothing saved, 1 saved
};

// "saved" or "not saved" in the value column after a save row's press.
void DrawSaveResult(const UIElement& row, int32_t result, float offsetX, float offsetY);
