// The menu buttons' animated icons: which picture parts each entry gets,
// and the per-frame drawing of a button's parts, icon characters and
// picture morphs into the icon target of its slot.

#include "frontend/UIScene.h"

#include "characters/GO_Character.h"
#include "core/files/Log.h"
#include "core/math/Random.h"
#include "core/math/Vector4.h"
#include "editor/Editor.h"
#include "frontend/ScenePass.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIMenuRecords.h"
#include "frontend/UIPage.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace scene_pass;

namespace
{
static_assert(UIScene::kIconRowCount == UIPageDef::kItemCount, "every position a page can hold has a slot");

constexpr int32_t kEvery = UIPageDef::kItemCount - 1; // "and above": up to the last position a page holds
constexpr int32_t kParts = 4;
constexpr int32_t kPixelButton = 53;
constexpr int32_t kPixelButtonOutline = 54;
constexpr int32_t kVertexScreenMask = 25;
constexpr uint32_t kBlendSrcAlpha = 5;
constexpr uint32_t kBlendInvSrcAlpha = 6;
constexpr uint32_t kBlendOpAdd = 1;
constexpr float kFillBrightening = 1.3f;
constexpr float kPartSize = 128.0f;
constexpr float kIconCentre = 128.0f;

// Hidden-part bits.
constexpr int32_t kHide0 = 1;
constexpr int32_t kHide1 = 2;
constexpr int32_t kHide2 = 4;

// One row of the icon table: the pages of (players, mode), the positions
// first..last on them, and what their buttons start with.
struct IconRow
{
    int32_t players;
    int32_t mode;
    int32_t first;
    int32_t last;
    int32_t kind;
    int32_t count; // parts drawn
    const char* parts[kParts];
    int32_t targets[2]; // sizes of the button's two morph targets; 0 none
    float offsets[kParts][2];
    float sizes[kParts];
    int32_t hidden;
    float spinY3;   // part 3's pendulum direction
    float spinZ1;   // part 1's sway amplitude
    int32_t heroes; // 1: the four icon characters
};

constexpr const char* kJoystickBase = "button_joystick_base.png";
constexpr const char* kJoystickTop = "button_joystick_top.png";
constexpr const char* kEntry = "button_leaderboard_entry.png";

// Offsets and sizes shared by several rows.
#define UNTOUCHABLES {"button_untouch1.png", "button_bonus1.png", "button_untouch2.png", "button_untouch3.png"}
#define LEADERBOARD {"button_leaderboard_list.png", kEntry, kEntry, kEntry}
#define OPTION_ARROWS 49, 2, {"button_uparrow.png", "button_uparrow.png"}, {0, 0}, {{0, 60}, {0, -60}}, {-0.3f, -0.3f}
#define TROPHY                                                                                                         \
    20, 2, {"button_bonus1.png", "button_trophy_white.png"}, {0, 0}, {{0, 12}, {0, 12}}, {0.0f, -0.3f}, 0, 0.0f, 1.0f

const IconRow kIconRows[] = {
    // The root page.
    {-1, -1, 0, 0, 1, 2, {kJoystickBase, kJoystickTop}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {-1, -1, 1, 1, 2, 4, {kJoystickBase, kJoystickBase, kJoystickTop, kJoystickTop}, {0, 0}, {}, {}, 0, 1.0f, 0.0f, 0},
    {-1, -1, 2, 2, 50, 1, {"button_share.png", "button_world.png", "button_bulb.png"}, {128, 0}, {}, {},
     kHide0 | kHide1 | kHide2, 0.0f, 0.0f, 0},
    {-1, -1, 3, 3, 3, 1, {"button_settings_spanner.png", "button_settings_screw.png", "button_settings_cog.png"},
     {128, 0}, {}, {}, kHide0 | kHide1 | kHide2, 0.0f, 0.0f, 0},
    {-1, -1, 4, 4, 19, 2, {"button_podium.png", "button_trophy.png"}, {0, 0}, {{0, 32}, {0, -3}}, {-0.2f, -0.3f}, 0,
     0.0f, 1.0f, 0},
    {-1, -1, 5, 5, 16, 1, {"button_dejavu1.png"}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    // "1 UP" and its "Bonus" page.
    {0, -1, 0, 0, 14, 4, UNTOUCHABLES, {128, 0}, {}, {}, kHide1, 0.0f, 0.0f, 0},
    {0, -1, 1, 1, 7, 3, {nullptr, "button_arrow.png"}, {256, 256}, {}, {}, 0, 0.0f, 0.0f, 1},
    {0, 4, 0, 0, 14, 4, UNTOUCHABLES, {128, 0}, {}, {}, kHide1, 0.0f, 0.0f, 0},
    {0, 4, 1, 1, 15, 4, {"button_choosy1.png", "button_choosy1.png", "button_choosy1.png", "button_choosy2.png"},
     {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {0, 4, 2, 2, 16, 1, {"button_dejavu1.png"}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {0, 4, 3, 3, 17, 4, {"button_hourglass_fill1.png", "button_hourglass_fill2.png", "button_hourglass.png"},
     {128, 256}, {}, {}, kHide0 | kHide1, 0.0f, 0.0f, 1},
    {0, 4, 4, 4, 18, 2, {"button_qmark1.png", "button_qmark2.png"}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    // "2 UP" and ".VS".
    {1, -1, 0, 0, 47, 3, {nullptr, "button_arrow.png"}, {256, 256}, {}, {}, 0, 0.0f, 0.0f, 1},
    {1, -1, 1, 1, 34, 4, LEADERBOARD, {0, 0}, {{0, 17}, {0, -5}, {0, 21}, {0, 47}}, {}, 0, 0.0f, 0.0f, 0},
    {1, 1, 0, 0, 48, 2, {"button_bonus1.png", "button_glove.png"}, {0, 0}, {{35, -17}, {-31, 32}}, {-0.45f, -0.25f},
     0, 0.0f, 1.0f, 0},
    {1, 1, 1, kEvery, OPTION_ARROWS, 0, 0.0f, 0.0f, 0},
    // "Shared" with "Play" and "Create".
    {2, -1, 0, 0, 1, 2, {kJoystickBase, kJoystickTop}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {2, -1, 1, 1, 52, 2, {"button_bulb.png", "button_hammer.png"}, {0, 0}, {{35, -17}, {-31, 32}}, {-0.45f, -0.25f},
     0, 0.0f, 1.0f, 0},
    {2, 0, 0, 0, 53, 1, {"button_view.png"}, {0, 0}, {{0, 18}}, {0.1f}, 0, 0.0f, 0.0f, 0},
    {2, 0, 1, kEvery, OPTION_ARROWS, 0, 0.0f, 0.0f, 0},
    {2, 1, 0, 0, 54, 2, {"button_cog1.png", "button_cog2.png"}, {0, 0}, {{-25, 32}, {30, 0}}, {-0.1f, -0.1f}, 0, 0.0f,
     0.0f, 0},
    {2, 1, 1, kEvery, OPTION_ARROWS, 0, 0.0f, 0.0f, 0},
    // "Settings".
    {3, -1, 0, 0, 35, 1, {"button_control.png", "button_control2.png"}, {128, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {3, -1, 1, 1, 36, 2, {"button_sound_speaker.png", "button_sound_waves.png"}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {3, -1, 2, 2, 37, 1, {"button_music1.png", "button_music2.png"}, {128, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {3, -1, 3, 3, 38, 1, {"button_difficulty.png"}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {3, -1, 4, 4, 39, 2, {"button_info_circle.png", "button_info_i.png"}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    // "Information" and the seven pages it opens, which share its players
    // and mode and so its icons by position.
    {3, 4, 0, 0, 40, 1, {"button_story.png"}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {3, 4, 1, 1, 41, 1, {"button_goodie1.png", "button_goodie2.png"}, {128, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {3, 4, 2, 2, 42, 1, {"button_baddie1.png", "button_baddie2.png"}, {128, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {3, 4, 3, 3, 43, 1, {"button_pickup_heart.png", "button_pickup_magic.png", "button_pickup_shield.png"}, {128, 0},
     {}, {}, 0, 0.0f, 0.0f, 0},
    {3, 4, 4, 4, 44, 1, {"button_mat1.png", "button_mat2.png", "button_mat3.png"}, {128, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {3, 4, 5, 5, 45, 3, {"button_drip.png", "button_drip.png", "button_drip.png"}, {0, 0}, {}, {}, 0, 0.0f, 0.0f, 0},
    {3, 4, 6, 6, 46, 3, {"button_lever.png", "button_leverbase.png", "button_leverlight.png"}, {0, 0}, {}, {}, 0, 0.0f,
     0.0f, 0},
    // "ACHIEVEMENTS & LEADERBOARDS", "Achievements", "LEADERBOARDS" and its pages.
    {4, -1, 0, 0, TROPHY, 0},
    {4, -1, 1, 1, 21, 1, {"button_podium.png", "button_podium2.png"}, {128, 0}, {}, {}, kHide0 | kHide1, 0.0f, 0.0f,
     0},
    {4, 0, 0, kEvery, TROPHY, 0},
    {4, 1, 0, kEvery, 34, 4, LEADERBOARD, {0, 0}, {{0, 22}, {0, 0}, {0, 26}, {0, 52}}, {}, 0, 0.0f, 0.0f, 0},
};

#undef UNTOUCHABLES
#undef LEADERBOARD
#undef OPTION_ARROWS
#undef TROPHY

const IconRow* FindIconRow(int32_t players, int32_t mode, int32_t item)
{
    for (const IconRow& row : kIconRows)
    {
        if (row.players == players && row.mode == mode && item >= row.first && item <= row.last)
        {
            return &row;
        }
    }
    return nullptr;
}

bool DrawablePicture(const Texture* texture)
{
    return texture != nullptr && texture->IsValid() &&
           !(gResourceManager != nullptr && texture == gResourceManager->GetDefaultTexture());
}

// The 256 x 256 target the parts are put together in: a scratch target of
// the screen targets that no other pass of the menus draws into.
Texture* IconScratchTarget()
{
    return gPredicatedTiling != nullptr ? gPredicatedTiling->mSmallTargets[1] : nullptr;
}

int32_t Whole(float v)
{
    return static_cast<int32_t>(v);
}

int32_t Wrap(int32_t v, int32_t n)
{
    return n > 0 ? ((v % n) + n) % n : 0;
}
} // namespace

void UIScene::BuildButtonIcon(UIButton* button, int32_t players, int32_t mode, int32_t item)
{
    const IconRow* row = button != nullptr ? FindIconRow(players, mode, item) : nullptr;
    if (row == nullptr)
    {
        return;
    }
    UIButton& b = *button;
    b.mIconKind = row->kind;
    b.mIconPartCount = row->count;
    for (int32_t i = 0; i < kParts; ++i)
    {
        b.mPartOffset[i].x = row->offsets[i][0];
        b.mPartOffset[i].y = row->offsets[i][1];
        b.mPartScale[i].z = row->sizes[i];
        b.mPartHidden[i].x = (row->hidden & (1 << i)) != 0 ? 1.0f : 0.0f;
        if (row->parts[i] != nullptr && gResourceManager != nullptr)
        {
            b.mIconParts[i] = gResourceManager->LoadTexture(row->parts[i], false, 1);
            NoteMissingIconPart(b.mIconParts[i], row->parts[i]);
        }
    }
    b.mPartSpin[3].y = row->spinY3;
    b.mPartSpin[1].z = row->spinZ1;
    if (HasRenderer())
    {
        Texture** targets[2] = {&b.mIconTarget, &b.mIconTarget2};
        for (int32_t t = 0; t < 2; ++t)
        {
            const uint32_t size = static_cast<uint32_t>(row->targets[t]);
            if (size > 0 && *targets[t] == nullptr)
            {
                *targets[t] = gGX.CreateTexture(size, size, 1, 0, kFormatRGBA8, 0);
                mIconButtonTargets.push_back(*targets[t]);
            }
        }
    }
    if (row->heroes != 0)
    {
        // Heroes 0..3 without a body, standing at the origin; a button built
        // again keeps the ones it has. They are the menu's figures, not a
        // level's: what their set-up draws comes from their own sequence.
        RandomSequenceScope ownSequence(mIconRandomState);
        for (int32_t type = 0; type < UIButton::kIconCharacterCount; ++type)
        {
            if (b.mIconCharacters[type] == nullptr)
            {
                b.mIconCharacters[type] = new GO_Character(type, type, false);
                mIconButtonHeroes.push_back(b.mIconCharacters[type]);
                b.mIconCharacters[type]->PlaceAt(VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
            }
        }
    }
}

void UIScene::FreeIconHeroes()
{
    for (GO_Character*& hero : mIconButtonHeroes)
    {
        // An icon hero's picture is the front end's to free, as a menu
        // hero's is.
        hero->FreeTrailTextures();
        hero->mTrailCount = 0;
        delete hero;
        hero = nullptr;
    }
    mIconButtonHeroes.clear();
}

void UIScene::NoteMissingIconPart(const Texture* part, const char* name)
{
    // The cache hands out its default picture for a file it cannot read.
    if (part == nullptr || gResourceManager == nullptr || part != gResourceManager->GetDefaultTexture())
    {
        return;
    }
    for (const std::string& logged : mIconPartsMissing)
    {
        if (logged == name)
        {
            return;
        }
    }
    mIconPartsMissing.emplace_back(name);
    LogString(1, std::string("Menu icons: no picture \"") + name + "\"; the part is left out");
}

int32_t UIScene::IconSlot(const UIButton* button, int32_t extraTarget) const
{
    if (extraTarget >= 0)
    {
        return extraTarget < kIconExtraCount ? 2 * kIconRowCount + extraTarget : -1;
    }
    if (button == nullptr || button->mItemIndex < 0 || button->mItemIndex >= kIconRowCount)
    {
        return -1;
    }
    const UI* ui = gUI;
    const bool leaving =
        ui != nullptr && button->mOwner == ui->mPreviousPage && button->mOwner != ui->mCurrentPage;
    return button->mItemIndex + (leaving ? kIconRowCount : 0);
}

Texture* UIScene::IconSlotTarget(int32_t slot) const
{
    if (slot < 0 || slot >= kIconSlotCount)
    {
        return nullptr;
    }
    if (slot < 2 * kIconRowCount)
    {
        return mIconTargets[slot / kIconRowCount][slot % kIconRowCount];
    }
    return mIconTargetsExtra[slot - 2 * kIconRowCount];
}

void UIScene::RenderButtonIcon(UIButton* button, int32_t extraTarget)
{
    if (button == nullptr || button->mIconPartCount == 0)
    {
        return;
    }
    const int32_t slot = IconSlot(button, extraTarget);
    Texture* target = IconSlotTarget(slot);
    Camera* offscreen = OffscreenCamera();
    Texture* scratch = IconScratchTarget();
    if (mTexturesLoaded == 0 || target == nullptr || !target->IsValid() || offscreen == nullptr ||
        gShaderPipe == nullptr || scratch == nullptr || !scratch->IsValid())
    {
        return;
    }
    // An icon whose slot still holds what it would draw is left as it is
    // (see IconSignature for what counts).
    const uint64_t signature = IconSignature(*button, target);
    if (signature != 0 && signature == mIconSlotDrawn[slot])
    {
        return;
    }
    mIconSlotDrawn[slot] = signature;
    if (mIconsEnabled != 0)
    {
        RenderIconCharacters(button);
    }
    if (button->mIconFrames != 0.0f)
    {
        RenderIconMorph(button);
    }

    gGX.SetRenderTarget(0, scratch);
    Camera* saved = gShaderPipe->GetCamera();
    gGX.SetPixelShaderConstant(kRegAmbient, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
    offscreen->SetViewport(0, 0, kTargetSize, kTargetSize);
    offscreen->ApplyViewport();
    gShaderPipe->SetCamera(offscreen);
    gGX.SetRenderState(kRenderStateSourceBlend, kBlendSrcAlpha);
    gGX.SetRenderState(kRenderStateDestBlend, kBlendInvSrcAlpha);
    gGX.SetRenderState(kRenderStateBlendOp, kBlendOpAdd);
    gGX.SetPixelShaderConstant(kRegRenderInfo, VectorSet(button->mHighlight, 0.0f, 0.0f, 0.0f));
    if (button->mIconParts[0] != nullptr || button->mIconTarget != nullptr || button->mIconTarget2 != nullptr)
    {
        DrawIconParts(*button, kPixelButtonOutline, 1.0f);
        DrawIconParts(*button, kPixelButton, kFillBrightening);
        GXRect rect;
        rect.right = kTargetSize;
        rect.bottom = kTargetSize;
        gGX.Resolve(0, &rect, target, nullptr);
        ClearColourToTransparent();
        ++mIconsComposed;
    }
    gGX.SetRenderState(kRenderStateBlendOp, kBlendOpAdd);
    gShaderPipe->SetCamera(saved);
    gGX.SetRenderTarget(0, MainScreenTarget());
}

Texture* UIScene::IconPartPicture(const UIButton& button, int32_t part) const
{
    if (button.mIconFrames != 0.0f)
    {
        if (part == 0)
        {
            return button.mIconTarget;
        }
        if (part == 2 && button.mPartCharacter[2].y > 0.0f)
        {
            return button.mIconTarget2;
        }
        if (part == 3 && button.mPartCharacter[3].z > 0.0f)
        {
            return button.mIconTarget2;
        }
    }
    return button.mPartHidden[part].x != 0.0f ? nullptr : button.mIconParts[part];
}

void UIScene::DrawIconParts(const UIButton& button, int32_t pixelShader, float brightening) const
{
    const float h = button.mHighlight;
    const int32_t count = std::min(button.mIconPartCount, UIButton::kIconPartCount);
    for (int32_t i = 0; i < count; ++i)
    {
        Texture* picture = IconPartPicture(button, i);
        if (!DrawablePicture(picture))
        {
            continue;
        }
        const Vector4 colour = button.mNormalColor * (1.0f - h) + button.mHighlightColor * h;
        const Vector4 tint = VectorSet(colour.x * brightening, colour.y * brightening, colour.z * brightening,
                                       1.0f + button.mPartOffset[i].z);
        float s = 1.0f + button.mPartScale[i].z;
        if (picture->mWidth == kTargetSize)
        {
            s *= 2.0f;
        }
        const float side = kPartSize * s;
        const float cx = kIconCentre + button.mPartOffset[i].x + button.mPartMotion[i].x;
        const float cy = kIconCentre + button.mPartOffset[i].y + button.mPartMotion[i].y;
        gGX.SetPixelShaderConstant(kRegTexInfo, VectorSet(static_cast<float>(picture->mWidth),
                                                          static_cast<float>(picture->mHeight), 1.0f, 0.0f));
        gShaderPipe->DrawScreenRectRotated(cx - side * 0.5f, cy - side * 0.5f, side, side,
                                           VectorSet(0.0f, 0.0f, button.mPartSpin[i].x, 0.0f),
                                           VectorSet(cx, cy, 0.0f, 0.0f), picture, tint, 0.0f, 0.0f, 1.0f, 1.0f,
                                           pixelShader, kVertexScreenMask);
    }
}

void UIScene::RenderIconCharacters(UIButton* button)
{
    if (button == nullptr || gUI == nullptr)
    {
        return;
    }
    // Posing and drawing the figures draws on their own sequence, never on
    // the one a level launched after the menu plays out.
    RandomSequenceScope ownSequence(mIconRandomState);
    for (int32_t k = 0; k < UIButton::kIconPartCount; ++k)
    {
        const Vector4& character = button->mPartCharacter[k];
        const float weight = character.x;
        if (!(weight > 0.0f))
        {
            continue;
        }
        const int32_t c = character.z > 0.0f ? Whole(character.z + weight - 1.0f)
                                              : Whole(button->mIconPhase + weight) - 1;
        const int32_t index = Wrap(c, UIButton::kIconCharacterCount);
        GO_Character* hero = button->mIconCharacters[index];
        if (hero == nullptr)
        {
            continue;
        }
        const float facing = button->mPartSpin[k].y;
        hero->PlayAnimation(Whole(character.w), 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
        hero->SetFacing(facing, true);
        hero->UpdateCharacter(0.016f, 1);
        gUI->RenderMenuCharacter(index, facing, button->mPartScale[k].x, mIconMorphTargets[index], button, 0);
    }
}

void UIScene::RenderIconMorph(UIButton* button)
{
    if (button == nullptr || button->mIconTarget == nullptr)
    {
        return;
    }
    const int32_t restart = button->mIconRestart;
    button->mIconRestart = 0;
    const int32_t n = Whole(button->mIconFrames);
    Texture* screen = MainScreenTarget();
    if (n <= 0 || screen == nullptr)
    {
        return;
    }
    // The morph passes draw at the top left of the window-sized target.
    gGX.SetRenderTarget(0, screen);
    const int32_t i = Wrap(Whole(button->mIconPhase), n);
    const int32_t j = (i + 1) % n;
    const float t = button->mIconMorph;
    if (n == UIButton::kIconCharacterCount)
    {
        const UIPage* page = button->mOwner;
        if (page != nullptr && page->mType == 2 && page->mMode == 0)
        {
            // The mode pages of the first mode show the current hero alone.
            BlendPass(button->mIconTarget, mIconMorphTargets[i], mIconMorphTargets[i], t, 1, kPixelMorphUI);
        }
        else
        {
            MorphTwice(button->mIconTarget, mIconMorphTargets[i], mIconMorphTargets[j], t, restart);
            if (button->mPartCharacter[2].y > 0.0f)
            {
                MorphTwice(button->mIconTarget2, mIconMorphTargets[(i + 2) % 4], mIconMorphTargets[(j + 2) % 4], t,
                           restart);
            }
        }
    }
    else
    {
        // A cycle longer than the parts, or a part whose picture is missing,
        // leaves the target as it was.
        Texture* from = i < UIButton::kIconPartCount ? button->mIconParts[i] : nullptr;
        Texture* to = j < UIButton::kIconPartCount ? button->mIconParts[j] : nullptr;
        if (DrawablePicture(from) && DrawablePicture(to))
        {
            BlendPass(button->mIconTarget, from, to, t, restart, kPixelMorphUI);
        }
        const float a = button->mPartCharacter[3].z;
        if (a > 0.0f)
        {
            const int32_t from = Wrap(Whole(a), UIButton::kIconCharacterCount);
            const int32_t to = Wrap(Whole(a) + 1, UIButton::kIconCharacterCount);
            MorphTwice(button->mIconTarget2, mIconMorphTargets[from], mIconMorphTargets[to], 0.0f, restart);
        }
    }
    // What the morphs left at the top left is cleared for the passes after them.
    ClearTopLeft(kTargetSize, kTargetSize);
}

void UIScene::ForgetDrawnIcons()
{
    std::fill(std::begin(mIconSlotDrawn), std::end(mIconSlotDrawn), 0u);
}

namespace
{
// FNV-1a over the bytes of a value.
template <typename T>
void Mix(uint64_t& hash, const T& value)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i)
    {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
}
} // namespace

uint64_t UIScene::IconSignature(const UIButton& button, const Texture* target) const
{
    // An icon is drawn every frame its page is shown, unless drawing it
    // again would give the picture its slot already holds: then the slot
    // keeps it and the frame saves the passes. So the signature holds all
    // that shapes the picture (which button fills the slot, its targets,
    // its part pictures, where, how large, turned how far, faded how much
    // and hidden or not, its figures' weights, facings and framings, its
    // colours and highlight, and where its cycle and morph stand), and 0
    // (never the same) when the picture moves on by itself:
    // - an icon with figures: each render poses them a step further, so
    //   their picture changes every frame though the button stands still;
    // - a cycle that runs (the highlight keeps it going, or a morph is
    //   under way) or whose first morph is still to come.
    for (const Vector4& character : button.mPartCharacter)
    {
        if (character.x > 0.0f)
        {
            return 0;
        }
    }
    const bool cycling = button.mIconFrames != 0.0f &&
                         (button.mHighlight > 0.5f || button.mIconMorph != 0.0f || button.mIconRestart != 0);
    if (cycling)
    {
        return 0;
    }
    uint64_t hash = 14695981039346656037ull;
    Mix(hash, &button);
    Mix(hash, target->mName);
    const Texture* own[2] = {button.mIconTarget, button.mIconTarget2};
    for (const Texture* t : own)
    {
        Mix(hash, t != nullptr ? t->mName : 0u);
    }
    const int32_t count = std::min(button.mIconPartCount, UIButton::kIconPartCount);
    for (int32_t i = 0; i < count; ++i)
    {
        const Texture* part = button.mIconParts[i];
        Mix(hash, part != nullptr ? part->mName : 0u);
        Mix(hash, button.mPartOffset[i]);
        Mix(hash, button.mPartMotion[i]);
        Mix(hash, button.mPartSpin[i].x);
        Mix(hash, button.mPartSpin[i].y);
        Mix(hash, button.mPartScale[i].x);
        Mix(hash, button.mPartScale[i].z);
        Mix(hash, button.mPartHidden[i].x);
        Mix(hash, button.mPartCharacter[i]);
    }
    Mix(hash, button.mHighlight);
    Mix(hash, button.mNormalColor);
    Mix(hash, button.mHighlightColor);
    Mix(hash, button.mIconPhase);
    Mix(hash, button.mIconFrames);
    Mix(hash, button.mIconMorph);
    return hash == 0 ? 1 : hash;
}

void UIScene::MorphTwice(Texture* target, Texture* a, Texture* b, float t, int32_t select)
{
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        BlendPass(target, a, b, t, select, kPixelMorphUI);
    }
}
