#pragma once

#include <cstdint>

// Reference-counted resource shared by name through the ResourceManager.
class Resource
{
public:
    virtual ~Resource() = default;

    int32_t mRefCount = 0;
    uint8_t mPersistent = 0;
};

class Texture : public Resource
{
public:
    Texture() = default;

    bool IsValid() const { return mName != 0; }

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    uint32_t mName = 0; // GL texture name, 0 = none
};
