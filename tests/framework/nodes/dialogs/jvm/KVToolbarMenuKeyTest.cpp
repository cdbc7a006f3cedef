/*
 * Checks that the menu key sends one action to the Java side, whichever visible bar hears it. A
 * Java test double records the calls as text, one per line, and the list keeps growing through the
 * test. Key state and recorded calls are cleared before each test.
 */
#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/KVToolbar.h"

#include "engine/nodes/Scene.h"
#include "framework/platform/RKUtils.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/JavaTestDouble.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace java_double = engine::test::java_double;
using java_double::recordedCalls;

// Being initialised at namespace scope, this registers the native callback before any test starts.
const auto* const jvmEnvironment = java_double::addEnvironment(&Java_rk_utils_RKUtils_cppcallback);

class KVToolbarMenuKeyTest : public engine::test::DirectorFixture {
protected:
    KVToolbarMenuKeyTest() { configure({.withGL = false}); }

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        DirectorFixture::SetUp();
        RKUtils::reset();
        KVToolbar::resetKeyState();
        ASSERT_NO_FATAL_FAILURE(java_double::reset());
        scene = runScene();
    }

    void TearDown() override {
        KVToolbar::resetKeyState();
        RKUtils::reset();
        DirectorFixture::TearDown();
    }

    engine::Scene* scene = nullptr;
};

TEST_F(KVToolbarMenuKeyTest, AnyVisibleBarSendsAction16OncePerPress) {
    KVToolbar* hidden = KVToolbar::createBackKey(nullptr);
    // The frontmost bar is hidden, so the press has to come from one behind it.
    hidden->setVisible(false);
    scene->addChild(hidden, 30);
    scene->addChild(KVToolbar::createBackKey(nullptr), 20); // a back-key catcher hears the menu key too
    scene->addChild(KVPopupMenu::create(nullptr), 10);

    // Two visible bars could answer, yet one call is recorded. The presses come at 0, 0.5 and 0.9
    // s, and the middle one falls within the wait and adds nothing.
    pressKey(engine::EventKeyboard::KeyCode::KEY_MENU);
    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(16, \"\")");
    advance(0.5);
    pressKey(engine::EventKeyboard::KeyCode::KEY_MENU);
    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(16, \"\")");
    advance(0.4);
    pressKey(engine::EventKeyboard::KeyCode::KEY_MENU);
    EXPECT_EQ(recordedCalls(), "cpp_actionvoid(16, \"\")\ncpp_actionvoid(16, \"\")");
}

} // namespace
