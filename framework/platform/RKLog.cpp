/*
 * Logs function and message as arguments, so percent signs print literally.
 */
#include "framework/platform/RKLog.h"

#include "engine/core/Log.h"

void RKLog::line(const char* function, const std::string& message) {
    engine::Log::debugf(TAG, "%s: %s", function, message.c_str());
}
