#pragma once

// A texture's 8-bit texels read back from the card, row 0 first, each as
// 0xAABBGGRR (bytes r, g, b, a in memory).

#include "render/Texture.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

inline std::vector<uint32_t> CardTexels(const Texture* texture)
{
    std::vector<uint32_t> texels(static_cast<size_t>(texture->mWidth) * texture->mHeight);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// The texels that are not black (alpha aside): how much of a picture is lit.
inline int LitTexels(const Texture* texture)
{
    int lit = 0;
    for (uint32_t texel : CardTexels(texture))
    {
        lit += (texel & 0xFFFFFF) != 0 ? 1 : 0;
    }
    return lit;
}
