// Fuzz target for the particle behaviours reader. Build as the other targets
// (-DGAME_BUILD_FUZZ=ON with clang), then run
// ParticleBehaviorsFuzz tests/fuzz/corpus/particle_behaviors.

#include "ParticleBehaviorsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunParticleBehaviorsInput(data, size);
    return 0;
}
