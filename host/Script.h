#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// One line of a host script.
struct ScriptCommand {
    enum class Kind {
        Wait,          // wait S
        Tap,           // tap X Y
        Drag,          // drag X1 Y1 X2 Y2 S
        Down,          // down ID X Y
        Move,          // move ID X Y
        Up,            // up ID X Y
        TapNode,       // tap-node NAME
        DragNode,      // drag-node NAME X Y S (to the design point X Y)
        DragNodeTo,    // drag-node-to NAME OTHER S
        KeyBack,       // key back
        KeyMenu,       // key menu
        Background,    // background S
        Screenshot,    // screenshot FILE
        DumpTree,      // dump-tree FILE
        ExpectNode,    // expect-node NAME
        ExpectNoNode,  // expect-no-node NAME
        ExpectLog,     // expect-log TEXT (the rest of the line)
        ExpectSetting, // expect-setting KEY VALUE (the rest of the line)
    };

    Kind kind;
    int line = 0;         // 1-based
    std::string source;   // the line as written, without its comment
    std::vector<float> numbers;
    int touchId = 0;
    std::string name;     // node name, file, text or key
    std::string other;    // second node name, or the expected value
};

// A script: one command a line; blank lines are skipped; '#' at the start of a line or after a blank
// starts a comment.
class Script {
public:
    // Null (and *error naming the line) when a line is not a command.
    static std::optional<Script> parse(const std::string& text, std::string* error);
    static std::optional<Script> load(const std::string& path, std::string* error);

    const std::vector<ScriptCommand>& commands() const { return _commands; }

private:
    std::vector<ScriptCommand> _commands;
};

} // namespace host
