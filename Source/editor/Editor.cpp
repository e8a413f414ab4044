#include "editor/Editor.h"

#include "editor/EditorPage_Static.h"

Editor* gEditor = nullptr;

bool EditorOpen()
{
    return gEditor != nullptr && gEditor->mActive;
}

Editor::Editor() = default;

// The drawing page is made even when the editor is never opened: its
// constructor fills the texture tables every mesh draws with. It lives as
// long as the editor, which lives for the whole run.
void Editor::RegisterEditorPages()
{
    if (mStaticPage == nullptr)
    {
        mStaticPage = new EditorPage_Static();
    }
}

void Editor::LoadOnce()
{
}
