#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

// One live menu page: the front end holds a hundred, indexed by page id.
class UIPage
{
public:
    float mTimeShown = 0.0f; // seconds this page has been shown
    // The selection that leads to this page (-1 unset): player group, mode
    // and in-mode world; the level-end page's unlock rules read them.
    int32_t mPlayers = -1;
    int32_t mMode = -1;
    int32_t mWorld = -1;
    int32_t mEntryCount = 0;   // selectable entries counted by the menu tree
    int32_t mSelectedSlot = 0; // selection slot of the selected button

    // The rest of the build context stamped by the page's definition.
    int32_t mWorldId = -1; // global world id
    int32_t mType = -1;    // 0 root, 1 mode list, 2 world list, 3 level or option list, 4 comic pages
    int32_t mItemCount = 0; // menu items set while the page was being built
    int32_t mParentId = -1; // page that "back" returns to; -1 while never defined
    Vector4 mOrigin = {};   // page origin; z is the depth of screen-anchored buttons
};
