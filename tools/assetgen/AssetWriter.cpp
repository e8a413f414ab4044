#include "AssetWriter.h"

#include "core/files/FileSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace
{
bool SameContent(const std::string& path, const void* data, size_t size)
{
    try
    {
        const std::string old = ReadFileToString(path);
        return old.size() == size && (size == 0 || std::memcmp(old.data(), data, size) == 0);
    }
    catch (const char*)
    {
        return false;
    }
}

std::string TempName(const std::string& root)
{
    return root + ".assetgen.tmp";
}
} // namespace

bool AssetWriter::Fail(const std::string& what)
{
    std::fprintf(stderr, "assetgen: %s\n", what.c_str());
    ++mFailures;
    return false;
}

bool AssetWriter::WriteBytes(const std::string& name, const void* data, size_t size)
{
    // Two generators writing one file would leave whichever ran last.
    const std::string bytes(static_cast<const char*>(data), size);
    if (const auto it = mWritten.find(name); it != mWritten.end())
    {
        return it->second == bytes ? true : Fail(name + " is written twice with different content");
    }
    mWritten.emplace(name, bytes);

    const std::string path = mRoot + "/" + name;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (SameContent(path, data, size))
    {
        return true;
    }
    // Build outputs are not forced to the disk one by one: a few thousand
    // waits for it were most of a fresh build's asset step.
    if (!WriteFileReplacing(path, data, size, false))
    {
        return Fail("cannot write " + path);
    }
    return true;
}

bool AssetWriter::WriteText(const std::string& name, const std::string& text)
{
    return WriteBytes(name, text.data(), text.size());
}

bool AssetWriter::CopyFile(const std::string& name, const std::string& sourcePath)
{
    try
    {
        const std::string bytes = ReadFileToString(sourcePath);
        return WriteBytes(name, bytes.data(), bytes.size());
    }
    catch (const char*)
    {
        return Fail("cannot read " + sourcePath);
    }
}

bool AssetWriter::WritePng(const std::string& name, SDL_Surface* surface)
{
    const std::string temp = TempName(mRoot);
    const bool saved = surface != nullptr && IMG_SavePNG(surface, temp.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved)
    {
        return Fail("cannot encode " + name);
    }
    const bool ok = CopyFile(name, temp);
    std::remove(temp.c_str());
    return ok;
}

bool AssetWriter::WriteJpg(const std::string& name, SDL_Surface* surface)
{
    const std::string temp = TempName(mRoot);
    const bool saved = surface != nullptr && IMG_SaveJPG(surface, temp.c_str(), 90) == 0;
    SDL_FreeSurface(surface);
    if (!saved)
    {
        return Fail("cannot encode " + name);
    }
    const bool ok = CopyFile(name, temp);
    std::remove(temp.c_str());
    return ok;
}

namespace
{
std::map<std::string, AssetGenerator>& Generators()
{
    static std::map<std::string, AssetGenerator> generators;
    return generators;
}
} // namespace

bool RegisterAssetGenerator(const char* name, AssetGenerator generator)
{
    Generators()[name] = generator;
    return true;
}

void RunAssetGenerators(AssetWriter& writer)
{
    for (const auto& [name, generator] : Generators())
    {
        generator(writer);
    }
}
