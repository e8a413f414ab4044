#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AssetWriter;

// The stand-in cast: for a character type, its skinned mesh (a body shaped
// and coloured after its name, arms and legs on the limb bones), its clips
// and its large picture.
struct CharacterSkin
{
    std::vector<uint8_t> mMesh;                    // the "_mesh.bai" file
    std::vector<std::vector<uint8_t>> mClips;      // by AnimId; empty = no file
};

// The type's files: every named AnimId for types 0 to 3 and 6 to 12, the
// stand clip alone for the others. height and width are the body's size.
CharacterSkin MakeCharacterSkin(int32_t type, float height, float width);

// The type's large picture name stem ("coconut", "cheddar", "riot"...); null
// for types without a picture.
const char* CharacterPictureName(int32_t type);

// The colours of a type's body, limbs and accent (stem, leaves, bone, bun,
// veins), as 0xAABBGGRR.
struct CharacterPalette
{
    uint32_t body;
    uint32_t limbs;
    uint32_t accent;
};
CharacterPalette PaletteFor(int32_t type);

// Writes the type's large picture, one main colour with the limbs' and an
// accent's colours beside it (the skinned mesh reads its colours there).
void WriteCharacterPicture(AssetWriter& writer, int32_t type);

// A hero's face as the HUD shows it (types 0 to 5), size x size pixels on a
// clear ground: its body's outline and colours with what sets it apart (a
// stem, leaves, scales, a crown), eyes and a smile.
struct SDL_Surface;
SDL_Surface* CharacterPortrait(int32_t type, int size);
