/*
 * Owns the editor's pages and cameras and passes opening, closing and drawing on to the page that
 * is current. Pages have to be registered before OpenPage can find them; OpenPage then moves
 * mCurrentPage, which Render, RenderGizmos and the property panel work on. BuildPropertyPanel
 * turns the selected object's property records into buttons that hold raw pointers into that
 * object. mPanelObject and mPanelPage remember the pair, so that ForgetObject can have the rows
 * rebuilt when the object goes. Drawing also needs mActive, which Close clears.
 */
#include "editor/Editor.h"

#include "core/files/Log.h"
#include "editor/EditorButtons.h"
#include "editor/EditorPage_Background.h"
#include "editor/EditorPage_Static.h"
#include "editor/EditorTuningPages.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/TextManager.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <limits>
#include <memory>
#include <vector>

namespace
{
// Where the open page stands on the screen.
constexpr float kPageOffsetX = 150.0f;
constexpr float kPageOffsetY = 50.0f;
const char16_t* const kPanelSeparator = u"------------------------";

// Used for log lines: a unit from 128 up becomes one question mark, so a character stored as a
// surrogate pair gives two.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text)
    {
        narrow += c < 128 ? static_cast<char>(c) : '?';
    }
    return narrow;
}

void AddSeparator(EditorPage& page)
{
    auto* row = new EditorStaticText(&page, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    row->SetText(kPanelSeparator);
    page.AddElement(row);
}
} // namespace

// Does nothing while there is no editor or camera. z is left alone, so a drag moves the view
// across the level and not along z.
void MoveEditorCamera(const Vector4& point)
{
    if (gEditor != nullptr && gEditor->mCamera != nullptr)
    {
        gEditor->mCamera->mPosition.x = point.x;
        gEditor->mCamera->mPosition.y = point.y;
    }
}

Editor::Editor()
{
    mCamera = new Camera();
    mCamera->SetMode(0);
}

// Pages are deleted once per map entry, so a page must be registered under one name only.
Editor::~Editor()
{
    // The global is cleared while the page still lives, and only if it is this editor's page, so
    // an editor made for a while does not drop another one's. count comes before the [] lookup,
    // which would insert a null entry for an absent name.
    if (gEditorPageBackground != nullptr && mPages.count(u"Background Editor") != 0 &&
        mPages[u"Background Editor"] == static_cast<EditorPage*>(gEditorPageBackground))
    {
        gEditorPageBackground = nullptr;
    }
    for (auto& [name, page] : mPages)
    {
        delete page;
    }
    delete mCamera;
    delete mOffscreenCamera;
}

// Defined here because the cast needs the full page type, which the header only forward-declares.
EditorPage_Static* Editor::StaticPage() const
{
    return static_cast<EditorPage_Static*>(mStaticPage);
}

// The drawing page is made even when the editor is never opened: its
// constructor fills the texture tables every mesh draws with. The pages live
// as long as the editor, which lives for the whole run.
void Editor::RegisterEditorPages()
{
    mDebugText = true;
    RegisterPage(u"Main", new EditorPage_Main(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1));
    RegisterPage(u"System Editor", new EditorPage_System(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1));
    auto* drawing = new EditorPage_Static(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1);
    // Set before RegisterPage, which resets mStaticPage when it deletes a page that failed to
    // load. Assigned afterwards, the pointer would lead to freed memory. gEditorPageBackground
    // below follows the same order.
    mStaticPage = drawing;
    RegisterPage(u"Static Editor", drawing);
    auto* background = new EditorPage_Background(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1);
    gEditorPageBackground = background;
    RegisterPage(u"Background Editor", background);
    RegisterPage(u"Environment Editor", new EditorPage_Environment(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1));
    RegisterPage(u"Character Editor", new EditorPage_Character(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1));
}

