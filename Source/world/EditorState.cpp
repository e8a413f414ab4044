#include "world/EditorState.h"

#include "world/GameObject.h"

EditorState* gEditorState = nullptr;

bool EditorOpen()
{
    return gEditorState != nullptr && gEditorState->mActive;
}

// The rotation tool's own step: the angle about the view axis, with the body
// turned alike so that the physics sees the object where it is drawn.
void EditorState::RotateObject(GameObject* object, float angle)
{
    if (object == nullptr)
    {
        return;
    }
    object->SetRotationEuler(0.0f, 0.0f, angle, 0.0f);
}
