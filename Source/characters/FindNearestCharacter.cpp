#include "characters/FindNearestCharacter.h"

#include "characters/GO_Character.h"
#include "core/geometry/Geometry2D.h"
#include "core/tables/Globals.h"

#include <algorithm>
#include <cmath>

GO_Character* FindNearestCharacter(Vector4 p, Vector4 q, int32_t kind, GO_Character* skip, float scale)
{
    float best = 9999.9f;
    GO_Character* result = nullptr;
    // The count is kept by the frame update; never scan past the table.
    const int32_t count = std::clamp(gCharacterCount, 0, kMaxCharacters);
    for (int32_t i = 0; i < count; ++i)
    {
        GO_Character* character = gCharacters[i];
        if (character == nullptr || character == skip)
        {
            continue;
        }
        if ((kind == kFindPlayerCharacter && character->mIsAI != 0) ||
            (kind == kFindEnemyCharacter && character->mIsAI != 1))
        {
            continue;
        }
        const Vector4 c = character->mPosition;
        const float dx = p.x - c.x;
        const float dy = p.y - c.y;
        if (!((dx * dx + dy * dy) * scale < 100.0f))
        {
            continue;
        }
        const float d = SegmentPointDistance2D(p, q, c);
        float radius = 0.35f + 1.4f * character->mSize;
        if (character->mType == 3)
        {
            // The carrot is tall: lying down it reaches further sideways.
            radius += 0.6f * std::fabs(character->mBodyUp.y);
        }
        // Only characters ahead of q, seen along q toward p.
        const float ahead = (c.x - q.x) * (p.x - q.x) + (c.y - q.y) * (p.y - q.y) + (c.z - q.z) * (p.z - q.z);
        if (d < radius && d < best && ahead > 0.0f)
        {
            best = d;
            result = character;
        }
    }
    return result;
}
