#pragma once

#include "engine/app/Device.h"

namespace engine {

// What the drawing surface is asked to have.
struct SurfaceAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;

    bool operator==(const SurfaceAttributes&) const = default;
};

// The one application object of the program, which the game subclasses. The host calls its steps:
// surface attributes before the surface exists, launch once, then background and foreground in turns
// (the director forwards those and posts "event_come_to_foreground" after the foreground step). The
// frame loop is stopped and restarted with the director's stopAnimation and startAnimation, and the
// program ends when the director's end is requested (the host ends it after that frame).
class Application {
public:
    // The first application constructed becomes the instance until it is destroyed.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Called before the surface is created; the default asks for RGBA 8 bits each, depth 24, stencil 8.
    virtual void initSurfaceAttributes();
    virtual bool onLaunch() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;

    // Host, once the surface exists: installs the lifecycle handlers in the director and runs the
    // launch step. Answers what onLaunch answered.
    bool launch();

    void setSurfaceAttributes(const SurfaceAttributes& attributes) { _surfaceAttributes = attributes; }
    const SurfaceAttributes& getSurfaceAttributes() const { return _surfaceAttributes; }

    // The device language (Device), as the engine numbers it.
    LanguageType getCurrentLanguage() const;
    std::string getCurrentLanguageCode() const;

private:
    SurfaceAttributes _surfaceAttributes;
};

} // namespace engine
