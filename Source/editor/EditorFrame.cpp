// The editor's frame: it counts the frame rate, opens and closes on the
// toggle, holds the level still while a page is open and drives the open
// page with the navigation inputs.

#include "editor/Editor.h"

#include "characters/GO_Character.h"
#include "core/input/InputManager.h"
#include "editor/EditorInput.h"
#include "core/tables/Globals.h"
#include "editor/EditorPage.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/GameObject.h"
#include "world/Level.h"
#include "world/UIState.h"

#include <ode/ode.h>

namespace
{
constexpr InputAction kActionToggle = 5;
constexpr InputAction kActionConfirm = 33;
constexpr InputAction kActionBack = 34;
// The page input codes.
constexpr int32_t kCodePress = 0;
constexpr int32_t kCodeBack = 1;
constexpr int32_t kCodePrevious = 2;
constexpr int32_t kCodeNext = 3;
constexpr int32_t kCodeIncrease = 6;
constexpr int32_t kCodeDecrease = 7;
constexpr float kMenuRepeatDelay = 0.3f;
// A character still moving under the frozen level is stepped this long.
constexpr float kFrozenCharacterStep = 0.01f;

struct RepeatedCode
{
    InputAction action;
    int32_t code;
};
// The D-pad: down next, up previous, left decrease, right increase.
constexpr RepeatedCode kRepeatedCodes[] = {
    {16, kCodeNext}, {15, kCodePrevious}, {17, kCodeDecrease}, {18, kCodeIncrease}};

// Story levels (id 0) and downloaded ones (negative ids) are never edited.
bool EditorAllowedHere()
{
    return gLevel == nullptr || gCurrentLevelId >= 1;
}

// The heroes of the player slots that take part in the level.
template <typename Visit>
void ForEachHeroInPlay(Visit visit)
{
    for (Player* player : gPlayers)
    {
        if (player != nullptr && player->mActive != 0 && player->mCharacter != nullptr)
        {
            visit(*player->mCharacter);
        }
    }
}
} // namespace

void Editor::Update(float dt)
{
    if (!EditorAllowedHere())
    {
        return;
    }
    CountFrame(dt);
    if (EditorActionPressed(kActionToggle))
    {
        ToggleOpen();
    }
    if (!mActive)
    {
        return;
    }
    if (mCamera != nullptr)
    {
        mCamera->Update(dt, 0, 0);
    }
    if (mCurrentPage != nullptr)
    {
        FreezeLevel();
        mCurrentPage->Update(dt);
    }
    NavigatePage();
    if (mMenuRepeatTimer > 0.0f)
    {
        mMenuRepeatTimer -= dt;
    }
}

void Editor::CountFrame(float dt)
{
    mOpenTime += dt;
    ++mFrameCount;
    mFpsClock += dt;
    // The frame that crosses the second still counts toward it.
    if (mFpsClock > 1.0f)
    {
        mFps = static_cast<float>(mFrameCount);
        mFrameCount = 0;
        mFpsClock -= 1.0f;
    }
}

void Editor::ToggleOpen()
{
    if (mActive)
    {
        CloseFromToggle();
    }
    else
    {
        if (gShaderPipe != nullptr && mCamera != nullptr)
        {
            mSavedCamera = gShaderPipe->GetCamera();
            gShaderPipe->SetCamera(mCamera);
            mCamera->ApplyViewport();
        }
        Open();
        // A hero must not come back holding on to outline points the editor
        // may move or remove meanwhile.
        ForEachHeroInPlay([](GO_Character& hero) {
            hero.mSurfacePoints[0] = nullptr;
            hero.mSurfacePoints[1] = nullptr;
            hero.mGroundSegment[0] = nullptr;
            hero.mGroundSegment[1] = nullptr;
        });
    }
    mOpenTime = 0.0f;
}

void Editor::CloseFromToggle()
{
    RestoreGameCamera();
    if (gLevel != nullptr)
    {
        mDragMode = 0;
        mDragged = nullptr;
        if (mSelected != nullptr)
        {
            mSelected->mBeingDragged = 0;
        }
        ReexpressJointModes(1);
    }
    Close();
    ForEachHeroInPlay([](GO_Character& hero) {
        hero.mSurfacePointsFound = 0;
        hero.mGroundSegmentHeld = 0;
    });
}

void Editor::RestoreGameCamera()
{
    if (mSavedCamera == nullptr)
    {
        return;
    }
    if (gShaderPipe != nullptr)
    {
        gShaderPipe->SetCamera(mSavedCamera);
        mSavedCamera->ApplyViewport();
    }
    mSavedCamera = nullptr;
}

void Editor::Open()
{
    mActive = true;
    mSelected = nullptr;
    AdoptJointModes();
    OpenPage(gCurrentLevelId != 0 ? u"Static Editor" : u"Main");
    // The players stop taking input and their heroes stop updating: the
    // editor moves them itself.
    for (Player* player : gPlayers)
    {
        if (player != nullptr)
        {
            player->mEnabled = 0;
        }
    }
}

// While a page is open nothing moves by itself: bodies stop, a character
// standing still sleeps and one still moving settles.
void Editor::FreezeLevel()
{
    if (gLevel != nullptr)
    {
        for (GameObject* object : gLevel->mObjects)
        {
            if (object->mBody == nullptr)
            {
                continue;
            }
            dBodySetAngularVel(object->mBody, 0, 0, 0);
            object->SetVelocity2D(0.0f, 0.0f);
            object->SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    for (GO_Character* character : gCharacters)
    {
        if (character == nullptr || character->mBody == nullptr)
        {
            continue;
        }
        const dReal* velocity = dBodyGetLinearVel(character->mBody);
        if (velocity[0] == 0 && velocity[1] == 0 && velocity[2] == 0)
        {
            dBodyDisable(character->mBody);
            continue;
        }
        dBodyEnable(character->mBody);
        character->SetVelocity2D(0.0f, 0.0f);
        character->SetForce(0.0f, 0.0f, 0);
        if (character->mPosition.x > 0.0f)
        {
            character->UpdateCharacter(kFrozenCharacterStep, 0);
        }
    }
}

void Editor::NavigatePage()
{
    auto send = [this](int32_t code) {
        if (mCurrentPage != nullptr)
        {
            mCurrentPage->HandleInput(code);
        }
    };
    if (EditorActionPressed(kActionConfirm))
    {
        send(kCodePress);
    }
    if (EditorActionPressed(kActionBack))
    {
        send(kCodeBack);
    }
    // The property menus take the D-pad for themselves.
    if (mObjectMenu > 0 || mJointMenu > 0)
    {
        return;
    }
    for (const RepeatedCode& entry : kRepeatedCodes)
    {
        if (EditorActionPressed(entry.action))
        {
            send(entry.code);
            mMenuRepeatTimer = kMenuRepeatDelay;
        }
        else if (EditorActionHeld(entry.action) && mMenuRepeatTimer <= 0.0f)
        {
            send(entry.code);
            mMenuRepeatTimer = 0.0f;
        }
    }
}
