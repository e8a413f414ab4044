#include "editor/Editor.h"

#include "editor/EditorPage_Background.h"
#include "editor/EditorPage_Static.h"
#include "render/Camera.h"
#include "world/GameObject.h"

Editor* gEditor = nullptr;

bool EditorOpen()
{
    return gEditor != nullptr && gEditor->mActive;
}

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

// The rotation tool's own step: the angle about the view axis, with the body
// turned alike so that the physics sees the object where it is drawn.
void Editor::RotateObject(GameObject* object, float angle)
{
    if (object == nullptr)
    {
        return;
    }
    object->SetRotationEuler(0.0f, 0.0f, angle, 0.0f);
}
