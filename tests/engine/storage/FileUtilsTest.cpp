/*
 * Checks how file names are looked up through search roots, and how files are read, written,
 * listed and removed. The fixture gives a folder, helpers to place and read files there, and the
 * file object under test. Lookups go through a cache, so some tests change roots or remove a file
 * and ask again. The last test changes roots while other threads are looking names up.
 */
#include "StorageFixture.h"

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using FileUtilsTest = StorageFixture;

TEST_F(FileUtilsTest, RootsAreSearchedInOrder) {
    put("first/shared.txt", "from first");
    put("second/shared.txt", "from second");
    put("second/sub/only-second.txt", "only");
    // One root is given without a closing slash and one with it; both come back with one.
    files()->setSearchPaths({dir + "first", dir + "second/"});

    EXPECT_EQ(files()->fullPathForFilename("shared.txt"), dir + "first/shared.txt");
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "from first");
    EXPECT_EQ(files()->fullPathForFilename("sub/only-second.txt"), dir + "second/sub/only-second.txt");
    EXPECT_EQ(files()->fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files()->fullPathForFilename(""), "");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{dir + "first/", dir + "second/"}));

    // New roots must not answer from the cache filled under the old ones.
    files()->setSearchPaths({dir + "second"});
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "from second");
    // An added root goes to the end, so second still wins.
    files()->addSearchPath(dir + "first");
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "from second");
}

TEST_F(FileUtilsTest, AbsolutePathsPassThrough) {
    std::string path = put("root/a.txt", "abs");
    files()->setSearchPaths({dir + "elsewhere"});
    EXPECT_EQ(files()->fullPathForFilename(path), path);
    EXPECT_EQ(files()->getStringFromFile(path), "abs");
    // An absolute name comes back as it is even when nothing is there; isFileExist() is what tells
    // the two cases apart.
    EXPECT_EQ(files()->fullPathForFilename(dir + "nope.txt"), dir + "nope.txt");
    EXPECT_FALSE(files()->isFileExist(dir + "nope.txt"));
}

TEST_F(FileUtilsTest, ARootRelativeToTheWorkingFolderAnswersPathsThatResolveToThemselves) {
    std::string path = put("relative/a.txt", "rel");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    files()->setSearchPaths({"relative"});
    // The working folder is put back before the first lookup, so the relative root has to become
    // absolute when it is set. Left relative, it would be resolved against the wrong folder.
    std::filesystem::current_path(previous);

    EXPECT_EQ(files()->fullPathForFilename("a.txt"), path);
    EXPECT_EQ(files()->fullPathForFilename(files()->fullPathForFilename("a.txt")), path);
}

TEST_F(FileUtilsTest, FilesAndFoldersExistThroughTheRoots) {
    put("root/images/a.png", "png");
    files()->setSearchPaths({dir + "root"});
    EXPECT_TRUE(files()->isFileExist("images/a.png"));
    EXPECT_FALSE(files()->isFileExist("images"));
    EXPECT_TRUE(files()->isDirectoryExist("images"));
    EXPECT_TRUE(files()->isDirectoryExist(dir + "root/images/"));
    EXPECT_FALSE(files()->isDirectoryExist("images/a.png"));
    EXPECT_FALSE(files()->isFileExist("images/b.png"));

    // A removed file is not answered from the cache afterwards.
    ASSERT_TRUE(files()->removeFile(dir + "root/images/a.png"));
    EXPECT_FALSE(files()->isFileExist("images/a.png"));
    EXPECT_EQ(files()->fullPathForFilename("images/a.png"), "");
    EXPECT_FALSE(files()->removeFile(dir + "root/images/a.png"));
}

