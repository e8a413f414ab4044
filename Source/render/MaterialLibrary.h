#pragma once

#include <cstdint>
#include <map>
#include <string>

class Texture;

constexpr int kMaterialTextureSlots = 8;

// The textures of one named mesh material.
struct MaterialRecord
{
    Texture* mTextures[kMaterialTextureSlots] = {};
    int32_t mTextureCount = 0;
    bool mLoaded = false;
};

// Named mesh materials, looked up by the resource cache when a mesh file is
// loaded. Nothing adds materials to it in this game, so lookups find nothing.
class MaterialLibrary
{
public:
    // The record of the name, or null. A record found for the first time has
    // its texture slots cleared and is marked loaded.
    MaterialRecord* Find(const std::string& name);

    std::map<std::string, MaterialRecord> mMaterials;
};
