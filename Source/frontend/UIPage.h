#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class UIButton;

// One live menu page: the front end holds a hundred, indexed by page id.
class UIPage
{
public:
    static constexpr int32_t kButtonCapacity = 200;

    UIButton* mButtons[kButtonCapacity] = {}; // in creation order; owned by the page
    int32_t mButtonCount = 0;
    int32_t mSelectedIndex = 0; // index of the selected button
    int32_t mPageIndex = -1;    // the page's own index in the front end's array
    int32_t mInverse = 0;       // 1 on level pages: their buttons use the inverse face
    // x and y offset that all the page's buttons follow during launches and
    // transitions; z the vertical slide of the texts.
    Vector4 mShift = {};
    Vector4 mViewCentre = {}; // the point the front-end camera looks at on this page
    // The page clock: tweens and glints run on it.
    float mTimeShown = 0.0f; // seconds this page has been shown
    // What tweened buttons took off the page clock this frame: the largest
    // one asked for, taken once however many buttons are tweening.
    float mClockSlowing = 0.0f;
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
