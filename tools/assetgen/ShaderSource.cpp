#include "ShaderSource.h"

#include "core/files/FileSystem.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{
constexpr std::string_view kDirective = "#include";
// Lines that begin with this are notes for the reader of a template or
// snippet (what a snippet needs, where it goes) and are not written.
constexpr std::string_view kNote = "///";

struct Composer
{
    std::string mFolder;
    std::vector<std::string> mOpen; // the file being expanded and those that included it
    std::string mText;
    std::string mError;

    bool Expand(const std::string& file, std::string_view indent, bool snippet);
    bool AppendLine(const std::string& file, std::string_view line, std::string_view indent, bool ends);
    bool Fail(const std::string& what)
    {
        mError = what;
        return false;
    }
};

// The snippet a directive names: `#include "name"`, nothing else on the line
// but trailing white space, and a plain file name of the same folder.
bool ParseDirective(std::string_view rest, std::string& name)
{
    rest.remove_prefix(kDirective.size());
    const size_t open = rest.find_first_not_of(" \t");
    if (open == std::string_view::npos || rest[open] != '"')
    {
        return false;
    }
    const size_t close = rest.find('"', open + 1);
    if (close == std::string_view::npos || rest.find_first_not_of(" \t\r", close + 1) != std::string_view::npos)
    {
        return false;
    }
    name.assign(rest.substr(open + 1, close - open - 1));
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos;
}

// One line of file, the snippet it names, or nothing for a note; ends says
// whether a line end follows it (a directive's or note's own line end goes
// with it).
bool Composer::AppendLine(const std::string& file, std::string_view line, std::string_view indent, bool ends)
{
    const size_t start = line.find_first_not_of(" \t");
    const std::string_view rest = start == std::string_view::npos ? std::string_view() : line.substr(start);
    if (rest.substr(0, kNote.size()) == kNote)
    {
        return true;
    }
    if (rest.substr(0, kDirective.size()) == kDirective)
    {
        std::string name;
        if (!ParseDirective(rest, name))
        {
            return Fail(file + ": not an include of a snippet of this folder: " + std::string(line));
        }
        return Expand(name, std::string(indent) + std::string(line.substr(0, start)), true);
    }
    // Blank lines take no indentation, so that no line ends in white space.
    if (!rest.empty())
    {
        mText += indent;
    }
    mText += line;
    if (ends)
    {
        mText += '\n';
    }
    return true;
}

bool Composer::Expand(const std::string& file, std::string_view indent, bool snippet)
{
    if (std::find(mOpen.begin(), mOpen.end(), file) != mOpen.end())
    {
        std::string chain;
        for (const std::string& open : mOpen)
        {
            chain += open + " -> ";
        }
        return Fail("a snippet includes itself: " + chain + file);
    }
    std::string text;
    try
    {
        text = ReadFileToString(mFolder + file);
    }
    catch (const char*)
    {
        return Fail(mOpen.empty() ? "cannot read " + mFolder + file
                                  : mOpen.back() + " includes " + file + ", which cannot be read");
    }

    mOpen.push_back(file);
    size_t begin = 0;
    while (begin < text.size())
    {
        const size_t end = text.find('\n', begin);
        const bool ended = end != std::string::npos;
        const std::string_view line(text.data() + begin, (ended ? end : text.size()) - begin);
        // A snippet's last line always ends; the template's ends as written.
        if (!AppendLine(file, line, indent, ended || snippet))
        {
            return false;
        }
        begin = ended ? end + 1 : text.size();
    }
    mOpen.pop_back();
    return true;
}
} // namespace

ComposedShader ComposeShader(const std::string& folder, const std::string& file)
{
    Composer composer;
    composer.mFolder = folder;
    if (!composer.Expand(file, "", false))
    {
        return {std::string(), composer.mError};
    }
    return {std::move(composer.mText), std::string()};
}

std::string ShaderTemplateFolder()
{
    return kShaderTemplateFolder;
}
