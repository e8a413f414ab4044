#pragma once

#include "core/base/DerivedView.h"
#include "core/math/Vector4.h"
#include "world/EditorState.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class Camera;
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

    // The editor's frame: the frame rate, the open and close toggle, the
    // level held still under an open page and the page's navigation. Runs
    // only where the editor may open: without a level, or in one of the
    // player's own levels.
    void Update(float dt);
    // Opens the editor on the drawing page (the main page without a level).
    void Open();
    // The object handling the drawing page runs first in its frame: grabbing,
    // dragging and turning the selection or its cluster, moving joints, the
    // open property menu and the grid cycle.
    void UpdateObjectEditing(float dt);
    // Drags the selection's marked cluster by the stick, or pulls it onto
    // the grid once the stick rests.
    void DragCluster(int32_t linkedPart, int32_t welded);
    // Drags one object by the velocity, or by controller 0's left stick
    // scaled by the camera's move speed when velocity is null; lets go the
    // loose joints linked to it (all of them with detachJoints, else the
    // anchored ones) so the drag can pull it free.
    void DragObject(GameObject* object, const Vector4* velocity, int32_t detachJoints);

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
    // The surface menu's copy of the dragged shape's top texture, top mix
    // and edge indices and its four colour offsets, for the next drawn shape
    // to take while the top index is 0 or more.
    struct SavedTopTextures
    {
        int32_t mTopIndex = -1;
        int32_t mMixIndex = -1;
        int32_t mEdgeIndex = -1;
        Vector4 mColorOffset = {};
    };
    SavedTopTextures mSavedTopTextures;

protected:
    void ReloadCurrentPage() override;

private:
    // The steps of Update.
    void CountFrame(float dt);
    void ToggleOpen();
    void CloseFromToggle();
    void FreezeLevel();
    void NavigatePage();
    // The game camera parked while the editor was open is the active one again.
    void RestoreGameCamera();
    Camera* ActiveCamera() const;
    // The steps of UpdateObjectEditing.
    void GrabSelection();
    void HandleSingleObject(bool grabHeld);
    void HandleCluster(int32_t linkedPart);
    void ChooseMenus(float dt, bool clusterRan, bool grabHeld);
    void MoveSelectedJoint(float dt);
    // The stick-driven drag of one object or the cluster: the drag itself,
    // or the pull of the chosen corner onto the grid once the stick rests.
    void SnapCornerToStick();
    bool PullCornerOntoGrid(Vector4* velocity);

    float mEditDt = 0.0f; // the frame time UpdateObjectEditing was given, for DragCluster
    bool EditingParticleBehaviours() const override;
};

// The editor as a whole: the same pointer as gEditorState.
inline DerivedView<Editor, EditorState, &gEditorState> gEditor;

// Moves the editor's free camera (x and y) to a world point: the right mouse
// button drags the view there.
void MoveEditorCamera(const Vector4& point);
