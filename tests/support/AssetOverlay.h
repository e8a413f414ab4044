#pragma once

#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <string>

// The game's generated assets seen through a folder of the test's own:
// every file is linked from the real assets root, and the test may replace
// or remove single files in it, as a player's damaged or modded install
// would have them. The file layer reads the overlay while the object lives.
class AssetOverlay
{
public:
    AssetOverlay();
    AssetOverlay(const AssetOverlay&) = delete;
    AssetOverlay& operator=(const AssetOverlay&) = delete;

    // Removes the link of an asset (relative to the assets root); a file
    // may then be written in its place under Path(name).
    void Remove(const std::string& name);
    std::string Path(const std::string& name) const { return mFolder.Path() + "/" + name; }

private:
    ScopedFileRoots mRoots;
    TempFolder mFolder;
};
