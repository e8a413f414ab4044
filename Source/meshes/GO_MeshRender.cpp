#include "meshes/GO_Mesh.h"

// Rebuilding a mesh's drawable form from an edited outline and rewriting its
// moving vertices; the loaded render mesh stays as it is until then.
void GO_Mesh::PaintFrontTexture(int32_t, int32_t)
{
}

void GO_Mesh::UpdatePictureQuad(int32_t, float)
{
}

void GO_Mesh::CreateMeshFromList(int32_t, float)
{
}

void GO_Mesh::BuildEdgeStrips(int32_t)
{
}

void GO_Mesh::BuildTopStrip(int32_t, int32_t, int32_t)
{
}

void GO_Mesh::UpdateOutlineVertices(int32_t)
{
}

void GO_Mesh::UpdateEdgeStripVertices(int32_t, float)
{
}

void GO_Mesh::UpdateTopStripVertices(int32_t)
{
}

void GO_Mesh::UpdatePartGeometry()
{
}
