#include "editor/EditorPage_Static.h"

#include "editor/Editor.h"
#include "meshes/MeshTextureTables.h"

EditorPage_Static::EditorPage_Static(EditorPage* parent, float x, float y, float width, float height,
                                     int32_t positioned)
    : EditorPage(parent, x, y, width, height, positioned)
{
    LoadMeshTextureTables();
}

bool EditorPage_Static::LoadContent()
{
    if (gEditor != nullptr)
    {
        gEditor->SelectNearestObject(nullptr, 1);
        gEditor->RefreshPropertyPanel();
    }
    return true;
}
