#pragma once

#include "core/math/Vector4.h"
#include "editor/DrawingPalette.h"
#include "editor/EditorPage.h"
#include "meshes/ShapeWorkbench.h"

#include <list>
#include <set>
#include <string>

class GameObject;
class GO_Mesh;
class Texture;

// The drawing level editor page: the shape work the game shares, and the
// page's own tools, palettes and pictures. One page, made by the editor's
// page registration at start-up and kept for the whole run.
class EditorPage_Static : public EditorPage, public ShapeWorkbench
{
public:
    // Fills the mesh texture tables (their only writer) when a resource
    // cache exists; a page made without one is a plain page. The page's own
    // pictures load with its content.
    explicit EditorPage_Static(EditorPage* parent = nullptr, float x = 0.0f, float y = 0.0f, float width = 400.0f,
                               float height = 600.0f, int32_t positioned = 1);
    // Frees the storage of the two paths only: their pool points stay where
    // they are, and the cached pictures stay in the cache.
    ~EditorPage_Static() override;

    // Loads the page's pictures, then picks the selection anew and shows its
    // property rows.
    bool LoadContent() override;
    // The element after the first one equal to current; current itself when
    // it is absent or last (an empty list answers current).
    int32_t NextListValue(std::list<int32_t> values, int32_t current) override;
    // The element before the first one after the head equal to current;
    // current itself when there is none (absent, or only the head).
    int32_t PreviousListValue(std::list<int32_t> values, int32_t current) override;

    // The page's frame: controller 0's input (with the keyboard and mouse
    // through its emulation) turned into menu steps, palette choices and
    // tool actions, in a fixed order. Nothing happens without a level or a
    // current world; with dt 0 only the menus and palettes run.
    void Update(float dt) override;
    // Fixes the palettes' geometry for this frame and lets the mouse pick
    // their cells: a held left button on a cell chooses it; a click outside
    // every cell chooses nothing.
    void UpdateMousePalette(float dt);
    // The joins and tears of the grabbed selection while the grab trigger
    // holds it. Its least body: it does nothing yet, and the object
    // operations fill it in this one place.
    void PushJoinOrTear();
    // The tools of the current column on the canvas (drawing, joints,
    // ropes, liquids, particles, pickups, the duplicate trigger, characters,
    // objects, size adjustments), run after the press actions. Its least
    // body: it does nothing yet, and the canvas tools fill it in this one
    // place. skipCharacters is set while the duplicate input is held and in
    // the frame of its release.
    void RunCanvasTools(float dt, bool skipCharacters);
    // Marks studs along the mesh's outline for the edge-flag resolution. Its
    // least body: it marks nothing yet, and the canvas tools fill it here.
    void MarkSeamPoints(GO_Mesh* mesh);

    // The repeat gate of menu and palette steps: 1 when the repeat timer
    // plus elapsed has passed the threshold, which restarts the timer and
    // lowers the threshold to 0.1; the threshold goes back to 0.15 whenever
    // no D-pad direction (InputActions 15 to 18) is held on controller 0.
    // So a first press acts at once, a held one after 0.15 s, then every
    // 0.1 s. One threshold serves every caller.
    int32_t CheckRepeat(float elapsed);
    // The next top texture (step +1 or -1) from the dragged shape's top
    // index that suits its material: a top index t shows material t - 1,
    // which fits when its editor category is the shape's material's or 4
    // (every material). Stepping down from 0 wraps to 73; reaching 0, or
    // passing 73 upward, ends at 0 (no top texture). Without a dragged
    // shape, or with step 0, the answer is the index as it is (0 without
    // a shape).
    int32_t NextTopTexture(int32_t step);

    // Palettes and their input are active while above 0; the saved value
    // comes back when a held input stops hiding them.
    int32_t mPaletteShown = 1;
    int32_t mPaletteShownSaved = 1;
    Vector4 mStrokeStart{};   // where the stroke or drag began, grid-snapped, z 0
    Vector4 mStrokeEnd{};     // the stroke's current cursor point, grid-snapped, z 0

