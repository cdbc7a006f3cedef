/*
 * Checks that UserDefault keeps typed values in UserDefault.xml under the writable folder and that
 * they survive damage, crashes and odd characters. The usual path is a setter, then reload, which
 * makes the singleton read the file again as a new process would, then a getter. The store is
 * shared by the whole process, so the fixture reloads it around each test. Files left in the
 * folder are compared as well, to catch stray temporary or set-aside copies.
 */
#include "StorageFixture.h"

#include "engine/storage/UserDefault.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::UserDefault;

class UserDefaultTest : public StorageFixture {
protected:
    void SetUp() override {
        // The base part must run first: it moves the writable path to the new folder, and only
        // then does reload look there.
        StorageFixture::SetUp();
        store()->reload();
    }

    void TearDown() override {
        // By the time of the reload the folder is gone and the paths are reset, so the singleton
        // cannot pick this test's values up again.
        StorageFixture::TearDown();
        store()->reload(); // leave no test's store behind
    }

    static UserDefault* store() { return UserDefault::getInstance(); }
};

TEST_F(UserDefaultTest, AbsentKeysAnswerTheDefault) {
    EXPECT_TRUE(store()->getBoolForKey("isFirstRunAfterInstall2", true));
    EXPECT_EQ(store()->getIntegerForKey("coins", 17), 17);
    EXPECT_FLOAT_EQ(store()->getFloatForKey("volume", 0.5f), 0.5f);
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey("time", 2.25), 2.25);
    EXPECT_EQ(store()->getStringForKey("outfit", "none"), "none");
    // A null key is answered with the default, like an absent one.
    EXPECT_EQ(store()->getIntegerForKey(nullptr, 3), 3);
    EXPECT_FALSE(files()->isFileExist(store()->getFilePath())) << "reading writes nothing";
}

TEST_F(UserDefaultTest, EveryWriteReachesTheDiskWithoutAFlush) {
    EXPECT_EQ(store()->getFilePath(), dir + "UserDefault.xml");
    store()->setBoolForKey("music off", true);
    store()->setIntegerForKey("coins", -12);
    store()->setFloatForKey("volume", 0.1f);
    store()->setDoubleForKey("time", 1.0 / 3.0);
    store()->setStringForKey("outfit", "hat <red> & \"blue\"");
    store()->setStringForKey("", "empty key");

    // What another process would read right now.
    store()->reload();
    EXPECT_TRUE(store()->getBoolForKey("music off", false));
    EXPECT_EQ(store()->getIntegerForKey("coins", 0), -12);
    // Compared exactly, not nearly: the text in the file must carry enough digits to rebuild the
    // same float and the same double.
    EXPECT_EQ(store()->getFloatForKey("volume", 0), 0.1f);
    EXPECT_EQ(store()->getDoubleForKey("time", 0), 1.0 / 3.0);
    EXPECT_EQ(store()->getStringForKey("outfit", ""), "hat <red> & \"blue\"");
    EXPECT_EQ(store()->getStringForKey("", ""), "empty key");

    store()->setIntegerForKey("coins", 5);
    store()->deleteValueForKey("outfit");
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("coins", 0), 5);
    EXPECT_EQ(store()->getStringForKey("outfit", "gone"), "gone");
    // One name in the listing means that the writes left no temporary file next to the store.
    EXPECT_EQ(files()->listFiles(dir), std::vector<std::string>{"UserDefault.xml"});
    EXPECT_TRUE(logLines.empty());
}

TEST_F(UserDefaultTest, KeysAndStringsComeBackExactlyAfterAReload) {
    const std::string texts[] = {
        "a\r\nb\rc", "\r", "\n", "line\nfeed", "\ttab\t", " spaced ", "say \"hi\" & 'bye'", "<b>&amp;</b>",
        "]]>", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x91\xB6 baby", "", "&#13;",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Each text serves once as a key and once as a value, since both have to be escaped. An
        // XML parser turns a raw carriage return into a line feed, and the literal text &#13; must
        // return as five characters, not as a carriage return.
        store()->setStringForKey(text.c_str(), "value of " + text);
        store()->setStringForKey("value", text);
        store()->reload();
        EXPECT_EQ(store()->getStringForKey(text.c_str(), "absent"), "value of " + text);
        EXPECT_EQ(store()->getStringForKey("value", "absent"), text);
        store()->deleteValueForKey(text.c_str());
    }
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(slurp("UserDefault.xml").find('\r'), std::string::npos) << "no raw carriage return in the file";
}

