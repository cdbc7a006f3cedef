/*
 * Holds the pointer to the program's application and connects its background and foreground steps
 * to the director.
 */
#include "engine/app/Application.h"

#include "engine/app/Director.h"

namespace engine {

namespace {

Application* instance = nullptr;

} // namespace

Application::Application() {
    if (!instance) {
        instance = this;
    }
}

Application::~Application() {
    // The handlers capture this, so they must leave the director before the object is gone. An
    // application that is not the instance leaves both handlers and pointer alone.
    if (instance == this) {
        Director::getInstance()->setLifecycleHandlers(nullptr, nullptr);
        instance = nullptr;
    }
}

Application* Application::getInstance() { return instance; }

void Application::initSurfaceAttributes() { _surfaceAttributes = SurfaceAttributes{}; }

bool Application::launch() {
    Director::getInstance()->setLifecycleHandlers([this] { onBackground(); }, [this] { onForeground(); });
    return onLaunch();
}

LanguageType Application::getCurrentLanguage() const { return Device::getLanguage(); }

std::string Application::getCurrentLanguageCode() const { return Device::getLanguageCode(); }

} // namespace engine
