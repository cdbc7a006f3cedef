#pragma once

#include "host/Script.h"
#include "host/ScriptRunner.h"

#include "engine/core/Vec2.h"

#include <cstdint>
#include <fstream>
#include <random>
#include <string>

namespace host {

class Host;

// A random player, as a child plays: taps, drags and two-finger touches at random points (half of them
// starting on a visible touch-enabled node, drags half the time ending on another), the back key (not
// on the home page, where it asks to quit; nor the menu key, which always does), short trips to the background;
// and every 30 s of play a walk back to the map by the back key. Reproducible from its seed: each input
// is a script line, carried out by the script runner and written to the log, so the log replays the
// run. Checks while it plays: no unexpected end, a stored settings file that always parses, the map
// reached within 10 s of back keys. The first failure prints the seed and ends the play. Main thread.
class Monkey {
public:
    Monkey(Host& host, std::uint32_t seed, const std::string& logPath);

    // Plays until the director has counted frameLimit frames; Host::kExitOk or Host::kExitFailed.
    // `before`: what ran before (written at the head of the log, so that it replays alone).
    int play(std::int64_t frameLimit, const Script* before);

private:
    // One random input; empty when it was carried out, else why not.
    std::string playOneInput();
    std::string walkBackToMap();
    std::string checkSettingsParse() const;
    // Carries out and logs one script line.
    std::string perform(const std::string& line);

    std::string tapLine();
    std::string dragLine();
    std::string twoFingerLines();
    engine::Vec2 randomPoint();
    // The centre of a random visible touch-enabled node, or a random point when there is none.
    engine::Vec2 randomNodePoint();
    engine::Vec2 startPoint();
    double randomBetween(double from, double to);
    static std::string point(const engine::Vec2& p);
    static std::string seconds(double value);
    std::string runningLayerClass() const;
    std::int64_t frameCount() const;

    Host& _host;
    ScriptRunner _runner;
    std::uint32_t _seed;
    std::mt19937 _random;
    std::ofstream _log;
};

} // namespace host
