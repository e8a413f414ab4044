// Fuzz target for the mesh-file reader: any bytes either load or are refused
// with a log line, never read or write outside the buffer.
// Build with clang (see the README), then run
// RenderMeshFuzz on a copy of tests/fuzz/corpus/render_mesh.

#include "RenderMeshHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunRenderMeshInput(data, size);
    return 0;
}
