#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace engine::test {

// A virtual X server of the binary's own, when there is no display: Xvfb picks a free display number
// and writes it to a pipe (so parallel test binaries never race for one); ended with the binary.
class VirtualDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("DISPLAY")) {
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        _server = fork();
        if (_server == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        const ssize_t got = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        if (got > 0) {
            setenv("DISPLAY", (":" + std::string(number, static_cast<std::size_t>(got) - 1)).c_str(), 1);
            // With a display but no session bus, the first D-Bus client (SDL's, as it starts) would
            // launch a bus through the X server and wait on it: point at one that fails at once.
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus", 0);
        }
    }
    void TearDown() override {
        if (_server > 0) {
            kill(_server, SIGTERM);
            waitpid(_server, nullptr, 0);
        }
    }

private:
    pid_t _server = -1;
};
// Window runs under the address sanitizer: the X libraries that SDL loads keep allocations past their
// unloading, where the leak report cannot name (nor suppress) them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kWindowLeaksUnderSanitizer = true;
#else
inline constexpr bool kWindowLeaksUnderSanitizer = false;
#endif

} // namespace engine::test
