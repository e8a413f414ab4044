/*
 * Defines the shared frame time, zero until a caller sets it.
 */
#include "core/Globals.h"

namespace Globals
{
float gElapsedTime = 0.0f;

void GlobalInitialize()
{
}
} // namespace Globals
