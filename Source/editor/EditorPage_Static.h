#pragma once

#include <cstdint>

// The drawing level editor page.
class EditorPage_Static
{
public:
    int32_t mPlacing = 0; // 0 idle
    // How drawn shapes combine: 0 "Intersect", 1 "Join", 2 "Weld", 3 "Boolean".
    int32_t mShapeOperation = 0;
};
