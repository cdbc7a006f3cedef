/*
 * Checks that a constructed Application is the current instance, that launching it ties its
 * background and foreground steps to the Director, and that destroying it unties them again. The
 * Device tests then check how a locale string becomes a language code and the code a language
 * number. All of this goes through process-wide singletons and environment variables, so the tests
 * undo what they set before they end.
 */
#include "engine/app/Application.h"
#include "engine/app/Device.h"
#include "engine/app/Director.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

class RecordingApplication : public Application {
public:
    bool onLaunch() override {
        steps.push_back("launch");
        return true;
    }
    void onBackground() override { steps.push_back("background"); }
    void onForeground() override { steps.push_back("foreground"); }

    std::vector<std::string> steps;
};

TEST(ApplicationTest, LaunchInstallsTheLifecycleStepsAndTheForegroundEventFollowsTheStep) {
    RecordingApplication application;
    EXPECT_EQ(Application::getInstance(), &application);
    application.initSurfaceAttributes();
    EXPECT_EQ(application.getSurfaceAttributes(), (SurfaceAttributes{8, 8, 8, 8, 24, 8}));

    // The event is expected last in the list below, so the Director has to run the application's
    // own foreground step before it sends this event.
    EventDispatcher::getInstance()->addCustomEventListener(
        Director::EVENT_COME_TO_FOREGROUND, [&](EventCustom*) { application.steps.push_back("event"); });
    EXPECT_TRUE(application.launch());
    Director::getInstance()->enterBackground();
    Director::getInstance()->enterForeground();
    EXPECT_EQ(application.steps, (std::vector<std::string>{"launch", "background", "foreground", "event"}));

    // The listener refers to the local application, so it has to go while that object is still
    // alive.
    EventDispatcher::getInstance()->reset();
    Director::getInstance()->reset();
    AutoreleasePool::current().drain();
}

TEST(ApplicationTest, DestroyedApplicationIsNoLongerCalled) {
    {
        RecordingApplication application;
        application.launch();
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    Director::getInstance()->enterBackground(); // must not reach the destroyed object
    Director::getInstance()->reset();
}

TEST(DeviceTest, LanguageCodeOfLocale) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // The code is the run of letters before "_", "-", "." or "@", so "zh-Hans" gives "zh". The "C"
    // and "POSIX" locales and a string without a leading letter fall back to "en".
    for (Case c : {Case{"pt_BR.UTF-8", "pt"}, Case{"de", "de"}, Case{"zh-Hans", "zh"}, Case{"fil_PH", "fil"},
                   Case{"sr@latin", "sr"}, Case{"C", "en"}, Case{"C.UTF-8", "en"}, Case{"POSIX", "en"},
                   Case{"", "en"}, Case{"12", "en"}}) {
        EXPECT_EQ(Device::languageCodeOfLocale(c.locale), c.code) << c.locale;
    }
}

TEST(DeviceTest, LanguageComesFromTheSettingElseTheLocale) {
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Device::getLanguage(), LanguageType::FRENCH);
    Device::setLanguageCode("ja");
    EXPECT_EQ(Device::getLanguage(), LanguageType::JAPANESE);
    Device::setLanguageCode("sv_SE");
    EXPECT_EQ(Device::getLanguageCode(), "sv");
    EXPECT_EQ(Device::getLanguage(), LanguageType::ENGLISH) << "a language the engine does not number";
    Device::setLanguageCode("");
    // LC_ALL takes precedence over LC_MESSAGES, so it has to be gone before the second variable
    // can show.
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "nb_NO", 1);
    EXPECT_EQ(Device::getLanguage(), LanguageType::NORWEGIAN);
    unsetenv("LC_MESSAGES");
}

} // namespace
} // namespace engine
