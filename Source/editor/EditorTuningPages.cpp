/*
 * Builds the rows of the editor's tuning pages and handles the buttons that belong to them. Each
 * LoadContent sets the background, adds a title and then adds rows holding pointers into the
 * editor, level, light set or character definition, so a value changed in a row is changed in the
 * running game. Level buttons only raise a request on the current level, while the character
 * button saves at once through the page that owns it. The character page has to choose its
 * character before its rows are built, because the rows point into that character's definition.
 */
#include "editor/EditorTuningPages.h"

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/draw/DebugOutput.h"
#include "editor/Editor.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "world/Level.h"
#include "world/UIState.h"

#include <cstdio>
#include <iterator>
#include <string>

// The row has no size or place of its own: zeros go in for the geometry, and a positioned value of
// 0. The page is both the parent and the owner of the new row.
void AddTitleRow(EditorPage& page, const std::u16string& title)
{
    auto* row = new EditorStaticText(&page, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    row->SetText(title);
    page.AddElement(row);
}

// Max is handed over before min, the same order as in FloatRow; swapping them would turn the
// bounds round.
void AddFloatRow(EditorPage& page, const FloatRow& row)
{
    page.AddElement(new EditorButtonFloat(&page, row.label, row.value, row.step, row.max, row.min, 0, 0, 0, 0, 0));
}

namespace
{
// Row must have the constructor shape of the buttons here: parent, label, four floats and the
// positioned value. The page takes over the new object.
template <typename Row>
void AddButtonRow(EditorPage& page, const char16_t* label)
{
    page.AddElement(new Row(&page, label, 0.0f, 0.0f, 0.0f, 0.0f, 0));
}

// The level request a button sets, on the level of the moment of the press.
bool SetLevelRequest(int32_t code, int32_t Level::*request)
{
    // Other codes return false, so they stay unused by this button; a press returns true even when
    // there is no level to take the request.
    if (code != kEditorPress)
    {
        return false;
    }
    if (gLevel != nullptr)
    {
        // The member pointer picks which request is raised, so save, copy and paste share this one
        // path. Nothing is carried out here; the flag is merely set to 1.
        gLevel->*request = 1;
    }
    return true;
}

// The line is four times the direction vector, so its length shows the vector's length too: a
// direction of length 1 draws 4 units, one of length 0.5 draws 2.
void DrawLightGizmo(const Vector4& origin, const Vector4& direction, const Vector4& colour)
{
    gDebugOutput->DrawMarker(origin, 2.0f, colour);
    gDebugOutput->DrawLine(origin, origin + direction * 4.0f, colour);
}
} // namespace

void EditorPage_Main::Activate()
{
    // The base page is activated first, and then the selection is cleared if there is an editor to
    // hold one.
    EditorPage::Activate();
    if (gEditor != nullptr)
    {
        gEditor->mSelected = nullptr;
    }
}

bool EditorPage_Main::LoadContent()
{
    SetTexture("EditorBackground.png");
    AddTitleRow(*this, u"Editor -- Main");
    // A link row receives nothing but its label, so the text is all that tells one link from
    // another. The rows appear in the order of this list.
    for (const char16_t* link : {u"Static Editor", u"Background Editor", u"System Editor", u"Environment Editor",
                                 u"Character Editor", u"Particle Editor", u"Spawn Point Editor", u"Water Editor",
                                 u"Pickup Editor", u"Rope Editor", u"Light Editor"})
    {
        AddButtonRow<EditorButtonNext>(*this, link);
    }
    AddTitleRow(*this, u"----------------------");
    // Without a level the page ends after the links, so the level buttons are not offered at all.
    if (gLevel != nullptr)
    {
        // 64 characters are enough for two full 32-bit numbers: the fixed text takes 19, each
        // number at most 11, and the terminator 1, which makes 42. Without a UI state both numbers
        // show as -1.
        char line[64];
        std::snprintf(line, sizeof line, "-= world %d level %d =-", gUIState != nullptr ? gUIState->mWorldId : -1,
                      gUIState != nullptr ? gUIState->mLevel : -1);
        AddTitleRow(*this, WidenString(line));
        AddButtonRow<EditorButtonPasteLevel>(*this, u"Paste Level");
        AddButtonRow<EditorButtonCopyLevel>(*this, u"Copy Level");
        AddButtonRow<EditorButtonSaveLevel>(*this, u"Save Level");
    }
    return true;
}

bool EditorPage_System::LoadContent()
{
    SetTexture("EditorBackground.png");
    AddTitleRow(*this, u"Editor -- System");
    // The rows below take addresses inside the editor, so without one the page keeps just its
    // title and still counts as loaded.
    if (gEditor == nullptr)
    {
        return true;
    }
    struct Switch
    {
        const char16_t* label;
        bool* value;
    };
    // The first entry names Switch so that the element type of the list can be deduced; the bare
    // braces after it rely on that.
    for (const Switch& s : {Switch{u"Gravity On", &gEditor->mGravityOn}, {u"Debug Text", &gEditor->mDebugText},
                            {u"Z Plane Lock", &gEditor->mZPlaneLock}, {u"Grid Active", &gEditor->mGridActive}})
    {
        AddElement(new EditorButtonBool(this, s.label, s.value, 0.0f, 0.0f, 0.0f, 0.0f, 0));
    }
    return true;
}

bool EditorPage_Environment::LoadContent()
{
    SetTexture("EditorBackground.png");
    AddTitleRow(*this, u"Editor -- Environment");
    // Both pointers are needed before the table is built, because it takes addresses inside the
    // level and inside its light set.
    if (gLevel == nullptr || gLevel->mLightManager == nullptr)
    {
        return true;
    }
    LightManager& lights = *gLevel->mLightManager;
    // In the table the step comes first, then max, then min: Level X moves by 1 and stays between
    // 64 and 256. Rows with these two constants have no practical limit.
    constexpr float kMax = kUnboundedMax;
    constexpr float kMin = kUnboundedMin;
    constexpr const char16_t* kDashes = u"----------------";
    // A null value marks a dashed text row.
    const FloatRow rows[] = {
        {u"Level Time", &gLevel->mLevTime, 1.0f, kMax, kMin},
        {u"Level X", &gLevel->mLevX, 1.0f, 256.0f, 64.0f},
        {u"Level Y", &gLevel->mLevY, 1.0f, 128.0f, 64.0f},
        {u"L1 x", &lights.mMainLightDir.x, 0.025f, kMax, kMin},
        {u"L1 y", &lights.mMainLightDir.y, 0.025f, kMax, kMin},
        {u"L1 z", &lights.mMainLightDir.z, 0.025f, kMax, kMin},
        {u"L1 r", &lights.mMainLightColor.x, 0.025f, kMax, kMin},
        {u"L1 g", &lights.mMainLightColor.y, 0.025f, kMax, kMin},
        {u"L1 b", &lights.mMainLightColor.z, 0.025f, kMax, kMin},
        {kDashes, nullptr, 0.0f, 0.0f, 0.0f},
        {u"L2 x", &lights.mMainLightDir2.x, 0.025f, kMax, kMin},
        {u"L2 y", &lights.mMainLightDir2.y, 0.025f, kMax, kMin},
        {u"L2 z", &lights.mMainLightDir2.z, 0.025f, kMax, kMin},
        {u"L2 r", &lights.mMainLightColor2.x, 0.025f, kMax, kMin},
        {u"L2 g", &lights.mMainLightColor2.y, 0.025f, kMax, kMin},
        {u"L2 b", &lights.mMainLightColor2.z, 0.025f, kMax, kMin},
        {kDashes, nullptr, 0.0f, 0.0f, 0.0f},
        {u"Vert High Pos", &lights.mVerticalLighting.z, 1.0f, kMax, kMin},
        {u"Vert Low Val", &lights.mVerticalLighting.y, 0.02f, kMax, kMin},
        {u"Vert High Val", &lights.mVerticalLighting.w, 0.02f, kMax, kMin},
        {kDashes, nullptr, 0.0f, 0.0f, 0.0f},
        {u"Amb r", &lights.mAmbientColor.x, 0.025f, kMax, kMin},
        {u"Amb g", &lights.mAmbientColor.y, 0.025f, kMax, kMin},
        {u"Amb b", &lights.mAmbientColor.z, 0.025f, kMax, kMin},
        {u"Fog a", &lights.mFogColor.w, 0.01f, kMax, kMin},
        {u"Fog r", &lights.mFogColor.x, 0.01f, kMax, kMin},
        {u"Fog g", &lights.mFogColor.y, 0.01f, kMax, kMin},
        {u"Fog b", &lights.mFogColor.z, 0.01f, kMax, kMin},
    };
    for (const FloatRow& row : rows)
    {
        // Dashed entries must not reach AddFloatRow, which would make a number row pointing at
        // null; they become text rows instead.
        if (row.value == nullptr)
        {
            AddTitleRow(*this, row.label);
        }
        else
        {
            AddFloatRow(*this, row);
        }
    }
    return true;
}

void EditorPage_Environment::RenderGizmos()
{
    // The gizmos need the lights, a camera to stand near and an output to draw on; if one of them
    // is missing, nothing is drawn.
    if (gLevel == nullptr || gLevel->mLightManager == nullptr || gShaderPipe == nullptr ||
        gShaderPipe->GetCamera() == nullptr || gDebugOutput == nullptr)
    {
        return;
    }
    const LightManager& lights = *gLevel->mLightManager;
    Vector4 origin = gShaderPipe->GetCamera()->mPosition;
    // Set off from the camera by 20 along z, so the markers follow the camera as it moves.
    origin.z += 20.0f;
    DrawLightGizmo(origin, lights.mMainLightDir, lights.mMainLightColor);
    // The second light is drawn 4 units lower in y, which keeps the two markers apart.
    origin.y -= 4.0f;
    DrawLightGizmo(origin, lights.mMainLightDir2, lights.mMainLightColor2);
}

void EditorPage_Environment::GoBack()
{
    // The selection is dropped before the base class leaves the page.
    if (gEditor != nullptr)
    {
        gEditor->mSelected = nullptr;
    }
    EditorPage::GoBack();
}

void EditorPage_Character::Open()
{
    // Starts from null so that a choice made at an earlier opening cannot carry over when nothing
    // is found this time.
    mCharacter = nullptr;
    if (gEditor != nullptr)
    {
        gEditor->SelectNearestObject(nullptr, 1);
        GameObject* selected = gEditor->mSelected;
        // The kind is checked first because static_cast does no check of its own; another kind of
        // object must not be treated as a character.
        if (selected != nullptr && selected->mObjectKind == kObjectKindCharacter)
        {
            mCharacter = static_cast<GO_Character*>(selected);
        }
    }
    // The first player may itself have no character; mCharacter then stays null and LoadContent
    // falls back to the first definition.
    if (mCharacter == nullptr && gPlayers[0] != nullptr)
    {
        mCharacter = gPlayers[0]->mCharacter;
    }
    // Comes after the choice, since the rows built for this opening depend on mCharacter.
    EditorPage::Open();
}

void EditorPage_Character::Close()
{
    // A closed page keeps no pointer to a character that may be gone before the next opening.
    mCharacter = nullptr;
    EditorPage::Close();
}

bool EditorPage_Character::LoadContent()
{
    SetTexture("EditorBackground.png");
    AddTitleRow(*this, u"Character Editor");
    // The rows edit a definition, not the character object, so a change reaches whatever else uses
    // the same definition. With no character, or one without a definition, the first table entry
    // is edited.
    CharacterDef& def = mCharacter != nullptr && mCharacter->mDef != nullptr ? *mCharacter->mDef : gCharacterDefs[0];
    constexpr float kMax = kUnboundedMax;
    constexpr float kMin = kUnboundedMin;
    // Some labels differ from the fields behind them: accel edits mSpeed, Stomp Speed edits
    // mRopeForce and Stomp X Slow edits mRopeMass.
    const FloatRow rows[] = {
        {u"mass", &def.mWeight, 0.01f, kMax, kMin},
        {u"max_speed", &def.mMaxSpeed, 0.1f, kMax, kMin},
        {u"accel", &def.mSpeed, 0.1f, kMax, kMin},
        {u"jump", &def.mJump, 0.2f, 5000.0f, 0.0f},
        {u"jump_air", &def.mJumpAir, 0.1f, 5000.0f, 0.0f},
        {u"strength", &def.mStrength, 0.01f, kMax, kMin},
        {u"defense", &def.mDefense, 0.1f, 10.0f, 0.0f},
        {u"turn", &def.mTurn, 0.7853982f, 500.0f, 0.0f},
        {u"Stomp Speed", &def.mRopeForce, 1.0f, 1500.0f, 0.0f},
        {u"Stomp X Slow", &def.mRopeMass, 0.01f, 500.0f, 0.0f},
    };
    for (const FloatRow& row : rows)
    {
        AddFloatRow(*this, row);
    }
    AddTitleRow(*this, u"----------------");
    AddFloatRow(*this, {u"AnimSpeedRun", &def.mRunAnimSpeed, 0.01f, 500.0f, 0.0f});
    AddButtonRow<EditorButtonSaveCharacter>(*this, u"Save Character");
    return true;
}

EditorButtonSaveLevel::EditorButtonSaveLevel(EditorPage* parent, const std::u16string& label, float x, float y,
                                             float width, float height, int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned)
{
    // The base constructor takes no label, so it is set here.
    SetText(label);
}

// A press during a running save puts the sequence back to its first step.
bool EditorButtonSaveLevel::HandleInput(int32_t code)
{
    return SetLevelRequest(code, &Level::mSaveRequest);
}

EditorButtonCopyLevel::EditorButtonCopyLevel(EditorPage* parent, const std::u16string& label, float x, float y,
                                             float width, float height, int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned)
{
    SetText(label);
}

bool EditorButtonCopyLevel::HandleInput(int32_t code)
{
    return SetLevelRequest(code, &Level::mCopyRequest);
}

EditorButtonPasteLevel::EditorButtonPasteLevel(EditorPage* parent, const std::u16string& label, float x, float y,
                                               float width, float height, int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned)
{
    SetText(label);
}

bool EditorButtonPasteLevel::HandleInput(int32_t code)
{
    return SetLevelRequest(code, &Level::mPasteRequest);
}

EditorButtonSaveCharacter::EditorButtonSaveCharacter(EditorPage* parent, const std::u16string& label, float x,
                                                     float y, float width, float height, int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned)
{
    SetText(label);
}

bool EditorButtonSaveCharacter::HandleInput(int32_t code)
{
    if (code != kEditorPress)
    {
        return false;
    }
    // The parent is known only as an EditorPage. On another kind of page the cast gives null, and
    // the press is used up without changing mSaveResult.
    auto* page = dynamic_cast<EditorPage_Character*>(mParent);
    if (page != nullptr && page->mCharacter != nullptr)
    {
        // Keeps the outcome for Render, which shows it until a later save replaces it.
        mSaveResult = page->mCharacter->SaveDefinition() ? 1 : 0;
    }
    return true;
}

void EditorButtonSaveCharacter::Render(float offsetX, float offsetY, float scale)
{
    // The base row is drawn first and the result is added beside it.
    EditorButtonBase::Render(offsetX, offsetY, scale);
    DrawSaveResult(*this, mSaveResult, offsetX, offsetY);
}

void DrawSaveResult(const UIElement& row, int32_t result, float offsetX, float offsetY)
{
    // The starting value -1 means no save has been tried, so the row stays without a result text.
    if (result < 0 || gTextManager == nullptr)
    {
        return;
    }
    const char16_t* text = result == 1 ? u"saved" : u"not saved";
    // The text sits 250 to the right of the row's own x: a row at 100 with no offset shows it at
    // 350. It is drawn at scale 1 whatever scale the row has.
    gTextManager->DrawText(row.mX + offsetX + 250.0f, row.mY + offsetY, text, 1.0f, 255, 255, 255, 255, 0, 0, 0);
}
