#include "editor/Editor.h"

Editor* gEditor = nullptr;

Editor::Editor() = default;

void Editor::RegisterEditorPages()
{
}

void Editor::LoadOnce()
{
}
