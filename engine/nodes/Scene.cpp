/*
 * Builds the root node sized to one file-wide stage size; init copies that size, so a later
 * setStageSize leaves existing scenes as they are.
 */
#include "engine/nodes/Scene.h"

namespace engine {

namespace {
Size stageSize;
} // namespace

Scene* Scene::create() {
    auto* scene = new Scene();
    // Not yet autoreleased, so a failed scene must be deleted here.
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(stageSize);
    return true;
}

void Scene::setStageSize(const Size& size) { stageSize = size; }

const Size& Scene::getStageSize() { return stageSize; }

Mat4 Scene::projection2D(const Size& size) {
    return Mat4::orthographic(0, size.width, 0, size.height, -PROJECTION_DEPTH, PROJECTION_DEPTH);
}

} // namespace engine
