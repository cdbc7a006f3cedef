/*
 * Builds a result around its request, taking over the request's ownership.
 */
#include "framework/layout/PreloadJsonResourceInfo.h"

PreloadJsonResourceInfo::PreloadJsonResourceInfo(std::unique_ptr<PreloadInfo> request_)
    : request(std::move(request_)) {}
