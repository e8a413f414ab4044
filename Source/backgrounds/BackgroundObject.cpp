#include "backgrounds/BackgroundObject.h"

#include <cstring>

BackgroundObject::BackgroundObject()
{
    // Every behaviour starts from rest; a record nobody used carries no id
    // and no links, so the world's id search and linking never meet stale values.
    std::memset(static_cast<void*>(&Record()), 0, sizeof(BackgroundRecord));
    mId = -1;
    mParentId = -1;
    for (int32_t& child : mChildIds)
    {
        child = -1;
    }
    mTextureIndex = -1;
    mSlot = -1;
}
