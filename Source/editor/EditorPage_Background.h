#pragma once

#include "backgrounds/BackgroundPageState.h"
#include "core/base/DerivedView.h"
#include "editor/EditorButtons.h"
#include "editor/EditorPage.h"

class World;

// The editor page that places and tunes the current world's scenery: a row
// per picture (a press drops a new object of it at the placement point), the
// world's fog colour and the selected object's animation, and a save row.
// Every frame the object under the screen centre is selected, and the
// controller moves, spins, tilts, stretches, scales, links, copies,
// duplicates and deletes objects. Without a current world the page shows
// only its title and save row and its frame does nothing to the scenery.
class EditorPage_Background : public EditorPage, public BackgroundPageState
{
public:
    explicit EditorPage_Background(EditorPage* parent = nullptr, float x = 0.0f, float y = 0.0f,
                                   float width = 400.0f, float height = 600.0f, int32_t positioned = 1);

    void Update(float dt) override;
    // The rows, then the centre cursor over the screen's middle.
    void Render(float offsetX, float offsetY, float scale) override;
    void Open() override;
    void Close() override;
    bool LoadContent() override;

    // Selects the object under the screen centre: the first opaque texel in
    // draw order, else the quad nearest to the camera; highlights it, its
    // descendants and its parent, and rebuilds the rows on a new selection.
    void Pick();
    // Hangs child below parent; an object linked to itself stands alone.
    void Link(BackgroundObject* child, BackgroundObject* parent);
    // The source's animation onto the target; nothing for one object.
    void CopyParameters(BackgroundObject* source, BackgroundObject* target);

private:
    // The steps of Update.
    void PlaceCursorOnPictureRow();
    void ResetAnimations(World& world);
    void DeleteSelected(World& world);
    void HoldSelected();
    void LinkPress();
    void CopyPress();
    void DuplicateSelected(World& world);
    // The steps of Pick.
    BackgroundObject* OpaqueUnderCentre(World& world) const;
    BackgroundObject* NearestToCamera(World& world) const;
    void Highlight(BackgroundObject* object, int32_t highlight);

    // The drag tools, on the sticks of controller 0.
    void Move(BackgroundObject& object);
    void Spin(BackgroundObject& object, bool isChild);
    void Resize(BackgroundObject& object);
    void FollowWithCamera(const BackgroundObject& object);
};

// The background page as a whole: the same pointer as gBackgroundPageState.
inline DerivedView<EditorPage_Background, BackgroundPageState, &gBackgroundPageState> gEditorPageBackground;

// A picture row of the background page: a press drops a new object of the
// picture under the page's texture cursor; stepping up or down moves that
// cursor with the page's (the codes are left to the page too).
class EditorButtonAddBackgroundObject : public EditorButtonBase
{
public:
    EditorButtonAddBackgroundObject(EditorPage* parent, const std::u16string& label, float x, float y, float width,
                                    float height, int32_t positioned);
    bool HandleInput(int32_t code) override;
};

// Writes the current world's background file; the row shows whether the
// last press wrote it.
class EditorButtonSaveBackground : public EditorButtonBase
{
public:
    EditorButtonSaveBackground(EditorPage* parent, const std::u16string& label, float x, float y, float width,
                               float height, int32_t positioned);
    bool HandleInput(int32_t code) override;
    void Render(float offsetX, float offsetY, float scale) override;

    int32_t mSaveResult = -1; // -1 not pressed, 0 nothing saved, 1 saved
};
