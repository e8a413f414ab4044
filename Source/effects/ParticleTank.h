#pragma once

#include <cstdint>
#include <string>

class Texture;

// One of the seven sprite tanks the emitters are drawn into. Its quad and
// sprite buffers and its drawing come with the emitter sprites; it holds its
// type and its own texture.
class ParticleTank
{
public:
    // Loads the texture by name (through the resource manager, when one
    // runs); a texture that fails to load leaves it null.
    ParticleTank(int32_t type, const std::string& textureName);
    ParticleTank(const ParticleTank&) = delete;
    ParticleTank& operator=(const ParticleTank&) = delete;

    Texture* mTexture = nullptr;
    int32_t mCount = 0; // quads or sprites added this frame
    int32_t mType = 0;  // 0..6
};
