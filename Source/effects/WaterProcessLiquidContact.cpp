// How much liquid touches a drawn shape: the world update picks the shapes
// that feel liquid forces by this count, and the object update sounds the
// splashes of entering and leaving by it.

#include "effects/WaterProcess.h"

#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"

void WaterProcess::CountLiquidCells(GO_Mesh* mesh)
{
    if (mesh == nullptr)
    {
        return;
    }
    int32_t count = 0;
    if (mesh->mInLiquidArea != 0 && gWaterGrib != nullptr)
    {
        for (const LinePoint* p : mesh->mlinepoints)
        {
            const int32_t x = static_cast<int32_t>(2.0f * (p->mWorldPos.x + 0.5f * p->mWorldNormal.x));
            const int32_t y = static_cast<int32_t>(2.0f * (p->mWorldPos.y + 0.5f * p->mWorldNormal.y));
            count += x >= 0 && y >= 0 && gWaterGrib->CellHoldsLiquid(x, y) ? 1 : 0;
        }
    }
    mesh->mLiquidCellCount = count;
}
