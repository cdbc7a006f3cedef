/*
 * Carries out script commands by feeding input to the host and stepping its frames. Results travel
 * as text: an empty string is success, anything else says what went wrong, and run prints it with
 * the script line and stops. Touches and keys are queued first and take effect in the step that
 * follows, so gestures are built from single touches with one step each. Node commands look up the
 * node's centre in the running scene and then act like their point versions; checks advance no
 * frame and see what the line before left behind.
 */
#include "host/ScriptRunner.h"

#include "host/Host.h"
#include "host/SceneQuery.h"

#include "engine/app/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/storage/UserDefault.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace host {

namespace {

using Kind = ScriptCommand::Kind;
using Code = engine::EventTouch::EventCode;

// Passed as the default when a setting is read, so getting it back means the key is not stored.
// The leading control character keeps it apart from ordinary text values.
constexpr const char* kAbsent = "\x01(absent)";
constexpr double kFramesPerSecond = 60.0;

bool toDouble(const std::string& text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// May be null; the scene queries take a null root and find nothing.
engine::Node* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

} // namespace

ScriptRunner::ScriptRunner(Host& host, std::string scriptName) : _host(host), _scriptName(std::move(scriptName)) {}

int ScriptRunner::run(const Script& script, bool programRuns) {
    for (const ScriptCommand& command : script.commands()) {
        // Once an end has been requested, the next line fails without being carried out. If the
        // last line is the one that brings the end and it succeeds, the script still passes.
        std::string failure = programRuns ? execute(command) : stepped(false);
        programRuns = !engine::Director::getInstance()->isEndRequested();
        if (!failure.empty()) {
            std::fprintf(stderr, "script %s:%d: %s (%s)\n", _scriptName.c_str(), command.line, failure.c_str(),
                         command.source.c_str());
            return Host::kExitFailed;
        }
    }
    return Host::kExitOk;
}

std::string ScriptRunner::execute(const ScriptCommand& c) {
    // The indexes below are not checked. They rely on the parser's form for each kind: drag-node,
    // for example, always brings three numbers, X, Y and the duration.
    const std::vector<float>& n = c.numbers;
    engine::Vec2 from, to;
    switch (c.kind) {
    case Kind::Wait:
        return stepped(_host.stepFor(n[0]));
    case Kind::Tap:
        return tap({n[0], n[1]});
    case Kind::Drag:
        return drag({n[0], n[1]}, {n[2], n[3]}, n[4]);
    case Kind::Down:
        return touch(Code::BEGAN, c.touchId, {n[0], n[1]});
    case Kind::Move:
        return touch(Code::MOVED, c.touchId, {n[0], n[1]});
    case Kind::Up:
        return touch(Code::ENDED, c.touchId, {n[0], n[1]});
    case Kind::TapNode:
        return findNode(c.name, &from) ? tap(from) : "no visible running node " + c.name;
    case Kind::DragNode:
        return findNode(c.name, &from) ? drag(from, {n[0], n[1]}, n[2]) : "no visible running node " + c.name;
    case Kind::DragNodeTo:
        // Both centres are read before the first touch, so the drag heads for where the second
        // node was at the start, even if it moves meanwhile.
        if (!findNode(c.name, &from)) {
            return "no visible running node " + c.name;
        }
        return findNode(c.other, &to) ? drag(from, to, n[0]) : "no visible running node " + c.other;
    case Kind::KeyBack:
    case Kind::KeyMenu:
        _host.queueKey(c.kind == Kind::KeyBack ? engine::EventKeyboard::KeyCode::KEY_BACK
                                                : engine::EventKeyboard::KeyCode::KEY_MENU);
        return stepped(_host.step());
    case Kind::Background: {
        _host.enterBackground();
        // The result is held back until after enterForeground, so the host returns to the
        // foreground even when the program ended during the stay.
        bool runs = _host.stepFor(n[0]);
        _host.enterForeground();
        return stepped(runs);
    }
    case Kind::Screenshot:
        return _host.saveScreenshot(_host.outputPath(c.name)) ? "" : "cannot write the screenshot";
    case Kind::DumpTree:
        return dumpTree(c.name);
    case Kind::ExpectNode:
        return findNode(c.name, &from) ? "" : "expected a visible running node " + c.name;
    case Kind::ExpectNoNode:
        return findNode(c.name, &from) ? "expected no visible running node " + c.name : "";
    case Kind::ExpectLog:
        return _host.logContains(c.name) ? "" : "no log line contains \"" + c.name + "\"";
    case Kind::ExpectSetting:
        return expectSetting(c.name, c.other);
    }
    return "unknown command";
}

// Takes two steps, one for the press and one for the release. If the program ends at the press, no
// release is sent.
std::string ScriptRunner::tap(const engine::Vec2& point) {
    std::string failure = touch(Code::BEGAN, 0, point);
    return failure.empty() ? touch(Code::ENDED, 0, point) : failure;
}

std::string ScriptRunner::drag(const engine::Vec2& from, const engine::Vec2& to, double seconds) {
    std::string failure = touch(Code::BEGAN, 0, from);
    // One move per frame at 60 a second, and at least one, so a duration of 0 still moves to the
    // target. For 0.5 s there are 30 moves, 32 steps with press and release; from x 100 to 400,
    // move 15 has t = 0.5 and lands at 250.
    const long long moves = std::max(1LL, std::llround(seconds * kFramesPerSecond));
    for (long long k = 1; failure.empty() && k <= moves; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(moves);
        failure = touch(Code::MOVED, 0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    // Releases at the exact target, free of any rounding in the last move.
    return failure.empty() ? touch(Code::ENDED, 0, to) : failure;
}

// Each touch is dispatched by the frame that follows it.
std::string ScriptRunner::touch(Code code, int id, const engine::Vec2& point) {
    _host.queueTouch(code, id, point);
    return stepped(_host.step());
}

std::string ScriptRunner::stepped(bool programRuns) const {
    return programRuns ? "" : "the program ended before this line finished";
}

std::string ScriptRunner::expectSetting(const std::string& key, const std::string& expected) const {
    std::string stored = engine::UserDefault::getInstance()->getStringForKey(key.c_str(), kAbsent);
    if (stored == kAbsent) {
        return "the setting " + key + " is not stored";
    }
    double storedNumber = 0, expectedNumber = 0;
    // Equal text passes at once; otherwise both sides must be complete numbers of the same value,
    // so a stored "1.0" matches an expected "1", while "true" matches only itself.
    bool same = stored == expected ||
                (toDouble(stored, storedNumber) && toDouble(expected, expectedNumber) && storedNumber == expectedNumber);
    return same ? "" : "the setting " + key + " is " + stored + ", not " + expected;
}

std::string ScriptRunner::dumpTree(const std::string& file) const {
    std::string path = _host.outputPath(file);
    std::ofstream out(path, std::ios::binary);
    // With no running scene the dump is empty and the file is still written. A file that could not
    // be opened shows up in the stream state checked next.
    out << SceneQuery::dumpTree(runningScene());
    return out.good() ? "" : "cannot write " + path;
}

// The centre is written only when a node is found; the caller's value is otherwise left as it was.
bool ScriptRunner::findNode(const std::string& name, engine::Vec2* centre) const {
    engine::Node* node = SceneQuery::findFrontMost(runningScene(), name);
    if (node) {
        *centre = SceneQuery::centreOf(node);
    }
    return node != nullptr;
}

} // namespace host
