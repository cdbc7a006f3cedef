/*
 * Starts the game and handles its moves to the background and back. Launch sets up the view and
 * scale, shows the splash, then starts the bridge, the session and the common sounds. Going to the
 * background notes the time, and the return uses it to choose between carrying on and resuming as
 * a new visit.
 */
#include "game/shell/GameApplication.h"

#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/Common.h"
#include "game/shell/Splash.h"

namespace {


} // namespace

void GameApplication::initSurfaceAttributes() {
    engine::SurfaceAttributes attributes;
    attributes.redBits = 8;
    attributes.greenBits = 8;
    attributes.blueBits = 8;
    attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    setSurfaceAttributes(attributes);
}

bool GameApplication::onLaunch() {
    // Comes first because the scene needs a view to run in, and the design size and
    // TO_SCALE_HEIGHT must be set before screens are laid out.
    setUpView();
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    // The splash is created before RKUtils::start() below, so its creation runs without the bridge
    // started.
    director->runWithScene(Splash::createScene());

    RKLog::line("onLaunch", "starting the bridge");
    RKUtils::start();
    RKLog::line("onLaunch", "bridge started");
    RKUtils::setKovaraNativeAndroidVersion(NATIVE_BRIDGE_VERSION);
    _sessionTimer.sessionStart();
    Common::loadCommonEffect();
    RKLog::line("onLaunch", "-- APP TARGET Google --");
    return true;
}

void GameApplication::setUpView() {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (!view) {
        // "Kovara Game" window: without a surface of the host's, nothing is drawn.
        view = engine::GLView::create(nullptr, engine::Size(Common::DESIGN_WIDTH, Common::DESIGN_HEIGHT));
        director->setOpenGLView(view);
    }
    director->setProjection(engine::Director::Projection::_2D);
    // Measured on the device's own frame, before any policy.
    const bool wide = Common::isWideScreenDevice();
    // The wide test had to come earlier: measured on the design size, 1363 / 768 is 1.77, below
    // the limit, and no device would count as wide.
    view->setDesignResolutionSize(Common::DESIGN_WIDTH, Common::DESIGN_HEIGHT,
                                  wide ? engine::ResolutionPolicy::FIXED_WIDTH : engine::ResolutionPolicy::NO_BORDER);
    director->onDesignResolutionChanged();
    engine::Size visible = director->getVisibleSize();
    if (wide) {
        visible = engine::Size(Common::DESIGN_WIDTH, Common::DESIGN_HEIGHT);
    }
    // The divisor is read back from the view because a policy may alter the design size. On wide
    // screens the numerator is fixed at 1363; otherwise a visible height of 1024 over 1363 gives
    // 0.75.
    TO_SCALE_HEIGHT = visible.height / view->getDesignResolutionSize().height;
}

void GameApplication::onBackground() {
    engine::Director::getInstance()->stopAnimation();
    RKUtils::pauseSound3x();
    // onForeground measures the absence from this moment.
    _backgroundTime = RKUtils::millisecond();
}

void GameApplication::onForeground() {
    engine::Director::getInstance()->startAnimation();
    RKUtils::resumeSound();
    const std::int64_t away = RKUtils::millisecond() - _backgroundTime;
    // A short absence resumes without an ad or a session change; one of exactly RESUME_AFTER_MS
    // already counts as long.
    if (away < RESUME_AFTER_MS) {
        RKLog::line("onForeground", "session resume less than: " + std::to_string(static_cast<int>(RESUME_AFTER_MS)));
        RKUtils::onAppResume(false);
        return;
    }
    // One store gets no ad on return, but its session is still resumed below.
    if (RKUtils::getPlatformStoreName() != "YunOS") {
        RKUtils::showChartboostOnAppResume(true, false, 1);
    }
    _sessionTimer.sessionResume();
    RKUtils::onAppResume(true);
}
