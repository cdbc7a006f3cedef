#pragma once

#include <functional>
#include <string>

namespace engine {

// Debug log. Lines go to stderr as "D/<tag>: <text>", or to the sink a test installs.
class Log {
public:
    using Sink = std::function<void(const std::string& tag, const std::string& text)>;

    static void debug(const std::string& tag, const std::string& text);
    // printf-style convenience; the format is always the caller's own constant.
    static void debugf(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Replaces the sink; an empty sink restores stderr. Answers the previous sink.
    static Sink setSink(Sink sink);
};

} // namespace engine
