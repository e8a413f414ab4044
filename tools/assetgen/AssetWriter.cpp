#include "AssetWriter.h"

#include "core/files/FileSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{
// The file at exactly this path holds these bytes. A name the generator
// writes is its own: no other spelling of it is looked for, which in a fresh
// folder would read the whole folder for every file written.
bool SameContent(const std::string& path, const void* data, size_t size)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || static_cast<size_t>(in.tellg()) != size)
    {
        return false;
    }
    std::string old(size, '\0');
    in.seekg(0);
    return in.read(old.data(), static_cast<std::streamsize>(size)) && (size == 0 || std::memcmp(old.data(), data, size) == 0);
}

// An encoder's output kept in memory: the picture's bytes go to the writer
// without a detour through a file of their own.
struct MemoryOut
{
    std::string bytes;
    size_t at = 0; // the write position

    // A stream writing into this object; it frees itself when closed.
    SDL_RWops* Open()
    {
        SDL_RWops* out = SDL_AllocRW();
        if (out != nullptr)
        {
            out->type = SDL_RWOPS_UNKNOWN;
            out->hidden.unknown.data1 = this;
            out->size = Size;
            out->seek = Seek;
            out->read = Read;
            out->write = Write;
            out->close = Close;
        }
        return out;
    }

private:
    static MemoryOut& Of(SDL_RWops* out) { return *static_cast<MemoryOut*>(out->hidden.unknown.data1); }

    static Sint64 SDLCALL Size(SDL_RWops* out) { return static_cast<Sint64>(Of(out).bytes.size()); }
    static Sint64 SDLCALL Seek(SDL_RWops* out, Sint64 offset, int whence)
    {
        MemoryOut& memory = Of(out);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(memory.at)
                                                    : static_cast<Sint64>(memory.bytes.size());
        if (base + offset < 0)
        {
            return -1;
        }
        memory.at = static_cast<size_t>(base + offset);
        return base + offset;
    }
    static size_t SDLCALL Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static size_t SDLCALL Write(SDL_RWops* out, const void* data, size_t size, size_t count)
    {
        MemoryOut& memory = Of(out);
        const size_t length = size * count;
        if (memory.bytes.size() < memory.at + length)
        {
            memory.bytes.resize(memory.at + length);
        }
        std::memcpy(memory.bytes.data() + memory.at, data, length);
        memory.at += length;
        return count;
    }
    static int SDLCALL Close(SDL_RWops* out)
    {
        SDL_FreeRW(out);
        return 0;
    }
};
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
    MemoryOut encoded;
    SDL_RWops* out = surface != nullptr ? encoded.Open() : nullptr;
    const bool saved = out != nullptr && IMG_SavePNG_RW(surface, out, 1) == 0;
    SDL_FreeSurface(surface);
    if (!saved)
    {
        return Fail("cannot encode " + name);
    }
    return WriteBytes(name, encoded.bytes.data(), encoded.bytes.size());
}

bool AssetWriter::WriteJpg(const std::string& name, SDL_Surface* surface)
{
    MemoryOut encoded;
    SDL_RWops* out = surface != nullptr ? encoded.Open() : nullptr;
    const bool saved = out != nullptr && IMG_SaveJPG_RW(surface, out, 1, 90) == 0;
    SDL_FreeSurface(surface);
    if (!saved)
    {
        return Fail("cannot encode " + name);
    }
    return WriteBytes(name, encoded.bytes.data(), encoded.bytes.size());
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
