#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class BackgroundObject;
class Texture;

// The editing state of the editor page that places and tunes the current
// world's scenery, as the scenery reads it: the selected object, the pending
// link and copy marks, the objects its two drag tools (move, and stretch or
// scale) hold in this frame, and the placement cursor. The background page
// (editor/EditorPage_Background.h) is one of these and fills it.
class BackgroundPageState
{
public:
    // True while a drag tool holds this very object in this frame.
    bool IsHolding(const BackgroundObject* object) const;
    // True while either drag tool holds an object in this frame.
    bool IsDragging() const;

    int32_t mTextureCursor = 0;      // the picture new objects get
    int32_t mSavedTextureCursor = 0; // survives rebuilding the rows
    float mDepthOffset = 200.0f;     // from the camera to where new objects go
    Vector4 mCursorPoint = {};       // the placement point: x, y and depth
    Vector4 mCameraPoint = {};       // the camera's position, copied every frame
    float mMoveSpeed = 0.0f;
    float mRotateSpeed = 0.0f;
    int32_t mRotating = 0; // 1 in a frame in which the selected object was spun
    int32_t mMoving = 0;   // the move tool's active flag: 1 in a frame it moved its object
    int32_t mResizing = 0; // the stretch tool's active flag: 1 in a frame it stretched its object
    BackgroundObject* mSelectedObject = nullptr;
    BackgroundObject* mLinkSource = nullptr; // first object of a pending link
    BackgroundObject* mCopySource = nullptr; // first object of a pending parameter copy
    BackgroundObject* mMoveTarget = nullptr; // the move tool's object in this frame
    BackgroundObject* mResizeTarget = nullptr; // the stretch tool's object in this frame
    Texture* mDepthMarker = nullptr; // drawn at the cursor's depth; loaded with the page's content
};

// The background page as its state, made with the editor's pages; null
// before. The editor reads the same pointer as the whole page
// (gEditorPageBackground).
extern BackgroundPageState* gBackgroundPageState;
