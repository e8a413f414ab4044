#pragma once

// The game's start-up of its tables: the engine's tables filled, the
// character definitions, the shared textures, the liquid grid, the point and
// mesh pools and the progress, once per process.

namespace Globals
{
// Later calls return at once.
void GlobalInitialize();
// Whether GlobalInitialize has completed.
bool IsGloballyInitialized();
} // namespace Globals