TEST_F(FileUtilsTest, ReadsBytesExactly) {
    // The length is given because the bytes hold a zero, which would end a plain C string after
    // four.
    const std::string bytes("\x89PNG\0\r\n\xff", 8);
    put("blob.bin", bytes);
    files()->setSearchPaths({dir});
    std::vector<unsigned char> data = files()->getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files()->getStringFromFile("blob.bin"), bytes);
    EXPECT_TRUE(files()->getDataFromFile("missing.bin").empty());
    EXPECT_EQ(files()->getStringFromFile("missing.bin"), "");
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlash) {
    files()->setWritablePath(dir + "data");
    EXPECT_EQ(files()->getWritablePath(), dir + "data/");

    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv() may invalidate the pointer that getenv() gave.
    std::string previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/somewhere/share", 1);
    // The path set above would stay in force; reset() makes the next call work it out from the
    // environment.
    files()->reset();
    EXPECT_EQ(files()->getWritablePath(), "/somewhere/share/careanddress/");
    // A relative value does not count, and the path falls back to the home folder.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    files()->reset();
    EXPECT_EQ(files()->getWritablePath(), std::string(std::getenv("HOME")) + "/.local/share/careanddress/");
    if (saved) {
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(FileUtilsTest, WritesReplaceAtomicallyAndLeaveNoTemporaryFile) {
    std::string path = dir + "save.txt";
    ASSERT_TRUE(files()->writeStringToFile("old contents", path));
    ASSERT_TRUE(files()->writeDataToFile({'n', 'e', 'w', '\0', 'x'}, path));
    // Length 5 keeps the zero in the middle, so the byte after it must reach the file as well.
    EXPECT_EQ(slurp("save.txt"), std::string("new\0x", 5));
    ASSERT_TRUE(files()->writeStringToFile("", path));
    EXPECT_EQ(slurp("save.txt"), "");
    // The listing would show a temporary file left beside the save.
    EXPECT_EQ(files()->listFiles(dir), std::vector<std::string>{"save.txt"});

    // A write does not create missing folders.
    EXPECT_FALSE(files()->writeStringToFile("lost?", dir + "no/such/folder/save.txt"));
    EXPECT_FALSE(files()->writeStringToFile("x", ""));
    EXPECT_FALSE(logLines.empty()) << "a failed write says why";
}

TEST_F(FileUtilsTest, CreatesFoldersAndListsFileNames) {
    ASSERT_TRUE(files()->createDirectory(dir + "shots/2024/"));
    EXPECT_TRUE(files()->createDirectory(dir + "shots/2024")) << "an existing folder is a success";
    put("shots/b.png", "b");
    put("shots/a.png", "a");
    put("shots/2024/inner.png", "i");
    // Names come sorted, though b was written first, and neither the folder 2024 nor the file
    // inside it is listed.
    EXPECT_EQ(files()->listFiles(dir + "shots"), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_TRUE(files()->listFiles(dir + "missing").empty());

    put("plain-file", "x");
    EXPECT_FALSE(files()->createDirectory(dir + "plain-file/sub"));
}

TEST_F(FileUtilsTest, LooksUpPathsOnManyThreadsWhileRootsChange) {
    for (int i = 0; i < 20; ++i) {
        put("a/file" + std::to_string(i), "a");
        put("b/file" + std::to_string(i), "b");
    }
    files()->setSearchPaths({dir + "a"});
    // Readers just set a flag, and the check is made on the main thread after they end.
    std::atomic<bool> wrong{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                std::string name = "file" + std::to_string(round % 20);
                std::string path = files()->fullPathForFilename(name);
                // The root may change at any moment, so either answer is right; an empty path or a
                // mix of the two is not.
                if (path != dir + "a/" + name && path != dir + "b/" + name) {
                    wrong = true;
                }
            }
        });
    }
    for (int round = 0; round < 100; ++round) {
        files()->setSearchPaths({round % 2 ? dir + "b" : dir + "a"});
        files()->setWritablePath(dir);
        (void)files()->getWritablePath();
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_FALSE(wrong);
    files()->setSearchPaths({dir + "b"});
    // With the threads done, the cache must not hold on to an answer from root a.
    EXPECT_EQ(files()->fullPathForFilename("file3"), dir + "b/file3");
}

} // namespace
