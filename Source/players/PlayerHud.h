#pragma once

// What the HUD's sections share within one frame, and their drawing helpers.

#include "core/math/Vector4.h"

#include <cstdint>

class Camera;
class Texture;

// The slot's HUD textures by their place in Player::mHudTextures.
enum HudTexture : int32_t
{
    kHudMainBackground = 0,
    kHudShine = 1,
    kHudHealthFrame = 2,
    kHudHealthFill = 3,
    kHudMagicFrame = 4,
    kHudMagicFill = 5,
    kHudMagicGlow = 6,
    kHudCharacterBackground = 7,
    kHudHotDog = 8,
    kHudPineapple = 9,
    kHudCherry = 10,
    kHudCoconut = 11,
    kHudKiwi = 12,
    kHudCarrot = 13,
    kHudBarFrame = 14,
    kHudBarHighlight = 15,
    kHudBarFill = 16,
    kHudBarEnd = 17,
};

struct HudFrame
{
    Camera* camera = nullptr; // the active camera; world-placed parts need it
    Vector4 colour = {};      // white with the zoom fade k^2 as alpha
    float zoomFade = 1.0f;    // k^2
    float scale = 0.75f;      // s: panel scale, 0.5 in two-player play
    float resultFade = 1.0f;  // e: fades the later parts as the result countdown runs out
    float width = 1280.0f;
    float height = 720.0f;
    bool tournament = false;
    bool spaceLevel = false;
};

// A screen quad of the HUD: alpha-blended, screen shaders, depth 0.
void HudQuad(float x, float y, float w, float h, Texture* texture, const Vector4& colour, float ua = 0.0f,
             float va = 0.0f, float ub = 1.0f, float vb = 1.0f);
// A queued HUD text (style flags 0 and 1); align 0 left, 1 centred, 2 right.
void HudText(float x, float y, const char16_t* text, float scale, float r, float g, float b, float a, int32_t align);
// The window point of a world point through the camera.
Vector4 HudProject(const Camera& camera, const Vector4& point);
// D: 1 near, down to 0.4 as the camera pulls back; world-placed parts shrink by it.
float HudDistanceFactor(const Camera& camera);
// The HUD texture of a hero type's portrait, -1 for none.
int32_t HudPortraitFor(int32_t type);
// The file a HUD texture is loaded from, under the textures folder.
const char* HudTextureFile(int32_t index);
