#pragma once

#include "frontend/UIMenuRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// The whole static menu as data: every page definition in the order the
// front end defines it, each with the selection it is built under and the
// items set right after it. UI::Initialize(0) walks this table once; the
// asset generator reads it for the pictures it names.

// The selection members the tree sets before a definition.
struct MenuBuildContext
{
    int32_t mPlayers = -1;
    int32_t mMode = -1;
    int32_t mWorldId = -1;
    int32_t mWorld = -1;
};

// One menu item: id, target and its six texts (label, icon, lines 1 to 4).
struct MenuTreeItem
{
    int32_t mId = -1;
    int32_t mTarget = -1;
    std::string mLabel;
    std::string mIcon;
    std::string mLines[4];
};

// One step of the tree: the context, then the definition (a definition
// with id -1 only sets the context), then the items mItems[mFirstItem ..
// mFirstItem + mItemCount) set on it in that order.
struct MenuTreePage
{
    MenuBuildContext mContext;
    UIPageDef mDef;
    int32_t mFirstItem = 0;
    int32_t mItemCount = 0;
};

struct MenuTree
{
    std::vector<MenuTreePage> mPages;
    std::vector<MenuTreeItem> mItems;
};

// Built on first use and kept for the run.
const MenuTree& GetMenuTree();

// The number of buttons of the 13 Adventure stage pages, story entry included.
constexpr int32_t kStageCount = 13;
extern const int32_t kStageButtonCounts[kStageCount];
