#pragma once

#include "core/math/Vector4.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "effects/WaterProcess.h"

#include <memory>
#include <vector>

class GameObject;
class GO_Mesh;
class World;
struct LinePoint;

// A running level with the physics world, the water process and the editor
// with its drawing page, as the game state has them; all of it put back
// when the object goes. The page is a plain one: the texture tables are not
// what these tests look at.
class ShapeDrawingWorld
{
public:
    ShapeDrawingWorld();
    ~ShapeDrawingWorld();
    ShapeDrawingWorld(const ShapeDrawingWorld&) = delete;
    ShapeDrawingWorld& operator=(const ShapeDrawingWorld&) = delete;

    // A fresh empty level without line objects.
    void NewLevel();
    // Frees the path and fills it with pool points at the corners, as the
    // drawing tools leave it.
    void DrawPath(const std::vector<Vector4>& corners);
    static std::vector<Vector4> Rectangle(float left, float bottom, float right, float top);
    // The same rectangle with a corner every half unit along its edges, so
    // that every grid cell its edges cross holds outline points.
    static std::vector<Vector4> DenseRectangle(float left, float bottom, float right, float top);
    // A static shape over that dense rectangle, drawn as the editor's
    // drawing page makes one (material -1: the page's own).
    GO_Mesh* StaticBlock(float left, float bottom, float right, float top, int32_t material = -1);
    // The same with a body of its own, as a shape given a weight in the editor.
    GO_Mesh* WeightedBlock(float left, float bottom, float right, float top);
    // A joint object of the kind (0 hard, 1 pin, 2 engine, 3 slider) at the
    // point between a and b, as the drawing page places one.
    GameObject* JointObject(int32_t kind, float x, float y, GameObject* a, GameObject* b);
    // A weld holding the shape to the world, as the editor's joint tool
    // leaves one: a hard joint part in the level linked to the shape alone.
    // Strength 0 holds for good (the shape's cluster is pinned); any other
    // strength anchors it without pinning it.
    void Weld(GO_Mesh* shape, float strength);
    // Every object of the level takes its cluster's anchoring and pinned
    // flag from the editor's cluster walks, as the level does while its
    // physics settles.
    static void SettleClusters();
    // Any closed outline of the corners, a point every half unit or less
    // along each edge.
    static std::vector<Vector4> DensePolygon(const std::vector<Vector4>& corners);

    WaterProcess mWater;
    // The current world of the running level (empty: nothing loaded into it).
    std::unique_ptr<World> mWorld;
    World* mSavedWorld = nullptr;
    Editor mEditor;
    std::unique_ptr<EditorPage_Static> mPage;
    std::vector<LinePoint*> mPath;
};
