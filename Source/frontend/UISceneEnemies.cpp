// The seven enemies of the menu scene standing in front of the pages: each
// drawn from the picture the scene rendered it into, upright on a shadow,
// with its picture turned upside down below its feet as a fading reflection
// on the glossy ground. The farthest go down first.

#include "frontend/UIScene.h"

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "frontend/BackdropDraw.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <cmath>
#include <utility>

namespace
{
constexpr int32_t kFirstEnemyEntry = 6;
constexpr int32_t kLastSortedEntry = 12;
constexpr int32_t kLastDrawnEntry = 13;
constexpr int32_t kNoEnemy = 13; // the scene's fourteenth character never stands here
constexpr int32_t kLevelList = 3;
constexpr int32_t kComicPage = 4;
constexpr int32_t kAnimWalk = 1;
constexpr float kNearest = 1.0f;
constexpr float kFarthest = 1000.0f;
constexpr float kPictureScale = 9000.0f; // pixels at one unit away
// How far below each enemy's picture its feet stand, as a share of the
// picture's height, by character type from the hotdog on.
constexpr float kFootShare[7] = {0.1f, 0.1f, 0.1f, 0.1f, 0.08f, 0.09f, 0.22f};

GO_Character* EnemyOf(int32_t type)
{
    if (gUI == nullptr || type < 0 || type >= UI::kMenuCharacterCount)
    {
        return nullptr;
    }
    return gUI->mMenuCharacters[type];
}

bool DefinitionLoaded(int32_t type)
{
    return type >= 0 && type < kCharacterDefCount && gCharacterDefs[type].mDefinitionLoaded != 0;
}

float FootShare(int32_t type)
{
    const int32_t row = type - kFirstEnemyEntry;
    return row >= 0 && row < 7 ? kFootShare[row] : 0.0f;
}
} // namespace

void UIScene::SortMenuEnemies()
{
    for (int32_t k = kFirstEnemyEntry; k < kLastSortedEntry; ++k)
    {
        const GO_Character* nearer = EnemyOf(mCharacterOrder[k]);
        const GO_Character* farther = EnemyOf(mCharacterOrder[k + 1]);
        if (nearer != nullptr && farther != nullptr && farther->mPosition.z > nearer->mPosition.z)
        {
            std::swap(mCharacterOrder[k], mCharacterOrder[k + 1]);
        }
    }
}

void UIScene::RenderMenuEnemies(int32_t)
{
    UI* ui = gUI;
    const UIPage* page = ui != nullptr ? ui->mCurrentPage : nullptr;
    if (page == nullptr || page->mType < 0 || page->mType == kComicPage)
    {
        return;
    }
    const bool transition = ui->mPreviousPage != nullptr;
    if (page->mType == kLevelList && !(transition && ui->mForward == 1))
    {
        return;
    }
    const float t = ui->mTransitionProgress;
    const float visibility = transition ? (1.0f - t) * (1.0f - t) : 1.0f;
    SortMenuEnemies();
    const Camera* camera = ui->mCamera;
    if (camera == nullptr || !backdrop::CanDraw())
    {
        return;
    }
    for (int32_t k = kFirstEnemyEntry; k <= kLastDrawnEntry; ++k)
    {
        const int32_t type = mCharacterOrder[k];
        GO_Character* c = EnemyOf(type);
        if (type == kNoEnemy || c == nullptr || !DefinitionLoaded(type) ||
            camera->mPosition.z + kNearest > c->mPosition.z)
        {
            continue;
        }
        // Without its picture (the menu set released for a launch) the
        // enemy has nothing to show: stage 0 would hold another picture.
        Texture* picture = c->mTrailTextures[0];
        if (picture == nullptr || !picture->IsValid())
        {
            continue;
        }
        BindTexture(0, picture);
        const float d = Clamp(c->mPosition.z - camera->mPosition.z, kNearest, kFarthest);
        const float s = kPictureScale / d;
        const Vector4 at = camera->WorldToScreen(VectorSet(c->mPosition.x, c->mPosition.y, c->mPosition.z, 1.0f));
        const float f = FootShare(type);
        // Farther enemies turn a little toward purple.
        const Vector4 colour = VectorSet(1.0f + 0.001f * d, 1.0f, 1.0f + 0.001f * d, visibility);

        // The reflection: the picture upside down from the feet down, its
        // fade set per corner; stage 0 still holds the picture. A menu
        // character's picture holds its head at v 0 (the buttons show it so),
        // so v 1 at the top turns it over.
        const float gloss = (mGroundGloss * 0.6f + 0.4f) * 0.4f;
        const float top = at.y - f * s;
        gGX.SetTexture(1, ui->mEmptyTexture, 0);
        const Vector4 reflection[4] = {
            VectorSet(at.x - s * 0.5f, top, at.z, gloss), VectorSet(at.x + s * 0.5f, top, at.z, gloss),
            VectorSet(at.x + s * 0.5f, top + s, at.z, -0.15f), VectorSet(at.x - s * 0.5f, top + s, at.z, -0.15f)};
        backdrop::Shape(reflection, colour, nullptr, 0.0f, 1.0f, 1.0f, 0.0f, kPixelColor);

        // The shadow breathes while the enemy walks.
        const float breath = c->GetCurrentAnim() == kAnimWalk ? 1.0f + 0.08f * std::sin(9.0f * ui->mClock) : 1.0f;
        if (mCharacterShadow != nullptr)
        {
            gShaderPipe->DrawScreenRect(at.x - 0.4f * s, at.y - 0.15f * s, 0.8f * s * breath, 0.32f * s,
                                        mCharacterShadow, VectorSet(0.7f, 0.7f, 0.7f, 0.6f * visibility), 0.0f,
                                        0.0f, 1.0f, 1.0f, kPixelScreen, kVertexScreen, 0.0f);
        }

        // The figure upright: v 0, the head, at the top.
        BindTexture(0, picture);
        gShaderPipe->DrawScreenRect(at.x - s * 0.5f, at.y - (1.0f - f) * s, s, s, nullptr, colour, 0.0f, 0.0f, 1.0f,
                                    1.0f, kPixelScreen, kVertexScreen, 0.0f);
    }
}
