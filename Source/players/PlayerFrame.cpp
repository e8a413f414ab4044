/*
 * Works out and draws the arc of a throw, and runs the phase in which the player picks one or two
 * heroes. ComputeThrowPath fills the path and its valid flag, and DrawThrowPath draws nothing
 * unless that flag is set. BeginCharacterSelect resets the selection and runs a first
 * UpdateCharacterSelect, which on later calls moves the cursor and passes a confirmed choice to
 * SelectCharacter. The first choice rebuilds the hero in gCharacters[0], so the slot has to fetch
 * its pointer again afterwards. RenderCharacterSelect only reads the selection state.
 */
#include "players/Player.h"
#include "players/PlayerHud.h"

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/draw/DebugOutput.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "world/UIState.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "world/Level.h"

#include <cmath>

// The throw preview and the character-select phase.

namespace
{
// The arc uses points 0 to 498, one more than its segments, so this must stay below
// kThrowPathSize.
constexpr int32_t kThrowSegments = 498;
constexpr InputAction kActionLeft = 2;
constexpr InputAction kActionRight = 3;
constexpr InputAction kActionJump = 33;

float Length2(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Slot 0's hero stands at the level's first start point.
void PlaceFirstHero(Player* player)
{
    player->mCharacter = gCharacters[0];
    player->mActive = 1;
    GO_Character* hero = player->mCharacter;
    if (hero != nullptr && gLevel != nullptr)
    {
        hero->PlaceAt(gLevel->mStartPoints[0], 0.0f);
        hero->mSurfacePoints[0] = nullptr;
        hero->mSurfacePoints[1] = nullptr;
    }
}
} // namespace

// Steps the arc segment by segment from the hero's move input. The slot must have a character,
// since mCharacter is read unchecked.
void Player::ComputeThrowPath(Vector4 start, float speed, float decay)
{
    GO_Character* h = mCharacter;
    mThrowPathValid = 1;
    const float ax = h->mMoveInput.x;
    const float ay = h->mMoveInput.y;
    const float a = Length2(ax, ay);
    // With no input there is no direction to throw in. The old path stays in the array, but the
    // cleared flag keeps it from being drawn.
    if (a <= 0.0f)
    {
        mThrowPathValid = 0;
        return;
    }
    // The direction turns halfway toward the stick each frame...
    Vector4& t = h->mThrowAimDirection;
    // With aim (1, 0) and input (0, 1) the halfway point (0.5, 0.5) normalizes to about (0.71,
    // 0.71), a turn of 45 degrees in one call.
    t.x += (ax - t.x) * 0.5f;
    t.y += (ay - t.y) * 0.5f;
    t = Vector3Normalize(t);
    // ...and snaps round when the stick is reversed.
    if (ax * t.x + ay * t.y > 0.0f)
    {
        // The direction is smoothed but the length is the input's own, so a half-pushed stick
        // gives half the speed at once.
        mThrowVelocity = t * a;
    }
    else
    {
        // With aim (1, 0) and input (-0.5, 0) the blend is still (1, 0) once normalized; the dot
        // product is -0.5, so the input itself becomes the aim.
        mThrowVelocity = VectorSet(ax, ay, 0.0f, 0.0f);
        t = mThrowVelocity;
    }
    mThrowPath[0] = start;
    Vector4 step = mThrowVelocity * speed;
    mThrowPower = a * speed;
    float biasX = 0.0f;
    float biasY = 0.0f;
    int32_t above = 0;
    for (int32_t i = 1; i <= kThrowSegments; ++i)
    {
        mThrowPath[i] = mThrowPath[i - 1] + step;
        // The fall is applied after the point is placed, so the first segment has the full launch
        // velocity.
        step.y -= 0.053f;
        step.x *= decay;
        if (mThrowPath[i].y > h->mPosition.y)
        {
            // Sums the offsets from the hero's centre of the points above its position; their mean
            // becomes the camera offset, or 0 when no point is above.
            biasX += mThrowPath[i].x - h->mCentre.x;
            biasY += mThrowPath[i].y - h->mCentre.y;
            ++above;
        }
    }
    // The camera keeps the arc above the hero in view.
    h->mThrowCameraOffset[0] = above > 0 ? biasX / static_cast<float>(above) : 0.0f;
    h->mThrowCameraOffset[1] = above > 0 ? biasY / static_cast<float>(above) : 0.0f;
    mThrowPathCount = kThrowSegments;
}

int32_t Player::DrawThrowPath()
{
    if (mThrowPathValid == 0 || mThrowPathCount <= 1)
    {
        return 0;
    }
    Vector4 colour = VectorSet(1.0f, 0.4f, 0.3f, 0.7f);
    // The dash offset follows the level clock, so the dashes move along the arc.
    const float scroll = gLevel != nullptr ? -6.0f * gLevel->mClock : 0.0f;
    int32_t drawn = 0;
    // Fading out along the arc, so only its first part shows.
    for (int32_t i = 1; i <= mThrowPathCount; ++i)
    {
        colour.w -= 0.005f;
        colour.y += 0.007f;
        DrawWorldLineSprite(mThrowPath[i - 1], mThrowPath[i], colour, scroll);
        ++drawn;
        // From 0.7, losing 0.005 a segment, the alpha runs out after about 140 of the 498
        // segments.
        if (colour.w < 0.0f)
        {
            break;
        }
    }
    return drawn;
}

void Player::BeginCharacterSelect()
{
    mSelectActive = 1;
    mSelectCursor = 0;
    for (int32_t& taken : mSelectTaken)
    {
        taken = 0;
    }
    mSelectCount = 0;
    // Levels from 6 on ask for two heroes, earlier ones for one.
    mSelectNeeded = gUIState != nullptr && gUIState->mLevel >= 6 ? 2 : 1;
    for (int32_t slot = 0; slot < kPlayerCount; ++slot)
    {
        GO_Character* c = gCharacters[slot];
        // AI characters stay, and so does this slot's own hero, which previews the type under the
        // cursor.
        if (c == nullptr || c->mIsAI != 0 || c == mCharacter)
        {
            continue;
        }
        // Another slot (or the camera) may still hold it: nothing keeps it.
        ReplaceCharacterReferences(gLevel, c, nullptr);
        c->FreeTrailTextures();
        delete c;
        gCharacters[slot] = nullptr;
    }
    if (gLevel != nullptr)
    {
        for (int32_t type = 0; type < 4; ++type)
        {
            gLevel->mAvailableCharacters[type] = 0;
        }
    }
    mSelectTimer = 0.0f;
    // Runs one step at once, so the hero already shows type 0 before the next frame.
    UpdateCharacterSelect(0.01f);
}

void Player::UpdateCharacterSelect(float dt)
{
    if (gLevel != nullptr)
    {
        // Holds the level clock at one value for as long as the phase runs.
        gLevel->mClock = 1.14f;
    }
    mSelectTimer += dt;
    if (gUIState != nullptr)
    {
        gUIState->mInputTimer += dt;
    }
    if (mSelectCount == 0 && mCharacter != nullptr)
    {
        // The hero shows the type under the cursor until a choice is made.
        mCharacter->mType = mSelectCursor;
    }
    Controller* pad = gInputManager != nullptr ? gInputManager->GetController(0) : nullptr;
    const bool right = pad != nullptr && pad->IsActionDown(kActionRight);
    const bool left = !right && pad != nullptr && pad->IsActionDown(kActionLeft);
    if ((right || left) && gUIState != nullptr && gUIState->InputRepeatReady() != 0)
    {
        const int32_t step = right ? 1 : -1;
        // Skips taken types and stops at the ends without wrapping; if no free type lies that way,
        // the cursor stays.
        for (int32_t type = mSelectCursor + step; type >= 0 && type <= 3; type += step)
        {
            if (mSelectTaken[type] == 0)
            {
                mSelectCursor = type;
                break;
            }
        }
    }
    // The first second ignores jump, so a press left over from before the phase can't choose a
    // hero.
    if (pad != nullptr && pad->IsActionPressed(kActionJump) && mSelectTimer > 1.0f)
    {
        // The count still excludes this choice, so the first pick passes 0 and replaces the hero,
        // the second passes 1.
        SelectCharacter(mSelectCursor, mSelectCount);
        PlaceFirstHero(this);
        mSelectTaken[mSelectCursor] = 1;
        for (int32_t k = 1; k <= 4; ++k)
        {
            // Unlike the left and right search this one wraps: after taking type 3 it tries 0, 1
            // and 2.
            const int32_t type = (mSelectCursor + k) % 4;
            if (mSelectTaken[type] == 0)
            {
                mSelectCursor = type;
                break;
            }
        }
    }
    // The count is rebuilt from the taken flags, so a choice made above can end the phase in this
    // same call.
    mSelectCount = 0;
    for (int32_t taken : mSelectTaken)
    {
        mSelectCount += taken != 0 ? 1 : 0;
    }
    if (mSelectCount == mSelectNeeded)
    {
        PlaceFirstHero(this);
        mSelectActive = 0;
    }
}

void Player::SelectCharacter(int32_t type, int32_t choice)
{
    if (type < 0 || type > 3 || gLevel == nullptr)
    {
        return;
    }
    // Definitions are loaded on first use; if that fails, the level and the current hero stay
    // untouched.
    if (gCharacterDefs[type].mDefinitionLoaded == 0 && LoadCharacterDefinitions(type, 0) < 0)
    {
        return;
    }
    if (choice == 0)
    {
        gLevel->mStartCharacter = type;
    }
    if (choice >= 0 && choice < kMaxStartPoints)
    {
        gLevel->mStartTypes[choice] = type;
        // Every chosen hero shares the level's first start point.
        gLevel->mStartPoints[choice] = gLevel->mStartPoints[0];
    }
    if (choice == 0)
    {
        if (GO_Character* old = gCharacters[0]; old != nullptr)
        {
            // References must be cleared before the delete, or other holders would keep a pointer
            // to a freed hero.
            ReplaceCharacterReferences(gLevel, old, nullptr);
            old->FreeTrailTextures();
            delete old;
        }
        auto* hero = new GO_Character(type, 0, true);
        hero->PlaceAt(gLevel->mStartPoints[0], 0.0f);
        hero->CreateTrailTextures(0);
        hero->mPlayerIndex = 0;
        gCharacters[0] = hero;
    }
    gLevel->mAvailableCharacters[type] = 1;
}

void Player::RenderCharacterSelect()
{
    if (gShaderPipe == nullptr)
    {
        return;
    }
    const float t = mSelectTimer;
    const float width = gShaderPipe->ViewportWidth();
    Texture* backdrop = gUIState != nullptr && gUIState->mSelectBackdrop != nullptr ? gUIState->mSelectBackdrop
                                                                           : gShaderPipe->mWhiteTexture;
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, width, gShaderPipe->ViewportHeight(), backdrop,
                                VectorSet(0.517647f, 0.630588f, 0.338824f, Clamp(1.5f * t, 0.0f, 0.8f)), 0.0f, 0.0f,
                                1.0f, 1.0f, kPixelScreen, kVertexScreen, 0.0f);
    // The portraits fade in between 0.3 and 0.8 seconds.
    const float p = Clamp((t - 0.3f) * 2.0f, 0.0f, 1.0f);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Each portrait lags the one before by 0.1 and ends dimmer: 0.7, 0.63, 0.56 and 0.49
        // before the cursor and taken factors.
        float alpha = (p - 0.1f * static_cast<float>(i)) * 0.7f;
        alpha *= i == mSelectCursor ? 1.7f : 1.0f;
        alpha *= mSelectTaken[i] != 0 ? 0.5f : 1.0f;
        const Vector4 colour = VectorSet(1.0f, 1.0f, 1.0f, alpha);
        const float x = 370.0f + 135.0f * static_cast<float>(i);
        for (Texture* texture : {mHudTextures[kHudCharacterBackground], mHudTextures[HudPortraitFor(i)]})
        {
            gShaderPipe->DrawScreenRect(x, 60.0f, 135.0f, 135.0f, texture, colour, 0.0f, 0.0f, 1.0f, 1.0f,
                                        kPixelScreen, kVertexScreen, 0.0f);
        }
    }
    if (gTextManager == nullptr)
    {
        return;
    }
    const char16_t* prompt = mSelectCount == 0   ? (mSelectNeeded > 1 ? u"Choose  First  Character" : u"Choose  A  Character")
                             : mSelectCount == 1 ? u"Choose  Second  Character"
                                                 : u"Choose  Third  Character";
    const float shown = Clamp((t - 0.3f) * 1.5f, 0.0f, 1.0f);
    // The prompt starts to pulse by 5 percent once it is fully faded in, at about 0.97 seconds.
    const float scale = shown >= 1.0f ? 1.0f + 0.05f * std::sin(10.0f * t) : 1.0f;
    gTextManager->DrawText(0.5f * width, 230.0f, prompt, scale, 220, 100, 220, static_cast<int32_t>(shown * 255.0f),
                           0, 1, 1);
}
