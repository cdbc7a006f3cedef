/*
 * Starts the host from the command line: bad options print the error and usage to stderr, help
 * goes to stdout and counts as success, and otherwise the host's run gives the exit code.
 */
#include "host/GameEntry.h"
#include "host/Host.h"
#include "host/HostOptions.h"

#include "engine/app/Application.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<host::HostOptions> options = host::parseHostOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "game: %s\n\n%s", error.c_str(), host::hostUsage().c_str());
        return host::Host::kExitCannotStart;
    }
    if (options->help) {
        std::fputs(host::hostUsage().c_str(), stdout);
        return host::Host::kExitOk;
    }
    // Declared before the host, so it is destroyed after it.
    std::unique_ptr<engine::Application> application = host::createGameApplication();
    host::Host gameHost(*options);
    return gameHost.run(*application, host::gameJavaCallback());
}
