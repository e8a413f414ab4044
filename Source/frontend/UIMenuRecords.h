#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class UIPage;

// One menu page as the menu tree defines it; index = page id.
class UIPageDef
{
public:
    static constexpr int32_t kItemCount = 20;

    UIPageDef() = default;
    // A complete definition; item ids past the list stay -1.
    UIPageDef(int32_t id, int32_t parent, int32_t type, std::string title, std::string icon,
              std::initializer_list<int32_t> items);

    // Called on the element of the UI's definitions whose index is def's id:
    // copies def and opens its live page for building (it becomes the
    // current page, its counts start at 0, it takes def's type and the UI's
    // selection as its build context).
    void Set(UIPageDef def);

    int32_t mId = -1;
    int32_t mParent = 0;   // the page "back" returns to
    int32_t mType = -1;    // 0 root, 1 mode list, 2 world list, 3 level or option list, 4 comic pages
    std::string mTitle;
    std::string mIcon;
    int32_t mItems[kItemCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// One entry of a page; index = item id.
class UIMenuItem
{
public:
    // Called on the element of the UI's items whose index is id: copies the
    // item, attaches it to the page opened by the last UIPageDef::Set and
    // counts it on that page and in gUserProgress by the page's type.
    void Set(int32_t id, int32_t target, std::string label, std::string icon, std::string description,
             std::string statusKey, std::string scoreKey, std::string extra);

    int32_t mId = -1;
    UIPage* mPage = nullptr;
    // A page id, 1000 + level index, -2 a comic page, or an option slot.
    int32_t mTarget = -1;
    std::string mLabel;
    std::string mIcon;
    std::string mDescription; // text line 1; a level entry's level name
    std::string mStatusKey;   // text line 2; "status_..." shows the status text
    std::string mScoreKey;    // text line 3; "score_..." and "*:" are filled in by the button drawing
    std::string mExtra;       // text line 4
};
