#pragma once

#include "host/Script.h"

#include "engine/core/Vec2.h"
#include "engine/events/EventTouch.h"

#include <string>

namespace host {

class Host;

// Runs a script's commands in order against a running host. The first failed check (or a command that
// cannot be carried out) stops the run with a message naming the script line on stderr.
class ScriptRunner {
public:
    ScriptRunner(Host& host, std::string scriptName);
    // Host::kExitOk, or Host::kExitFailed after the first failure. programRuns: the program has not
    // ended before the script starts.
    int run(const Script& script, bool programRuns = true);
    // One command; empty when it succeeded, else what went wrong.
    std::string execute(const ScriptCommand& command);

private:
    std::string tap(const engine::Vec2& point);
    std::string drag(const engine::Vec2& from, const engine::Vec2& to, double seconds);
    std::string touch(engine::EventTouch::EventCode code, int id, const engine::Vec2& point);
    std::string expectSetting(const std::string& key, const std::string& expected) const;
    std::string dumpTree(const std::string& file) const;
    // The front-most visible running node of that name in the running scene, with its centre.
    bool findNode(const std::string& name, engine::Vec2* centre) const;
    std::string stepped(bool programRuns) const;

    Host& _host;
    std::string _scriptName;
};

} // namespace host
