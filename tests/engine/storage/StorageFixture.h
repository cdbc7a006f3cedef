/*
 * Gives a storage test its own temporary folder, makes that folder the writable path of the shared
 * FileUtils, and collects log output in logLines. SetUp and TearDown bracket each test, resetting
 * the FileUtils singleton on both sides so that no path leaks into the next. Derived fixtures that
 * override them must call these versions too.
 */
#pragma once

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh temporary folder per test (also the writable folder) and a captured log.
class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "storage-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so dir can be built from pattern only after this
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
        files()->reset();
        files()->setWritablePath(dir);
        previousSink = engine::Log::setSink([this](const std::string& tag, const std::string& text) {
            logLines.push_back(tag + ": " + text);
        });
    }

    void TearDown() override {
        // The installed sink captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        engine::Log::setSink(previousSink);
        files()->reset();
        std::filesystem::remove_all(dir);
    }

    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    // Writes directly, so tests do not depend on the code they check.
    std::string put(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path path = dir + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::string slurp(const std::string& relative) const {
        std::string bytes;
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        if (std::FILE* file = std::fopen((dir + relative).c_str(), "rb")) {
            char buffer[4096];
            std::size_t count;
            while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                bytes.append(buffer, count);
            }
            std::fclose(file);
        }
        return bytes;
    }

    std::string dir;
    std::vector<std::string> logLines;
    engine::Log::Sink previousSink;
};
