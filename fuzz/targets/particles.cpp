// Particle plists, played for a few frames.
#include "engine/nodes/ParticleSystemQuad.h"
#include "fuzz/support/FuzzDirector.h"
#include "fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzDirector::prepare();
    // A null node from a plist that cannot be used needs no test here: play() then runs the three
    // frames without it.
    fuzz::FuzzDirector::play(engine::ParticleSystemQuad::create(fuzz::FuzzFiles::write("particle.plist", data, size)), 3);
    return 0;
}
