/*
 * Formats debug lines and hands them to the installed sink, or to stderr when there is none. One
 * mutex guards both the sink and the writes to stderr.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

} // namespace

void Log::debug(const std::string& tag, const std::string& text) {
    Sink sink;
    {
        // The sink is copied under the lock and called outside it, so a sink may itself log or
        // call setSink without deadlock.
        std::lock_guard lock(logMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(tag, text);
        return;
    }
    std::lock_guard lock(logMutex());
    std::fprintf(stderr, "D/%s: %s\n", tag.c_str(), text.c_str());
}

void Log::debugf(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring pass uses up its argument list, so it gets a copy and the real pass keeps the
    // original.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    // A formatting error gives a negative length; the line is then logged with empty text.
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    debug(tag, text);
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace engine
