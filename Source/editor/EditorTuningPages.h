#pragma once

#include "editor/EditorPage.h"

#include <string>

class GO_Character;

// Adds the page's title as a text row the cursor passes over.
void AddTitleRow(EditorPage& page, const std::u16string& title);

// The developers' tuning pages: the page list, the system switches, the
// level's environment and the character definitions.
class EditorPage_Main : public EditorPage
{
public:
    using EditorPage::EditorPage;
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
};

class EditorPage_Character : public EditorPage
{
public:
    using EditorPage::EditorPage;
    bool LoadContent() override;

    GO_Character* mCharacter = nullptr; // the character whose definition is edited; null the first type's
};
