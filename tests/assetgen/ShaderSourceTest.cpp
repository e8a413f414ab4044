// The asset generator writes every shader whole from a template and the
// snippets it includes: directives are replaced in place with the directive's
// indentation, notes are left out, and what cannot be composed is refused
// with a reason. The game's own shaders keep each shared function in one
// snippet and are written to Assets/ exactly as composed.

#include "ShaderSource.h"

#include "core/files/FileSystem.h"
#include "render/ShaderPipe.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Files = std::vector<std::pair<std::string, std::string>>; // name, text

// Writes the files into the folder, then composes the named one from there. The name is passed
// apart from the files, so a test can ask for a template that was never written. The folder path
// gets its trailing slash here.
ComposedShader ComposeIn(const TempFolder& folder, const Files& files, const std::string& file)
{
    for (const auto& [name, text] : files)
    {
        WriteText(folder / name, text);
    }
    return ComposeShader(folder.Path() + "/", file);
}

// Every shader file the game loads: one per named vertex and pixel slot.
std::vector<std::string> GameShaderFiles()
{
    std::vector<std::string> files;
    for (const char* name : kVertexShaderSlotNames)
    {
        // A slot may have no name. It is skipped, since building a std::string from a null pointer
        // is undefined.
        if (name != nullptr)
        {
            files.push_back(std::string(name) + ".glsl.vert");
        }
    }
    for (const PixelShaderSlot& slot : kPixelShaderSlotTable)
    {
        if (slot.mName != nullptr)
        {
            files.push_back(std::string(slot.mName) + ".glsl.frag");
        }
    }
    return files;
}

// Counts matches by searching again one character past each hit, so overlapping matches count too:
// "///" is found twice in "////". Zero means the part is absent, which is how the tests below
// check that nothing was left behind.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}
} // namespace

TEST(ShaderComposer, ReplacesEachDirectiveWithItsSnippetIndentedLikeTheDirective)
{
    struct Case
    {
        const char* what;
        Files files; // the first is the template
        std::string expected;
    };
    // Expected texts are compared byte for byte, line ends included. In the nested case the outer
    // directive stands two spaces in and the inner one two spaces into its snippet, so y comes out
    // four spaces in, while x, at the snippet's own margin, gets two.
    const Case cases[] = {
        {"a template without directives is written as it is, its last line unended",
         {{"t.frag", "#version 330 core\n// kept\nvoid main() {}"}},
         "#version 330 core\n// kept\nvoid main() {}"},
        {"a directive stands for the snippet's lines; a snippet's last line is ended",
         {{"t.frag", "#version 330 core\n#include \"s.glsl\"\nvoid main() {}\n"}, {"s.glsl", "float a;\nfloat b;"}},
         "#version 330 core\nfloat a;\nfloat b;\nvoid main() {}\n"},
        {"an indented directive indents every line but the blank ones",
         {{"t.frag", "void main()\n{\n    #include \"body.glsl\"\n}\n"}, {"body.glsl", "a = 1;\n\nb = 2;\n"}},
         "void main()\n{\n    a = 1;\n\n    b = 2;\n}\n"},
        {"nested snippets add up their indentation",
         {{"t.frag", "{\n  #include \"outer.glsl\"\n}\n"},
          {"outer.glsl", "x;\n  #include \"inner.glsl\"\n"},
          {"inner.glsl", "y;\n"}},
         "{\n  x;\n    y;\n}\n"},
        {"the same snippet may be included twice",
         {{"t.frag", "#include \"s.glsl\"\n#include \"s.glsl\"\n"}, {"s.glsl", "z;\n"}},
         "z;\nz;\n"},
        {"notes for the reader are left out of templates and snippets; comments stay",
         {{"t.frag", "/// a note\n// a comment\n#include \"s.glsl\"\n"}, {"s.glsl", "  /// what s needs\nw;\n"}},
         "// a comment\nw;\n"},
    };
    for (const Case& c : cases)
    {
        // A new folder for each case, so a snippet written by one case can't satisfy an include in
        // another.
        TempFolder folder;
        const ComposedShader shader = ComposeIn(folder, c.files, c.files.front().first);
        EXPECT_EQ(shader.mError, "") << c.what;
        EXPECT_EQ(shader.mText, c.expected) << c.what;
    }
}

