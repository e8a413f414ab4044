#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <vector>

class GameObject;
struct LinePoint;

// The stored outlines of the running level's shapes. Entry k of both lists
// describes one line object: its pool points and the UID of the object that
// owns it. A mesh takes its outline from the line object with its own UID.
extern std::vector<std::vector<LinePoint*>*> gLineObjects;
extern std::vector<int32_t*> gLineObjectOwnerIds;

// Owner ids stay below this bound (the size of gOwnerIdMarks).
constexpr int32_t kMaxLineObjectOwnerId = 5000;

// Stores a copy of the first count points under a new owner id and returns
// the id, or -1 when every id below 5000 is taken. The points of the list
// are first turned by the angle about the position, then made relative to
// the origin written to originOut, and given the owner; the owner's
// mGridTopLeft receives the outline's grid top-left corner.
int32_t AddLineObject(int32_t count, std::vector<LinePoint*>& points, Vector4* originOut, float angle,
                      Vector4 position, GameObject* owner, int32_t placementFlag);
// Removes the first line object of the id and returns its points to the
// pool. Returns 1 whether or not one was found.
int32_t RemoveLineObject(int32_t ownerId);
// The lowest id (0 and up) that no line object holds; 5000 when all ids
// below 5000 are in use.
int32_t LowestFreeOwnerId();
// Returns every point of every line object to the pool and empties both lists.
void ClearLineObjects();
