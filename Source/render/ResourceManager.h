#pragma once

#include <string>

class Texture;

// Shares textures and meshes by name so that each file is loaded once.
class ResourceManager
{
public:
    ResourceManager();

    // Loads a texture from "Textures/" (or "UI/" when ui is set).
    Texture* LoadTexture(const std::string& name, bool persistent, bool ui);
};

extern ResourceManager* gResourceManager;