TEST(ShaderComposer, WhatCannotBeComposedIsRefusedWithTheReason)
{
    struct Case
    {
        const char* what;
        Files files; // the first is the template
        const char* reason; // a part of the error
    };
    // Each reason is only a part of the message, so the wording around it may change freely. For
    // includes that loop, it spells out the chain of files up to the first name that comes round
    // again.
    const Case cases[] = {
        {"a missing template", {{"other.frag", ""}}, "cannot read"},
        {"a missing snippet", {{"t.frag", "#include \"gone.glsl\"\n"}}, "t.frag includes gone.glsl"},
        {"a snippet that includes itself",
         {{"t.frag", "#include \"a.glsl\"\n"}, {"a.glsl", "#include \"a.glsl\"\n"}},
         "t.frag -> a.glsl -> a.glsl"},
        {"snippets that include each other",
         {{"t.frag", "#include \"a.glsl\"\n"}, {"a.glsl", "#include \"b.glsl\"\n"}, {"b.glsl", "  #include \"a.glsl\"\n"}},
         "a.glsl -> b.glsl -> a.glsl"},
        {"a snippet outside the folder", {{"t.frag", "#include \"../t.frag\"\n"}}, "not an include"},
        {"a snippet in a sub-folder", {{"t.frag", "#include \"sub/s.glsl\"\n"}}, "not an include"},
        {"a name without quotes", {{"t.frag", "#include s.glsl\n"}}, "not an include"},
        {"more after the name", {{"t.frag", "#include \"s.glsl\" x\n"}, {"s.glsl", "s;\n"}}, "not an include"},
        {"an empty name", {{"t.frag", "#include \"\"\n"}}, "not an include"},
    };
    for (const Case& c : cases)
    {
        TempFolder folder;
        // Asks for t.frag by name and not for the first file, because the missing-template case
        // writes only other.frag.
        const ComposedShader shader = ComposeIn(folder, c.files, "t.frag");
        EXPECT_NE(shader.mError.find(c.reason), std::string::npos) << c.what << ": " << shader.mError;
        // A refusal leaves no partly composed text behind, even when the template was read before
        // the error.
        EXPECT_EQ(shader.mText, "") << c.what;
    }
}

TEST(GameShaders, EachIsWrittenToTheAssetsWholeAsItsTemplateComposes)
{
    // The assets path is set up before it is asked for on the next line.
    FileSystem::Instance()->InitAssetsPath();
    const std::string written = FileSystem::Instance()->GetAssetsPath() + "Shaders/";
    const std::vector<std::string> files = GameShaderFiles();
    // With no files the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        const ComposedShader shader = ComposeShader(ShaderTemplateFolder(), file);
        // Stops at the first shader that fails to compose; a refused one has empty text, and the
        // checks below would only add noise.
        ASSERT_EQ(shader.mError, "") << file;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. GLSL allows nothing but comments and white space before the version line.
        EXPECT_EQ(shader.mText.rfind("#version 330 core\n", 0), 0u) << file;
        EXPECT_EQ(Occurrences(shader.mText, "#include"), 0u) << file;
        EXPECT_EQ(Occurrences(shader.mText, "///"), 0u) << file;
        // The build writes what the templates and snippets say today.
        EXPECT_EQ(ReadText(written + file), shader.mText) << file;
    }
}

// Works by counting text, not by parsing. The call string is also part of the definition, so a
// shader that defines the function and calls it once has two uses.
TEST(GameShaders, EachSharedFunctionIsDefinedInOneSnippetAndOnceInEveryShaderThatCallsIt)
{
    struct Case
    {
        const char* definition;
        const char* call;
        const char* snippet;
    };
    // Definitions must match the snippets' spelling exactly, spaces and parameter names included.
    // Calls are matched as plain substrings, so a longer function name ending in "Mask" would
    // count as a use of Mask.
    const Case cases[] = {
        {"vec3 Lighting(vec3 normal)", "Lighting(", "lighting.glsl"},
        {"vec3 UnpackNormal(vec4 texel)", "UnpackNormal(", "unpack_normal.glsl"},
        {"vec2 ScreenUV()", "ScreenUV(", "screen_uv.glsl"},
        {"float Mask()", "Mask(", "screen_mask.glsl"},
    };
    const std::vector<std::string> files = GameShaderFiles();
    for (const Case& c : cases)
    {
        // Among the templates and snippets, only the snippet holds the definition.
        std::vector<std::string> defining;
        // Looks at the folder's own entries only, without going into sub-folders, which includes
        // can't reach either. The order of entries is unspecified, but a passing list holds just
        // one name.
        for (const auto& entry : std::filesystem::directory_iterator(ShaderTemplateFolder()))
        {
            if (ReadText(entry.path().string()).find(c.definition) != std::string::npos)
            {
                defining.push_back(entry.path().filename().string());
            }
        }
        // Comparing the whole list catches both a definition that has gone missing and a second
        // copy in another file.
        EXPECT_EQ(defining, std::vector<std::string>{c.snippet}) << c.definition;

        size_t callers = 0;
        for (const std::string& file : files)
        {
            const std::string text = ComposeShader(ShaderTemplateFolder(), file).mText;
            const size_t uses = Occurrences(text, c.call);
            // Two or more uses mean a definition and at least one call, or several calls whose
            // definition is then checked for. Exactly one use is an unused definition or a call
            // with nothing behind it, and fails in the other branch; zero means the shader doesn't
            // need the function.
            if (uses > 1)
            {
                ++callers;
                EXPECT_EQ(Occurrences(text, c.definition), 1u) << file;
            }
            else
            {
                EXPECT_EQ(uses, 0u) << c.definition << " defined or called alone in " << file;
            }
        }
        // A snippet must serve at least two shaders. This also fails if the call string no longer
        // matches anything, when the loop above would pass without checking a single definition.
        EXPECT_GE(callers, 2u) << c.definition << " is shared";
    }
}
