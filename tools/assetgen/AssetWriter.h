#pragma once

#include <cstdint>
#include <map>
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

    // Says what went wrong and counts it; always false.
    bool Fail(const std::string& what);
    int Failures() const { return mFailures; }
    // True once a generator of this run wrote the name.
    bool Written(const std::string& name) const { return mWritten.count(name) != 0; }

private:
    std::string mRoot;
    int mFailures = 0;
    std::map<std::string, std::string> mWritten; // name -> bytes, this run

};


// Each area of the game has a generator in its own file, registered with
// ASSET_GENERATOR(Name) { ... writer ... }; they run in name order.
using AssetGenerator = void (*)(AssetWriter& writer);
bool RegisterAssetGenerator(const char* name, AssetGenerator generator);
void RunAssetGenerators(AssetWriter& writer);

#define ASSET_GENERATOR(Name)                                                                      \
    static void Name(AssetWriter& writer);                                                         \
    static const bool Name##Registered = RegisterAssetGenerator(#Name, Name);                      \
    static void Name(AssetWriter& writer)
