#pragma once

#include "core/base/DerivedView.h"
#include "core/math/Vector4.h"
#include "world/EditorState.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class EditorPage;
class EditorPage_Static;

// The in-game level editor: its pages, input and drawing. What the game
// reads of it is its EditorState.
class Editor : public EditorState
{
public:
    // Makes the editor's free camera; the pages come with RegisterEditorPages.
    Editor();
    // The game keeps its editor for the whole run; an editor made for a
    // while (a test's) frees its pages and cameras.
    ~Editor() override;

    // The three things the game's render and the pages ask of the editor.
    // Draws the open page over the level.
    virtual void Render();
    // The open page's gizmos, drawn after the level.
    virtual void RenderGizmos();
    // Appends the selection's property rows to the current page, between two
    // dashed rows.
    virtual void RefreshPropertyPanel();

    // Makes and registers the six pages, in their order.
    void RegisterEditorPages();
    // Registers the page under the name when its content loads; otherwise
    // the page is destroyed and a line is logged.
    void RegisterPage(const std::u16string& name, EditorPage* page);
    void LoadOnce();
    // Closes the current page and opens the named one, which goes back to the
    // page it was opened from. A name that is not registered opens nothing.
    void OpenPage(const std::u16string& name);
    // Closes the editor: no page, no selection, players and the level's clock
    // run again.
    void Close();
    // The property rows of the selection, appended to the current page.
    void BuildPropertyPanel();
    // Marks every object of the marked cluster for deletion and selects anew.
    void DeleteMarkedCluster();

    void Update(float dt);

    // The drawing page as a page; null before the pages are registered.
    EditorPage_Static* StaticPage() const;

    void ForgetObject(GameObject* object) override;

    std::map<std::u16string, EditorPage*> mPages;
    EditorPage* mCurrentPage = nullptr;
    // The object the property rows point into and the page that holds them:
    // the rows go with the object.
    GameObject* mPanelObject = nullptr;
    EditorPage* mPanelPage = nullptr;
    std::set<std::u16string> mUnknownPagesLogged;

protected:
    void ReloadCurrentPage() override;
    bool EditingParticleBehaviours() const override;
};

// The editor as a whole: the same pointer as gEditorState.
inline DerivedView<Editor, EditorState, &gEditorState> gEditor;

// Moves the editor's free camera (x and y) to a world point: the right mouse
// button drags the view there.
void MoveEditorCamera(const Vector4& point);
