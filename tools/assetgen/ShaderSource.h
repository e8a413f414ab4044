#pragma once

#include <string>

// The game's shaders are written whole from templates kept beside the
// generator. GLSL 330 has no include of its own, so the code several shaders
// share (the lighting, the normal-map unpacking, the vertex outputs, ...)
// lives once in a snippet file, and a template line
//
//     #include "lighting.glsl"
//
// stands for the snippet's lines, each indented like the directive. Snippets
// may include other snippets; the written file carries no directive. Lines
// that begin with "///" are notes for the reader and are not written.
struct ComposedShader
{
    std::string mText;
    std::string mError; // empty when the shader was composed
};

// The template file in folder (which ends in '/') with every directive
// replaced. A missing file, a directive that does not name a plain file of
// that folder, or a snippet that includes itself leaves mError saying which.
ComposedShader ComposeShader(const std::string& folder, const std::string& file);

// The folder of the game's shader templates and snippets, ending in '/'.
std::string ShaderTemplateFolder();
// Its path in the source tree, as the build wrote it.
extern const char* const kShaderTemplateFolder;