TEST_F(UserDefaultTest, ACharacterTheFileCannotHoldIsRefusedAndTheOldValueKept) {
    store()->setStringForKey("name", "Anna");
    const std::string before = slurp("UserDefault.xml");
    // Each entry holds at least one character that XML 1.0 does not allow, even in escaped form.
    const std::string refused[] = {"bell\a", "\x1B[0m", "\x7F\x1F", "\xEF\xBF\xBF", "\xEF\xBF\xBE"};
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        logLines.clear();
        store()->setStringForKey("name", text);
        store()->setStringForKey(text.c_str(), "x");
        store()->setIntegerForKey(text.c_str(), 1);
        // One line for the refused value and one for each of the two refused keys.
        EXPECT_EQ(logLines.size(), 3u);
        EXPECT_EQ(store()->getStringForKey("name", ""), "Anna");
        EXPECT_EQ(store()->getIntegerForKey(text.c_str(), -1), -1);
    }
    logLines.clear();
    // The length is given because a plain C string would end at the zero byte. Keys are passed as
    // C strings, so only a value can hold this character.
    store()->setStringForKey("name", std::string("a\0b", 3));
    EXPECT_EQ(logLines, std::vector<std::string>{"UserDefault: cannot store \"name\": its value holds U+0000; the old "
                                                 "value is kept"});
    EXPECT_EQ(store()->getStringForKey("name", ""), "Anna");
    // Byte for byte the same file: a refused call must not change what is stored.
    EXPECT_EQ(slurp("UserDefault.xml"), before);
}

TEST_F(UserDefaultTest, CreatesTheWritableFolderWhenMissing) {
    // Two missing levels, and no trailing slash, so both the folders and the separator have to be
    // supplied by the code under test.
    files()->setWritablePath(dir + "new/data");
    store()->reload();
    store()->setIntegerForKey("coins", 3);
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("coins", 0), 3);
    EXPECT_TRUE(files()->isFileExist(dir + "new/data/UserDefault.xml"));
}

TEST_F(UserDefaultTest, DamagedFileIsKeptAsideAndAFreshStoreBegins) {
    // A cut-off document, an empty file and a well-formed plist whose root is not a dict all count
    // as damaged.
    const std::string damaged[] = {"<plist><dict><key>coins</key><integer>4", "", "\x00\xff garbage",
                                   "<plist><array/></plist>"};
    int round = 0;
    for (const std::string& bytes : damaged) {
        put("UserDefault.xml", bytes);
        logLines.clear();
        store()->reload();
        EXPECT_EQ(store()->getIntegerForKey("coins", -1), -1);
        EXPECT_FALSE(logLines.empty());
        // Round 0 expects UserDefault.xml.damaged, round 1 UserDefault.xml.damaged.1, and so on,
        // because the earlier copies are still in the folder.
        std::string aside = "UserDefault.xml.damaged" + (round ? "." + std::to_string(round) : "");
        EXPECT_EQ(slurp(aside), bytes) << "an earlier damaged file is never overwritten";
        ++round;

        // The store must be usable straight after the damage; the next round overwrites this good
        // file with its own bytes.
        store()->setIntegerForKey("coins", 9);
        store()->reload();
        EXPECT_EQ(store()->getIntegerForKey("coins", 0), 9);
    }
}

TEST_F(UserDefaultTest, AStaleTemporaryFileFromACrashIsIgnoredAndRemoved) {
    store()->setIntegerForKey("coins", 8);
    // The leftover holds 99 and is cut off, so reading 8 proves that the finished file was used.
    put("UserDefault.xml.tmp-Ab12Cd", "<plist><dict><key>coins</key><integer>99");
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("coins", 0), 8);
    EXPECT_EQ(files()->listFiles(dir), std::vector<std::string>{"UserDefault.xml"});
}

// A child process writes as fast as it can and is killed mid-way; the store it leaves must read back
// whole, holding one of the states the child had written.
TEST_F(UserDefaultTest, SurvivesAProcessKilledBetweenWrites) {
    // The pipe lets the parent wait until the child has written for a while, so that the kill does
    // not come before the first values.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        for (int i = 1; i <= 5000; ++i) {
            store()->setIntegerForKey("counter", i);
            // Written after counter, so at any moment last equals counter or is one behind it. The
            // check at the end rests on this order.
            store()->setStringForKey("last", std::to_string(i));
            if (i == 20 && write(ready[1], "r", 1) != 1) {
                _exit(2);
            }
        }
        // _exit skips the rest of the test and the fixture's TearDown, which in the child would
        // delete the folder the parent still needs.
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read
    // return 0 instead of blocking forever.
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child's end makes sure nobody is still writing when the store is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    store()->reload();
    int counter = store()->getIntegerForKey("counter", -1);
    int last = std::stoi(store()->getStringForKey("last", "-1"));
    EXPECT_GE(counter, 20);
    // A kill between the two setters of round 21 leaves counter 21 and last 20; a kill after both
    // leaves 21 and 21.
    EXPECT_TRUE(last == counter || last == counter - 1) << counter << " " << last;
    EXPECT_FALSE(files()->isFileExist(dir + "UserDefault.xml.damaged"));
    // The kill may have left a temporary file behind; the reload above must have removed it.
    EXPECT_EQ(files()->listFiles(dir), std::vector<std::string>{"UserDefault.xml"});
}

} // namespace
