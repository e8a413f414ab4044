#pragma once

// Little-endian output in the layout of the animation files, for tests that
// write their own meshes and clips.

#include <cstdint>
#include <string>

class Bai
{
public:
    Bai& Int(int32_t v) { return Raw(&v, 4); }
    Bai& Float(float v) { return Raw(&v, 4); }
    Bai& Name(const std::string& name)
    {
        Int(static_cast<int32_t>(name.size()));
        mBytes.append(name);
        return *this;
    }
    // A translation, kept in the fourth column as the skeleton keeps it.
    Bai& Matrix(float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        const float m[16] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
        for (float f : m)
        {
            Float(f);
        }
        return *this;
    }
    Bai& Key(float time, int values)
    {
        Float(time);
        for (int i = 0; i < values; ++i)
        {
            Float(0.25f * i);
        }
        return *this;
    }
    // A key of given values (3 for positions and scales, 4 for w, x, y, z).
    Bai& Key(float time, float a, float b, float c)
    {
        return Float(time).Float(a).Float(b).Float(c);
    }
    Bai& Key(float time, float w, float x, float y, float z)
    {
        return Float(time).Float(w).Float(x).Float(y).Float(z);
    }
    Bai& Bytes(const std::string& more)
    {
        mBytes += more;
        return *this;
    }
    const std::string& Bytes() const { return mBytes; }

private:
    Bai& Raw(const void* data, size_t size)
    {
        mBytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    std::string mBytes;
};
