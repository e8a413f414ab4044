#include "editor/Editor.h"

// The editor's per-frame work and its overlays come with the level editor.
void Editor::Update(float)
{
}

void Editor::SelectNearestObject(int32_t, int32_t)
{
}

void Editor::RenderGizmos()
{
}

void Editor::RenderDebugText()
{
}