// Takes ownership either way: the page goes into mPages or is deleted. A failed load leaves a page
// already registered under the name in place.
void Editor::RegisterPage(const std::u16string& name, EditorPage* page)
{
    if (page->LoadContent())
    {
        // A page registered again under its name replaces the one before.
        auto found = mPages.find(name);
        // The second test keeps a page that is registered again under its own name from being
        // deleted.
        if (found != mPages.end() && found->second != page)
        {
            EditorPage* replaced = found->second;
            // The pointers are dropped before the delete, so that Render and ForgetObject cannot
            // reach the freed page. No page is current then until another is opened.
            if (mCurrentPage == replaced)
            {
                mCurrentPage = nullptr;
            }
            if (mPanelPage == replaced)
            {
                mPanelPage = nullptr;
                mPanelObject = nullptr;
            }
            delete replaced;
        }
        mPages[name] = page;
        return;
    }
    LogString(1, "Editor page \"" + Narrow(name) + "\" could not load its content; it is left out\n");
    // Whatever else still points at the page lets go of it with it.
    if (page == static_cast<EditorPage*>(StaticPage()))
    {
        mStaticPage = nullptr;
    }
    if (gEditorPageBackground != nullptr && page == static_cast<EditorPage*>(gEditorPageBackground))
    {
        gEditorPageBackground = nullptr;
    }
    delete page;
}

// The camera every off-screen character render looks through; made once at
// boot and kept for the whole run.
void Editor::LoadOnce()
{
    if (mOffscreenCamera == nullptr)
    {
        mOffscreenCamera = new Camera();
    }
}

// The name is not read once the old page starts closing, because it may be the text of a button on
// that very page.
void Editor::OpenPage(const std::u16string& name)
{
    auto found = mPages.find(name);
    if (found == mPages.end())
    {
        // Said once per name: a held button asks every frame.
        if (mUnknownPagesLogged.insert(name).second)
        {
            LogString(2, "Editor page \"" + Narrow(name) + "\" is not registered; nothing opens\n");
        }
        return;
    }
    // The old page closes before the new one opens. On the first opening previous is null, and so
    // is the new page's back page.
    EditorPage* previous = mCurrentPage;
    if (previous != nullptr)
    {
        previous->Close();
    }
    mCurrentPage = found->second;
    mCurrentPage->Open();
    mCurrentPage->SetBackPage(previous);
}

// mPanelObject and mPanelPage stay set, so ForgetObject still has the rows rebuilt if the object
// goes while the editor is closed.
void Editor::Close()
{
    // Every way out of the editor gives the game its camera back.
    RestoreGameCamera();
    mActive = false;
    if (mCurrentPage != nullptr)
    {
        mCurrentPage->Close();
        mCurrentPage = nullptr;
    }
    mSelected = nullptr;
    for (Player* player : gPlayers)
    {
        if (player != nullptr)
        {
            player->mEnabled = 1;
        }
    }
    if (gLevel != nullptr)
    {
        // The clock starts over from mLevTime instead of going on from the time left when the
        // editor opened.
        gLevel->mTimeLeft = gLevel->mLevTime;
    }
}

void Editor::Render()
{
    // Set ahead of the test, so the font is back at 0 even when no page is drawn.
    gTextFont = 0;
    if (mActive && mCurrentPage != nullptr)
    {
        mCurrentPage->Render(kPageOffsetX, kPageOffsetY, 1.0f);
    }
}

void Editor::RenderGizmos()
{
    if (mActive && mCurrentPage != nullptr)
    {
        mCurrentPage->RenderGizmos();
    }
}

void Editor::RefreshPropertyPanel()
{
    // Tested before the first separator, so that no dashed rows appear without a selection.
    if (mSelected == nullptr || mCurrentPage == nullptr)
    {
        return;
    }
    AddSeparator(*mCurrentPage);
    BuildPropertyPanel();
    AddSeparator(*mCurrentPage);
}

