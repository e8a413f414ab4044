#include "AssetWriter.h"
#include "ShaderSource.h"
#include "Surface.h"

#include "render/ShaderPipe.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Composed from the templates on every build, so that an edited template or
// snippet reaches Assets/ without a rebuild of the generator.
void WriteShader(AssetWriter& writer, const std::string& file)
{
    const ComposedShader shader = ComposeShader(ShaderTemplateFolder(), file);
    if (!shader.mError.empty())
    {
        writer.Fail(shader.mError);
        return;
    }
    writer.WriteText("Shaders/" + file, shader.mText);
}
} // namespace

// One file per vertex and pixel slot, plus the small UI pictures and the toon
// ramp that the shader pipeline loads with them.
ASSET_GENERATOR(ShaderAssets)
{
    for (const char* name : kVertexShaderSlotNames)
    {
        if (name != nullptr)
        {
            WriteShader(writer, std::string(name) + ".glsl.vert");
        }
    }
    for (const PixelShaderSlot& slot : kPixelShaderSlotTable)
    {
        if (slot.mName != nullptr)
        {
            WriteShader(writer, std::string(slot.mName) + ".glsl.frag");
        }
    }

    writer.WritePng("UI/white.png", MakeSurface(8, 8, [](int, int) { return Rgba(255, 255, 255); }));
    writer.WritePng("UI/empty.png", MakeSurface(8, 8, [](int, int) { return Rgba(0, 0, 0, 0); }));
    // A dashed band along v, bright in the middle across u, for scrolling lines.
    writer.WritePng("UI/line.png", MakeSurface(32, 32, [](int x, int y) {
                        const float across = 1.0f - std::fabs((x + 0.5f) / 16.0f - 1.0f);
                        const uint32_t alpha = (y / 8) % 2 == 0 ? static_cast<uint32_t>(255.0f * across) : 0;
                        return Rgba(255, 255, 255, alpha);
                    }));
    // A soft white disc for markers and glows.
    writer.WritePng("UI/sphere.png", MakeSurface(64, 64, [](int x, int y) {
                        const float dx = (x + 0.5f) / 32.0f - 1.0f;
                        const float dy = (y + 0.5f) / 32.0f - 1.0f;
                        const float r = std::sqrt(dx * dx + dy * dy);
                        const float a = std::clamp((1.0f - r) * 4.0f, 0.0f, 1.0f);
                        return Rgba(255, 255, 255, static_cast<uint32_t>(255.0f * a));
                    }));
    // The toon ramp: three flat bands from shadow to light.
    writer.WritePng("UI/Characters/cartoon.png", MakeSurface(256, 4, [](int x, int) {
                        const uint32_t level = x < 80 ? 110 : x < 170 ? 190 : 255;
                        return Rgba(level, level, level);
                    }));
}
