#pragma once

#include <string>

// The one shape of a failure report in the framework and the game: a "function: message" line under
// the log tag "RKUtils", written once where the reason is known (callers of a failed call do not log
// again). Any thread; the engine's log serialises the lines.
class RKLog {
public:
    static constexpr const char* TAG = "RKUtils";

    static void line(const char* function, const std::string& message);
};
