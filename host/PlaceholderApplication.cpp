/*
 * Gives the host something to run: an application that shows one coloured layer, and a callback
 * that writes Java answers to the log. Both are reached through the two functions at the end, the
 * application as an object the caller owns, the callback as a plain function pointer. The class
 * keeps no state; it works through the shared director.
 */
#include "host/GameEntry.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/app/JniHelper.h"
#include "engine/core/Log.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"

namespace host {

namespace {

// A plain coloured scene, so that the host can be run and checked before the game is linked.
class PlaceholderApplication : public engine::Application {
public:
    bool onLaunch() override {
        engine::Director* director = engine::Director::getInstance();
        engine::GLView* view = director->getOpenGLView();
        // Without a view the resolution is left alone and the scene still runs. The director is
        // told after the view has its new size, and both come before the scene is made.
        if (view) {
            view->setDesignResolutionSize(768, 1363, engine::ResolutionPolicy::NO_BORDER);
            director->onDesignResolutionChanged();
        }
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B{40, 120, 200, 255}));
        director->runWithScene(scene);
        engine::Log::debug("game", "placeholder application launched");
        return true;
    }
    void onBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void onForeground() override { engine::Director::getInstance()->startAnimation(); }
};

void JNICALL logJavaAnswer(JNIEnv* env, jclass, jint result, jstring data, jint action) {
    engine::Log::debugf("game", "Java answer: action %d, result %d, \"%s\"", static_cast<int>(action),
                        static_cast<int>(result), engine::JniHelper::toUtf8(env, data).c_str());
}

} // namespace

std::unique_ptr<engine::Application> createGameApplication() { return std::make_unique<PlaceholderApplication>(); }

engine::JniBridge::Callback gameJavaCallback() { return &logJavaAnswer; }

} // namespace host
