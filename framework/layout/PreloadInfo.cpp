/*
 * Constructors and destructor live here because destroying the result member needs its complete
 * type, which the header only forward-declares.
 */
#include "framework/layout/PreloadInfo.h"

#include "framework/layout/PreloadJsonResourceInfo.h"

PreloadInfo::PreloadInfo() = default;

PreloadInfo::PreloadInfo(std::string path_, std::string atlasPath_, void* userData_, Callback callback_)
    : path(std::move(path_)), atlasPath(std::move(atlasPath_)), userData(userData_), callback(std::move(callback_)) {}

PreloadInfo::~PreloadInfo() = default;
