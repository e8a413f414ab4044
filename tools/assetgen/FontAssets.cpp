#include "AssetWriter.h"

// The game asks for three fonts by name; Debian's DejaVu Sans Bold stands in
// for all of them.
ASSET_GENERATOR(FontAssets)
{
    const char* source = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    for (const char* name : {"Fonts/HirukoBlackAlternate.ttf", "Fonts/dnk.ttf", "Fonts/ERASBD.ttf"})
    {
        writer.CopyFile(name, source);
    }
}
