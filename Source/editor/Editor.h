#pragma once

#include "core/base/DerivedView.h"
#include "core/math/Vector4.h"
#include "world/EditorState.h"

#include <cstdint>

// The in-game level editor: its pages, input and drawing. What the game
// reads of it is its EditorState.
class Editor : public EditorState
{
public:
    Editor();
    void RegisterEditorPages();
    void LoadOnce();

    void Update(float dt);
    void SelectNearestObject(int32_t a, int32_t b);
    void RenderGizmos();
    void RenderDebugText();
};

// The editor as a whole: the same pointer as gEditorState.
inline DerivedView<Editor, EditorState, &gEditorState> gEditor;

// Moves the editor's free camera (x and y) to a world point: the right mouse
// button drags the view there.
void MoveEditorCamera(const Vector4& point);
