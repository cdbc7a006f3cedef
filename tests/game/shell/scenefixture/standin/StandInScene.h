#pragma once

#include "game/shell/PBase.h"

#include <map>
#include <string>
#include <vector>

// A play scene with a draggable "tool" and a "target", recording the touch protocol's callbacks on the
// tool: each callback in the order it was first called, and how often.
class StandInScene : public PBase {
public:
    static constexpr GameNumber NUMBER = 5;
    static std::vector<std::string> s_events;
    static std::map<std::string, int> s_counts;

    GameNumber getGameNumber() override { return NUMBER; }
    bool setUpScene() override;

private:
    static bool record(const std::string& event);
};
