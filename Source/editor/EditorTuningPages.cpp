#include "editor/EditorTuningPages.h"

void AddTitleRow(EditorPage& page, const std::u16string& title)
{
    auto* row = new EditorStaticText(&page, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    row->SetText(title);
    page.AddElement(row);
}

bool EditorPage_Main::LoadContent()
{
    AddTitleRow(*this, u"Editor -- Main");
    return true;
}

bool EditorPage_System::LoadContent()
{
    AddTitleRow(*this, u"Editor -- System");
    return true;
}

bool EditorPage_Environment::LoadContent()
{
    AddTitleRow(*this, u"Editor -- Environment");
    return true;
}

bool EditorPage_Character::LoadContent()
{
    AddTitleRow(*this, u"Character Editor");
    return true;
}
