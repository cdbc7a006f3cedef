#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/KVToolbar.h"

#include "engine/app/JniBridge.h"
#include "engine/app/JniEmbeddedVm.h"
#include "engine/app/JniHelper.h"
#include "engine/nodes/Scene.h"
#include "framework/platform/RKUtils.h"
#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using engine::JniHelper;
constexpr const char* kClass = "rk/utils/RKUtils";

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(engine::JniEmbeddedVm::start(RKUTILS_TEST_DOUBLE_JAR, {"-Xcheck:jni"}));
        ASSERT_TRUE(engine::JniBridge::registerNatives(&Java_rk_utils_RKUtils_cppcallback));
    }
};
const auto* const jvmEnvironment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

std::string recordedCalls() {
    return JniHelper::callStaticStringMethod(kClass, "recordedCalls", "()Ljava/lang/String;");
}

class KVToolbarMenuKeyTest : public engine::test::DirectorFixture {
protected:
    KVToolbarMenuKeyTest() { configure({.withGL = false}); }

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        DirectorFixture::SetUp();
        RKUtils::reset();
        KVToolbar::resetKeyState();
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(kClass, "reset", "()V"));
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
    hidden->setVisible(false);
    scene->addChild(hidden, 30);
    scene->addChild(KVToolbar::createBackKey(nullptr), 20); // a back-key catcher hears the menu key too
    scene->addChild(KVPopupMenu::create(nullptr), 10);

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
