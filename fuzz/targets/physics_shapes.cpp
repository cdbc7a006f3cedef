// Physics shape plists: read, then every body's fixtures added to a dynamic body of a world stepped once.
#include "engine/core/Value.h"
#include "engine/storage/FileUtils.h"
#include "framework/layout/PhysicsLoader.h"
#include "fuzz/support/FuzzFiles.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::FuzzFiles::write("shapes.plist", data, size);
    PhysicsLoader* loader = PhysicsLoader::getInstance();
    // The loader is shared between inputs, so shapes left by an earlier one are dropped before
    // this file is added.
    loader->reset();
    if (!loader->addShapesWithFile(path)) {
        return 0;
    }
    // The file is read a second time for the names of its bodies, which the loader is then asked
    // for one by one.
    const engine::ValueMap root = engine::FileUtils::getInstance()->getValueMapFromFile(path);
    const auto bodies = root.find("bodies");
    if (bodies == root.end() || bodies->second.getType() != engine::Value::Type::MAP) {
        return 0;
    }
    b2World world(b2Vec2(0, -10));
    for (const auto& entry : bodies->second.asValueMap()) {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        loader->addFixturesToBodyWithFilter(world.CreateBody(&definition), entry.first);
    }
    // One step of 1/60 s with 8 velocity and 3 position iterations makes Box2D work with the
    // fixtures just added.
    world.Step(1.0f / 60.0f, 8, 3);
    loader->reset();
    return 0;
}
