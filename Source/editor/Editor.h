#pragma once

#include <cstdint>

class Camera;
class EditorPage_Static;
class GameObject;

// The in-game level editor.
class Editor
{
public:
    Editor();
    void RegisterEditorPages();
    void LoadOnce();

    bool mActive = false;
    Camera* mCamera = nullptr;
    Camera* mOffscreenCamera = nullptr;
    EditorPage_Static* mStaticPage = nullptr; // the drawing page
    GameObject* mGrabbed = nullptr;           // picked up to move or turn
    int32_t mCursorOnSelection = 0;
    int32_t mTriggerMove = 0;
};

extern Editor* gEditor;
