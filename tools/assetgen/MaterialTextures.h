#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

// The picture of a mesh-texture file (a material, its normal map, a height
// profile, a top strip, an outline strip or a weld mark), painted from its
// recipe. Null, with `error` saying why, when the recipe fails; the caller
// then writes nothing for it.
SDL_Surface* MeshTexture(const std::string& name, std::string& error);

// A texture file name's hash (case ignored), which sets its pictures apart.
uint32_t TextureNameHash(const std::string& name);
// Whether a texture file name holds the word.
bool NameHas(const std::string& name, const char* word);
