#pragma once

// Four floats: a point or direction (x, y, z, w), a colour (r, g, b, a), a
// plane or a quaternion.
struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
