#pragma once

#include "meshes/GO_Mesh.h"

// A portal: the level's exit, or one of a pair that carries characters,
// objects and liquid across the level.
class Portal : public GO_Mesh
{
public:
    Portal();
};
