#pragma once

#include "editor/EditorPage.h"
#include "meshes/ShapeWorkbench.h"

// The drawing level editor page: the shape work the game shares, and the
// page's own tools.
class EditorPage_Static : public EditorPage, public ShapeWorkbench
{
public:
    // Fills the mesh texture tables (their only writer) when a resource
    // cache exists; a page made without one is a plain page.
    explicit EditorPage_Static(EditorPage* parent = nullptr, float x = 0.0f, float y = 0.0f, float width = 400.0f,
                               float height = 600.0f, int32_t positioned = 1);

    // Picks the selection anew and shows its property rows.
    bool LoadContent() override;
};
