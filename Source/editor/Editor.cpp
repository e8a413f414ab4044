#include "editor/Editor.h"

Editor* gEditor = nullptr;

bool EditorOpen()
{
    return gEditor != nullptr && gEditor->mActive;
}

Editor::Editor() = default;

void Editor::RegisterEditorPages()
{
}

void Editor::LoadOnce()
{
}
