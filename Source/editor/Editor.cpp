#include "editor/Editor.h"

#include "editor/EditorPage_Background.h"
#include "editor/EditorPage_Static.h"
#include "render/Camera.h"
#include "world/GameObject.h"

void MoveEditorCamera(const Vector4& point)
{
    if (gEditor != nullptr && gEditor->mCamera != nullptr)
    {
        gEditor->mCamera->mPosition.x = point.x;
        gEditor->mCamera->mPosition.y = point.y;
    }
}

Editor::Editor() = default;

// The drawing page is made even when the editor is never opened: its
// constructor fills the texture tables every mesh draws with. The pages live
// as long as the editor, which lives for the whole run.
void Editor::RegisterEditorPages()
{
    if (mStaticPage == nullptr)
    {
        mStaticPage = new EditorPage_Static();
    }
    if (gEditorPageBackground == nullptr)
    {
        gEditorPageBackground = new EditorPage_Background();
    }
}

// The camera every off-screen character render looks through; made once at
// boot and kept for the whole run.
void Editor::LoadOnce()
{
    if (mOffscreenCamera == nullptr)
    {
        mOffscreenCamera = new Camera();
    }
}