void Editor::BuildPropertyPanel()
{
    // A null joint also starts the search, even with an object selected, so mSelected may change
    // here. It is tested again below in case nothing was found.
    if (mSelected == nullptr || mSelectedJoint == nullptr)
    {
        SelectNearestObject(nullptr, 1);
    }
    EditorPage* page = mCurrentPage;
    if (mSelected == nullptr || page == nullptr)
    {
        return;
    }
    std::vector<EditorProperty*> records;
    // Objects of other kinds give no rows, yet still become mPanelObject at the end.
    if (mSelected->mObjectKind == kObjectKindMesh)
    {
        mSelected->AppendEditorProperties(records);
    }
    // This and its negative stand for no bound. numeric_limits<float>::min() would not do as the
    // lower one, being the smallest positive normal value.
    constexpr float kLargest = std::numeric_limits<float>::max();
    auto addFloat = [page](const std::u16string& label, float* value, float step, float max, float min) {
        page->AddElement(new EditorButtonFloat(page, label, value, step, max, min, 0.0f, 0.0f, 0.0f, 0.0f, 0));
    };
    for (EditorProperty* record : records)
    {
        // The record is freed at the end of each pass while the button keeps its mValue, so that
        // pointer must lead into the object and not into the record.
        std::unique_ptr<EditorProperty> owned(record);
        const std::u16string& name = record->mName;
        switch (record->mType)
        {
        case 0:
            addFloat(name, static_cast<float*>(record->mValue), record->mStep, record->mMax, record->mMin);
            break;
        case 1:
            // The button takes step, max, min; the record keeps max at 0, min at 1 and step at 2.
            page->AddElement(new EditorButtonInt(page, name, static_cast<int32_t*>(record->mValue),
                                                 record->mIntSettings[2], record->mIntSettings[0],
                                                 record->mIntSettings[1], 0.0f, 0.0f, 0.0f, 0.0f, 0));
            break;
        case 2:
        {
            // mValue must point to three floats in a row, as each gets a button of its own.
            auto* values = static_cast<float*>(record->mValue);
            addFloat(name + u"X", values + 0, 1.0f, kLargest, -kLargest);
            addFloat(name + u"Y", values + 1, 1.0f, kLargest, -kLargest);
            addFloat(name + u"Z", values + 2, 1.0f, kLargest, -kLargest);
            break;
        }
        case 3:
        {
            // Here it must be four floats in a row. A step of 0.025 takes 40 increases from 0 to
            // 1, and the value may go on past 1.
            auto* values = static_cast<float*>(record->mValue);
            addFloat(name + u"R", values + 0, 0.025f, kLargest, -kLargest);
            addFloat(name + u"G", values + 1, 0.025f, kLargest, -kLargest);
            addFloat(name + u"B", values + 2, 0.025f, kLargest, -kLargest);
            addFloat(name + u"A", values + 3, 0.025f, kLargest, -kLargest);
            break;
        }
        case 4:
            page->AddElement(new EditorButtonBool(page, name, static_cast<bool*>(record->mValue), 0.0f, 0.0f, 0.0f,
                                                  0.0f, 0));
            break;
        default:
            LogString(1, "Editor property \"" + Narrow(name) + "\" has the unknown type " +
                             std::to_string(record->mType) + "; its row is left out\n");
            break;
        }
    }
    mPanelObject = mSelected;
    mPanelPage = page;
}

void Editor::DeleteMarkedCluster()
{
    if (gLevel == nullptr)
    {
        return;
    }
    for (GameObject* object : gLevel->mObjects)
    {
        if (object->mClusterMark == 1)
        {
            object->ReleaseReferences(1);
        }
    }
    // The old selection may belong to the cluster just released, so a new one is looked for.
    SelectNearestObject(nullptr, 1);
}

void Editor::ForgetObject(GameObject* object)
{
    EditorState::ForgetObject(object);
    if (object == nullptr || object != mPanelObject)
    {
        return;
    }
    // The property rows point into the object: the page that holds them
    // builds its rows anew.
    EditorPage* page = mPanelPage;
    // Cleared before Reload, because a rebuild that runs BuildPropertyPanel sets both again, and
    // clearing afterwards would lose the new pair.
    mPanelObject = nullptr;
    mPanelPage = nullptr;
    if (page != nullptr)
    {
        page->Reload();
    }
}

void Editor::ReloadCurrentPage()
{
    if (mCurrentPage != nullptr)
    {
        mCurrentPage->Reload();
    }
}

// False before the drawing page is registered and after its load has failed, since mStaticPage is
// null then.
bool Editor::EditingParticleBehaviours() const
{
    return mStaticPage != nullptr && mStaticPage->mCategory == kCategoryParticleBehaviours;
}
