/*
 * Answers drag queries: a tool's target counts as held only while that tool's flag is nonzero.
 */
#include "backgrounds/BackgroundPageState.h"

BackgroundPageState* gBackgroundPageState = nullptr;

bool BackgroundPageState::IsHolding(const BackgroundObject* object) const
{
    // Null would otherwise match an empty target whose flag is set.
    return object != nullptr &&
           ((mMoveTarget == object && mMoving != 0) || (mResizeTarget == object && mResizing != 0));
}

bool BackgroundPageState::IsDragging() const
{
    return (mMoveTarget != nullptr && mMoving != 0) || (mResizeTarget != nullptr && mResizing != 0);
}
