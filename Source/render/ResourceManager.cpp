#include "render/ResourceManager.h"

#include "render/Texture.h"

ResourceManager* gResourceManager = nullptr;

ResourceManager::ResourceManager() = default;

Texture* ResourceManager::LoadTexture(const std::string& name, bool persistent, bool ui)
{
    // Image loading arrives with the texture work; until then every request
    // gets an empty texture object that draws as nothing.
    Texture* texture = new Texture();
    texture->mPersistent = persistent ? 1 : 0;
    texture->mRefCount = 1;
    return texture;
}
