#pragma once

#include "core/files/FileSystem.h"

#include <string>

// Gives the file layer back the assets and user roots it had when the object
// was made, so a test that points them at a folder of its own leaves the
// next test of the process the roots it found.
class ScopedFileRoots
{
public:
    ScopedFileRoots()
        : mAssets(FileSystem::Instance()->GetAssetsPath()), mUser(FileSystem::Instance()->GetUserPath())
    {
    }
    ~ScopedFileRoots() { FileSystem::Instance()->SetPaths(mAssets, mUser); }
    ScopedFileRoots(const ScopedFileRoots&) = delete;
    ScopedFileRoots& operator=(const ScopedFileRoots&) = delete;

private:
    std::string mAssets;
    std::string mUser;
};

// Points the assets root at the Assets/ folder beside the test program, the
// one the game itself uses, for the life of the object; the roots found are
// given back after.
class ScopedShippedAssets : public ScopedFileRoots
{
public:
    ScopedShippedAssets() { FileSystem::Instance()->InitAssetsPath(); }
};