    // Frees mOutlinePath and mPath and builds a cog from mStrokeStart: its
    // corner polygon in mOutlinePath and the toothed ring in mPath. Size b
    // exactly 1 makes a round cog of size a, any other b a rack a by b
    // centred on the start point.
    void MakeCogPath(float a, float b);
    // The curve step of the spline and line tools: the points after the
    // last anchor of mPath become a quadratic curve through the moving end
    // point, then the end and moving points again, both anchors.
    void BendLastSegment();
    // A drawn shape let go after a drag meets the others through the current
    // alter operation. So far the drop is only recorded.
    void AlterWithSelection(GameObject* shape);
    int32_t mDropCount = 0;        // shapes handed over after a drag
    int32_t mDroppedShapeUid = -1; // the UID of the last of them

    // The page's pictures, loaded by LoadContent (null before).
    Texture* mGridLineTextures[2] = {};                   // horizontal, vertical
    Texture* mFileMenuTextures[1 + kFileMenuRows] = {};   // closed column, then the menu items
    Texture* mAlterOperationTextures[4] = {};             // by AlterOperation
    Texture* mPathTexture = nullptr;                      // the cell of material column 5
    Texture* mToolIcons[kToolIconCells] = {};             // columns 0..3, by ToolCellIndex
    Texture* mPickupIcons[kPickupRows] = {};
    Texture* mObjectIcons[kObjectDrawnRows] = {};         // by device type 0..12
    Texture* mObjectCursors[kObjectCursorCount] = {};     // by device type 0..13
    Texture* mCharacterIcons[kCharacterRows] = {};        // by character type 0..12
    Texture* mSelectFrameTexture = nullptr;               // round the chosen cell of a column
    Texture* mColumnHighlightTexture = nullptr;           // behind the focused column
    Texture* mToolCursors[kToolCursorCells] = {};         // columns 0..2, by ToolCellIndex
    Texture* mLiquidCursors[kLiquidCount] = {};           // by LiquidType
    Texture* mPickupCursor = nullptr;
    Texture* mAlterModeTextures[2] = {};                  // plus, minus

    // Written by the update before anything reads them: the cells under the
    // mouse, the columns' sizes for the hit test and the material counts.
    int32_t mHoverMaterialColumn = 0;
    int32_t mHoverMaterialRow[kMaterialColumnCount] = {};
    int32_t mHoverToolColumn = 0;
    int32_t mHoverToolRow[kToolColumnCount] = {};
    int32_t mMaterialColumnSizes[kMaterialColumnCount] = {};
    int32_t mToolColumnSizes[kToolColumnCount] = {};

