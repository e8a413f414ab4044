#pragma once

#include <cstdint>
#include <string>

class Texture;
struct Vector4;

// CPU image buffers for texture painting and copies: 2000 rows of 2000
// RGBA8 pixels each, allocated once at start-up. A pixel holds the bytes
// r, g, b, a in texture memory order, so as a 32-bit value alpha is the top
// byte.
constexpr int kPixelRowCount = 2000;
constexpr int kPixelRowWidth = 2000;
constexpr int kMaterialMaskTypes = 73;
constexpr int kMaterialMaskRows = 512; // also the bytes of each row

extern uint32_t* gPixelRows[kPixelRowCount];
extern uint32_t* gPixelRowsScratch[kPixelRowCount];
// Per material id, 512 rows of 512 bytes taken from one colour channel of
// the material's picture; a byte with bit 7 set keeps that texel (modulo
// 512) from edge erosion. A null first row means the material has no mask.
// The drawing page fills them at start-up beside the material textures.
extern uint8_t* gMaterialEdgeMasks[kMaterialMaskTypes][kMaterialMaskRows];

// Start-up: empties the material edge masks, then allocates both row sets
// (row i of both before row i + 1).
void InitPixelRows();

// Single texels of a texture locked with its own record (&texture->mLocked).
void GetTexelRGBA8(const Texture* texture, int32_t x, int32_t y, uint8_t* a, uint8_t* r, uint8_t* g,
                   uint8_t* b);
void SetTexelRGBA8(Texture* texture, int32_t x, int32_t y, uint8_t a, uint8_t r, uint8_t g, uint8_t b);
Vector4 GetTexelHalf4(const Texture* texture, int32_t x, int32_t y);
Vector4 GetTexelHalf4Unchecked(const Texture* texture, int32_t x, int32_t y);
// The raw half pattern of the g channel as a float (0 outside the texture).
float GetHalfTexelRawG(const Texture* texture, int32_t x, int32_t y);
void SetTexelHalf4(Texture* texture, int32_t x, int32_t y, const Vector4& value);

// Zeroes the texels (0, 0)..(w, h) that lie inside the texture.
void ClearTextureRect(Texture* texture, int32_t w, int32_t h);
// A w x h RGBA8 texture with a CPU pixel buffer.
void CreateTextureRGBA8(int32_t w, int32_t h, Texture* texture);
// GPU copy of the source region (x, y, w, h): 8-bit sources land at the
// destination's origin, others at the same place. Nothing when both are the same.
void CopyTextureRegion(int32_t w, int32_t h, int32_t x, int32_t y, Texture* destination, Texture* source);
void BlitTextureRegion(int32_t w, int32_t h, int32_t x, int32_t y, Texture* destination, Texture* source);
// As CopyTextureRegion, with the tests made on the destination, then the
// destination's pixels are read back into its pixel buffer.
void CopyTextureRegionAndReadBack(int32_t w, int32_t h, int32_t x, int32_t y, int32_t ignored,
                                  int32_t ignored2, Texture* source, Texture* destination);
// Drops the texture's cache entries under name and deletes its GL picture,
// unless it is the shared default texture or the cache still holds it
// under another name.
void ReleaseCachedTexture(Texture* texture, const std::string& name);
// Deletes the GL picture (never that of the shared default texture).
void ReleaseTexture(Texture* texture);
// Records the texture for the unit (null empties it); 1 when one was given.
int32_t BindTexture(uint32_t unit, Texture* texture);
int32_t DrawUserPrimitives(int32_t type, uint32_t count, const void* vertices, uint32_t stride);

// Transfers between the texture's top-left w x h texels and the pixel rows:
// mode 0 texture to rows (at column xo, row yo), 1 rows to texture, 2
// scratch rows to texture, 3 masked write (border columns cleared; where
// the scratch pixel is neither 0 nor 0xFF00FF00 the row pixel is written,
// else the scratch pixel). Pixel k of a row is texel column k.
void SyncPixelRowsWithTextureMode(int32_t w, int32_t h, Texture* texture, int32_t mode, int32_t xo,
                                  int32_t yo);
// Modes 0 and 1 only; mode 0 locks read-only.
void SyncPixelRowsWithTexture(int32_t w, int32_t h, Texture* texture, int32_t mode, int32_t xo,
                              int32_t yo);
// Reverses rows 0..h-1 of gPixelRows over columns 0..w-1 (through the scratch rows).
void FlipPixelRows(int32_t w, int32_t h);
// Empties the top-left w x h pixels of gPixelRows.
void ClearTextureMask(int32_t w, int32_t h);
// The editor's copy between two lockable textures: the first clearRows rows
// of the destination are emptied, then columns sx .. w-1 of the source's
// rows sy .. h-1 land in the destination from column -min(dx, 0) and row
// -min(dy, 0). Texels outside either texture are skipped.
void CopyTexturePixels(int32_t w, int32_t h, int32_t dx, int32_t dy, Texture* source, int32_t clearRows, int32_t sx,
                       int32_t sy, Texture* destination);
// Masks the destination by the source over the top-left w x h texels of
// the destination: a texel goes where the source holds one (any nonzero
// texel at the same place) and where it is the black band 0xFF000000; the
// rest stays. The rectangle's first and last row and column are emptied.
void CopyTexturePixelsMasked(int32_t w, int32_t h, Texture* source, Texture* destination);
// Clears the destination's texels over which the source, its top-left texel
// placed at (ox, oy), holds one; with clearBorder also the black band and
// the rectangle's border as above.
void CopyTexturePixelsMaskedAt(int32_t w, int32_t h, int32_t ox, int32_t oy, Texture* source, Texture* destination,
                               bool clearBorder);
// Rings the shape of the w x h image with one texel of 0xFF00FF00: every
// empty pixel with a neighbour (of eight, fewer at the border) of value 2
// or more takes it; the ring itself does not grow further.
void MarkTextureMaskBorder(int32_t w, int32_t h);
// Zeroes the first and last column and row of the w x h image.
void ClearPixelRowBorder(int32_t w, int32_t h);
// Inclusive bounds of the pixels with alpha above 0; (9999, 9999, -1, -1)
// when there is none.
void FindOpaqueBounds(int32_t w, int32_t h, Vector4* out);
