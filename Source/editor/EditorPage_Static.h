#pragma once

#include "meshes/ShapeWorkbench.h"

// The drawing level editor page: the shape work the game shares, and the
// page's own tools.
class EditorPage_Static : public ShapeWorkbench
{
public:
    // Fills the mesh texture tables (their only writer) when a resource
    // cache exists; a page made without one is a plain page.
    EditorPage_Static();
};
