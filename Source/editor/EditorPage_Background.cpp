#include "editor/EditorPage_Background.h"

#include "editor/EditorTuningPages.h"

EditorPage_Background::EditorPage_Background(EditorPage* parent, float x, float y, float width, float height,
                                             int32_t positioned)
    : EditorPage(parent, x, y, width, height, positioned)
{
}

bool EditorPage_Background::LoadContent()
{
    AddTitleRow(*this, u"Editor -- Background");
    return true;
}
