#include "editor/EditorPage_Static.h"

#include "meshes/MeshTextureTables.h"

EditorPage_Static::EditorPage_Static()
{
    LoadMeshTextureTables();
}
