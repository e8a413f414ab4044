#pragma once

#include <string>
#include <vector>

// A fresh folder for this test, removed when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    // Path of a name inside the folder.
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// Points the game's user root at a fresh folder for the life of the object.
class ScopedUserRoot
{
public:
    ScopedUserRoot();
    ~ScopedUserRoot();

    // The folder the game will use: <data home>/Quilltop Games/
    std::string UserRoot() const { return mFolder.Path() + "/Quilltop Games/"; }

private:
    TempFolder mFolder;
    std::string mOld;
    bool mHadOld = false;
};

std::string ReadText(const std::string& path);
// The lines of a text file (a log, say), without their line ends.
std::vector<std::string> ReadLines(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
bool Exists(const std::string& path);
