/*
 * Gives tests temporary folders, a redirected XDG_DATA_HOME and small text file helpers.
 * ScopedUserRoot owns a TempFolder and points the variable at it; its destructor restores the
 * environment before the member folder is removed. ReadLines splits what ReadText returns.
 */
#include "support/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "gametest-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
    {
        throw std::runtime_error("mkdtemp failed");
    }
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // With an error code given, a failed removal is not thrown out of the destructor.
    std::filesystem::remove_all(mPath, error);
}

ScopedUserRoot::ScopedUserRoot()
{
    if (const char* old = std::getenv("XDG_DATA_HOME"))
    {
        mOld = old;
        // Tells a variable set to an empty text from one not set at all.
        mHadOld = true;
    }
    setenv("XDG_DATA_HOME", mFolder.Path().c_str(), 1);
}

ScopedUserRoot::~ScopedUserRoot()
{
    if (mHadOld)
    {
        setenv("XDG_DATA_HOME", mOld.c_str(), 1);
    }
    else
    {
        unsetenv("XDG_DATA_HOME");
    }
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadText(path));
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}