    int32_t mMaterialColumn = 0; // focused material column: 0..4 a category, 5 the path column
    // Which group of the material palette takes input: 0 the material
    // columns, kFocusAlterMode, kFocusAlterOperation.
    int32_t mPaletteFocus = 0;
    int32_t mMaterialCounts[kMaterialColumnCount] = {}; // materials per editor category
    int32_t mMaterialRow[kMaterialColumnCount] = {};    // chosen row per material column
    int32_t mAlterMode = kAlterMinus;                   // AlterMode
    // The alter operation parked while an object is dragged (the operation
    // is Intersect meanwhile); -1 none.
    int32_t mSavedAlterOperation = -1;
    int32_t mPathColumnRow = 0; // the path column has one row
    int32_t mFileMenuRow = -1;  // -1 the file menu is closed, else its cursor row 0..6
    int32_t mJointTool = kJointToolHard;
    int32_t mLiquidType = kLiquidWater;
    // The behaviour lists of categories 7 and 8 scroll a 20-row window; the
    // selections start at the windows' first rows.
    int32_t mParticleListTop = 0;
    int32_t mEmitterListTop = 18;
    int32_t mParticleBehavior = 0; // a particle behaviour index
    int32_t mEmitterBehavior = 18; // an emitter behaviour index minus 100
    int32_t mCharacterType = 0;
    int32_t mPickupType = 0;
    int32_t mObjectType = 0;       // a device type
    int32_t mPendingBehavior = -1; // the behaviour chosen for placing in categories 7 and 8; -1 none
    float mLiquidBrushSize = 3.0f; // half side of the liquid-pouring square
    float mRepeatTimer = 0.0f;     // frame time toward the next input repeat
    float mRepeatThreshold = 0.15f; // what the repeat timer must pass; 0.1 while a D-pad step repeats
    int32_t mSplineState = 0;
    int32_t mLineState = 0;
    float mBrushTimer = 0.0f;      // seconds the draw input has been held in this stroke
    float mToolTimer = 0.0f;       // seconds a second tool input has been held
    float mHoldTimer = 0.0f;       // seconds the cancel input has been held during a spline or line
    int32_t mPathOpenEnd = 0;      // the last path point follows the cursor, its segment undrawn
    int32_t mLineShaped = 0;       // a held pickup line was turned into a shape
    int32_t mJointMenuRow = 0;     // cursor row of the selected joint's property lines
    int32_t mObjectMenuRow = 0;    // cursor row of the selected object's property lines
    int32_t mDuplicateHeld = 0;    // the duplicate happens when the input is let go
    int32_t mPlacePending = 0;     // an object is placed when the draw input is let go
    float mBrushWidth = 1.0f;      // 1 to 20 in steps of 0.05
    float mBrushHeight = 1.0f;
    Vector4 mDragOrigin{};         // where a repeated placement put the last object, z 0
    Vector4 mPathColour{};         // colour of the path lines, set by the update
    int32_t mDuplicateWasHeld = 0; // the duplicate input was held last frame
    Vector4 mMaterialPaletteOrigin{}; // top-left of the material palette, set by the update
    Vector4 mToolPaletteOrigin{};     // top-left of the tool palette, set by the update
    float mPaletteCellPitch = 0.0f;   // the column pitch, set by the update

    // The palettes' off switch: the particle and emitter behaviour columns
    // (7 and 8) and the Objects column's step right into them stay out of
    // reach in the game.
    static constexpr bool kBehaviourColumnsReachable = false;

private:
    // The steps of Update, in their order.
    void UpdateObjectMenu();
    void UpdateObjectMenuValue(GameObject& object, int32_t menu, int32_t direction);
    void UpdateSurfaceMenu(GameObject& object, int32_t direction);
    void UpdateJointMenu();
    void StepJointMenuRow(int32_t menu, int32_t lastRow, bool pathDrive);
    void ChangeJointValue(GameObject& joint, int32_t menu, int32_t direction);
    void UpdateAlterColumns();
    // The file menu's cursor, or the material palette; false when step 9
    // (the joint menu or the tool palette) is skipped.
    bool UpdateFileMenuOrMaterials();
    void UpdateMaterialPalette();
    void UpdateToolPalette();
    void StepToolRow(int32_t direction);
    // The member holding the chosen row of a tool column 0..6.
    int32_t* ToolRowMember(int32_t category);
    void StepToolColumn(int32_t direction);
    void GuardDraggedDevice();
    void UpdatePathColour();
    // The file menu's toggle, its row actions and its value rows; true when
    // a row action ended the update.
    bool RunFileMenu();
    void RunPressActions(float dt);
    void StepEdgeStyle(GO_Mesh& mesh);
    void ClearOnPress();
    void RemoveOnPress();
    void RemoveSelection();
    void CancelOrUndoPath(float dt);
    void CancelPath();
    void UpdateGrabTrigger();
    void ChooseFocus();
    // A press answers true to its first asker only: the frame asks each
    // once, here, and its steps read the answers. The draw press is asked
    // only where the page uses it, so that the editor's page navigation
    // still gets it elsewhere.
    struct FramePresses
    {
        bool fileMenu = false;
        bool clear = false;
        bool remove = false;
        bool grab = false;
        bool frontTexture = false;
        int32_t draw = -1; // -1 not asked yet
    };
    FramePresses mPresses;
    bool DrawPressed();

    // One of the page's pictures through the resource cache's plain load.
    // The cache answers a missing file with the default picture and says
    // nothing, so the page says which name it could not find, once.
    Texture* LoadPicture(const char* name);
    void LoadPaletteIcons();
    void LoadCursors();
    void LoadPageFrames();

    std::set<std::string> mReportedMissing;
};
