#include "editor/EditorPage_Background.h"

EditorPage_Background* gEditorPageBackground = nullptr;

EditorPage_Background::EditorPage_Background() = default;

bool EditorPage_Background::IsHolding(const BackgroundObject* object) const
{
    return object != nullptr &&
           ((mMoveTarget == object && mMoving != 0) || (mResizeTarget == object && mResizing != 0));
}

bool EditorPage_Background::IsDragging() const
{
    return (mMoveTarget != nullptr && mMoving != 0) || (mResizeTarget != nullptr && mResizing != 0);
}
