// Model files: read, then every mesh's box calculated and carried through a transform.
#include "engine/3d/Mesh.h"
#include "engine/3d/ModelReader.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto model = engine::ModelReader::readText(reinterpret_cast<const char*>(data), size, nullptr);
    if (!model) {
        return 0;
    }
    for (const engine::ModelData::Mesh& meshData : model->meshes) {
        // The reference holds the mesh for this round of the loop, while its box is calculated and
        // doubled in size.
        engine::RefPtr<engine::Mesh> mesh = engine::Mesh::create(meshData);
        mesh->getAABB().transformed(engine::Mat4::scale(2, 2, 2));
    }
    // No frame loop runs here, so the pool is drained by hand to keep objects from piling up
    // between inputs.
    engine::AutoreleasePool::current().drain();
    return 0;
}
