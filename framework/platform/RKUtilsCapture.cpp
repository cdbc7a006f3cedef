#include "framework/platform/RKUtils.h"

bool RKUtils::s_isCaptureScreen = false;
bool RKUtils::s_isCaptureScreenFrameSize = false;
engine::Vec2 RKUtils::s_isCaptureScreenOffset;
