#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

// Writes files below the Assets/ root, leaving files whose bytes are already
// right untouched so that repeated builds do not rewrite them.
class AssetWriter
{
public:
    explicit AssetWriter(std::string root) : mRoot(std::move(root)) {}

    const std::string& Root() const { return mRoot; }

    bool WriteBytes(const std::string& name, const void* data, size_t size);
    bool WriteText(const std::string& name, const std::string& text);
    bool CopyFile(const std::string& name, const std::string& sourcePath);
    // A 32-bit RGBA surface saved as PNG, or as JPG (quality 90).
    bool WritePng(const std::string& name, SDL_Surface* surface);
    bool WriteJpg(const std::string& name, SDL_Surface* surface);

    int Failures() const { return mFailures; }

private:
    bool Fail(const std::string& what);

    std::string mRoot;
    int mFailures = 0;
};


// The generators, one per area of the game.
void WriteUiAssets(AssetWriter& writer);
void WriteFontAssets(AssetWriter& writer);
