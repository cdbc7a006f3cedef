/*
 * Runs the game inside the test process against a Java test double that records the bridge calls.
 * One virtual machine serves the whole process, while the static state of the game and of the
 * double is reset around each test. Answers from Java reach the game through the pump given to the
 * director, so a test must step frames after queueing one.
 */
#include "tests/game/shell/app/GameShellFixture.h"

#include "engine/app/JniBridge.h"
#include "engine/app/JniEmbeddedVm.h"
#include "engine/app/JniHelper.h"
#include "engine/storage/FileUtils.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "framework/nodes/KVToolbar.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/Common.h"
#include "game/shell/Loading.h"
#include "game/shell/P000.h"

#include <cstdint>

namespace {

constexpr const char* kJavaClass = "rk/utils/RKUtils";

// JNI allows one virtual machine per process, so it is started once for all tests. The -Xcheck:jni
// option makes the machine check the arguments of JNI calls.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(engine::JniEmbeddedVm::start(RKUTILS_TEST_DOUBLE_JAR, {"-Xcheck:jni"}));
        ASSERT_TRUE(engine::JniBridge::registerNatives(&Java_rk_utils_RKUtils_cppcallback));
    }
};
// Registered while statics are initialised, so GoogleTest runs its SetUp() before the first test.
// GoogleTest owns and deletes the object.
const auto* const jvmEnvironment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

} // namespace

GameShellFixture::GameShellFixture() {
    configure({{384, 682}, {384, 682}, engine::ResolutionPolicy::UNKNOWN, true});
}

void GameShellFixture::SetUp() {
    DirectorFixture::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(ASSET_PACK_DIR) + "/");
    // These classes keep state in statics that outlives a test, so they are reset before the new
    // application is built.
    RKUtils::reset();
    Loading::resetState();
    KVToolbar::resetKeyState();
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(kJavaClass, "reset", "()V"));
    director()->setJavaAnswerPump(&engine::JniBridge::drainAnswers);
    application = std::make_unique<GameApplication>();
}

void GameShellFixture::TearDown() {
    Common::sound.clearAll();
    RKLayerJsonPreload::destroyInstance();
    // The scenes go with the director's reset, before the skeleton data behind them is dropped.
    director()->reset();
    RKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    application.reset();
    RKUtils::reset();
    DirectorFixture::TearDown();
}

void GameShellFixture::launch() { ASSERT_TRUE(application->launch()); }

void GameShellFixture::launchToHomePage() {
    launch();
    ASSERT_NE(waitFor<P000>(5), nullptr);
}

bool GameShellFixture::runUntil(const std::function<bool()>& condition, double maxSeconds) {
    // Counts frames at 60 a second, so 0.2 s allows 12. The condition is tested before each step
    // and once after the last, so one that already holds costs no frame.
    const int frames = static_cast<int>(maxSeconds * 60);
    for (int i = 0; i < frames; ++i) {
        if (condition()) {
            return true;
        }
        step();
    }
    return condition();
}

void GameShellFixture::tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Size size = node->getContentSize();
    tap(1, node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
}

std::string GameShellFixture::calls() {
    return engine::JniHelper::callStaticStringMethod(kJavaClass, "recordedCalls", "()Ljava/lang/String;");
}

void GameShellFixture::clearCalls() {
    // The double's reset also drops its scripted answers, which these tests set after clearing.
    engine::JniHelper::callStaticVoidMethod(kJavaClass, "reset", "()V");
}

int GameShellFixture::countCalls(const std::string& call) {
    const std::string all = calls();
    int count = 0;
    // Counts by prefix: "cpp_actionvoid(12," matches whatever follows, while its comma keeps 120
    // out and its bracket keeps 112 out.
    for (std::size_t at = all.find(call); at != std::string::npos; at = all.find(call, at + 1)) {
        ++count;
    }
    return count;
}

void GameShellFixture::queueJavaAnswer(int result, const char* data, int action) {
    // The signature ends in J, a 64-bit long, so the last argument must be an int64 and not a
    // plain 0.
    engine::JniHelper::callStaticVoidMethod(kJavaClass, "queueAnswer", "(ILjava/lang/String;IJ)V",
                                            {result, data, action, std::int64_t{0}});
}

void GameShellFixture::scriptJavaString(int action, const char* answer) {
    engine::JniHelper::callStaticVoidMethod(kJavaClass, "scriptString", "(ILjava/lang/String;)V", {action, answer});
}
