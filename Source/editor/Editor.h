#pragma once

class Camera;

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
};

extern Editor* gEditor;
