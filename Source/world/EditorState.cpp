/*
 * Holds the global editor pointer and a null-tolerant test for an open editor.
 */
#include "world/EditorState.h"

#include "world/GameObject.h"

EditorState* gEditorState = nullptr;

bool EditorOpen()
{
    return gEditorState != nullptr && gEditorState->mActive;
}
