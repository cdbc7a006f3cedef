/*
 * Turns script text into a list of typed commands, or into an error naming the first bad line.
 * Each line loses its comment and outer blanks and is split into words; the first word picks a
 * form from a table, and the form's letters say how to read the rest. Numbers, touch id and up to
 * two texts land in the command, so whoever runs it need not parse again. Loading a file only
 * reads it and hands the text to the same parser.
 */
#include "host/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace host {

namespace {

using Kind = ScriptCommand::Kind;

std::string withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A '#' inside a word is kept, so node names and log texts may contain one: "tap-node a#1
        // # first" becomes "tap-node a#1 ".
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::string trim(const std::string& text) {
    // The '\r' matters for files with Windows line ends: they are read in binary mode, and getline
    // removes only the '\n'.
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string token; in >> token;) {
        out.push_back(token);
    }
    return out;
}

// The text after the first n tokens.
std::string restAfter(const std::string& text, int n) {
    // Each round skips blanks, then one token, leaving the position just behind it. For
    // "expect-setting key a  b" and n = 2 the result is "a  b": blanks inside the rest survive,
    // which joining the split words would lose.
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = text.find_first_not_of(" \t", at);
        at = text.find_first_of(" \t", at);
        if (at == std::string::npos) {
            return "";
        }
    }
    return trim(text.substr(at));
}

bool toFloat(const std::string& text, float& out) {
    // The whole word must be used up, so "12px" fails. from_chars also reads "inf" and "nan",
    // which the finite check turns away; a value too large for a float comes back as an error.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

bool toInt(const std::string& text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// How a command's arguments look: 'n' a number, 'd' a duration (>= 0), 'i' a touch id, 's' a word,
// 'r' the rest of the line (at least one word).
struct Form {
    Kind kind;
    std::string args;
};

const std::map<std::string, Form>& forms() {
    static const std::map<std::string, Form> table = {
        {"wait", {Kind::Wait, "d"}},
        {"tap", {Kind::Tap, "nn"}},
        {"drag", {Kind::Drag, "nnnnd"}},
        {"down", {Kind::Down, "inn"}},
        {"move", {Kind::Move, "inn"}},
        {"up", {Kind::Up, "inn"}},
        {"tap-node", {Kind::TapNode, "s"}},
        {"drag-node", {Kind::DragNode, "snnd"}},
        {"drag-node-to", {Kind::DragNodeTo, "ssd"}},
        {"background", {Kind::Background, "d"}},
        {"screenshot", {Kind::Screenshot, "r"}},
        {"dump-tree", {Kind::DumpTree, "r"}},
        {"expect-node", {Kind::ExpectNode, "s"}},
        {"expect-no-node", {Kind::ExpectNoNode, "s"}},
        {"expect-log", {Kind::ExpectLog, "r"}},
        {"expect-setting", {Kind::ExpectSetting, "sr"}},
    };
    return table;
}

// Fills the command from the words; an error text when they do not fit the form.
std::string fill(ScriptCommand& command, const Form& form, const std::vector<std::string>& words,
                 const std::string& text) {
    // Word 0 is the command itself, so arguments start at 1.
    std::size_t word = 1;
    for (char arg : form.args) {
        if (arg == 'r') {
            // Takes everything that is left, so it has to be the last letter of a form. As the
            // only argument the text goes to the name; after a word, as in expect-setting, it goes
            // to the other field.
            std::string rest = restAfter(text, static_cast<int>(word));
            if (rest.empty()) {
                return "missing text";
            }
            (command.name.empty() && word == 1 ? command.name : command.other) = rest;
            return "";
        }
        if (word >= words.size()) {
            return "missing arguments";
        }
        const std::string& value = words[word++];
        float number = 0;
        switch (arg) {
        case 'n':
        case 'd':
            if (!toFloat(value, number) || (arg == 'd' && number < 0)) {
                return "bad number: " + value;
            }
            command.numbers.push_back(number);
            break;
        case 'i':
            if (!toInt(value, command.touchId)) {
                return "bad touch id: " + value;
            }
            break;
        // The first word fills the name, the second the other field: "drag-node-to A B 1" gives
        // name A, other B and the one number 1.
        default:
            (command.name.empty() ? command.name : command.other) = value;
        }
    }
    return word == words.size() ? "" : "too many arguments";
}

} // namespace

std::optional<Script> Script::parse(const std::string& text, std::string* error) {
    Script script;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::string source = trim(withoutComment(line));
        std::vector<std::string> words = tokens(source);
        if (words.empty()) {
            continue;
        }
        // The kind here is provisional; each branch that accepts the line sets the real one.
        ScriptCommand command{Kind::Wait, lineNumber, source, {}, 0, {}, {}};
        std::string problem;
        // Handled outside the table because the second word decides the kind. A wrong key also
        // gets a kind, but the problem text stops the parse before the command is stored.
        if (words[0] == "key") {
            bool known = words.size() == 2 && (words[1] == "back" || words[1] == "menu");
            command.kind = words.size() == 2 && words[1] == "menu" ? Kind::KeyMenu : Kind::KeyBack;
            problem = known ? "" : "key takes back or menu";
        } else if (auto form = forms().find(words[0]); form != forms().end()) {
            command.kind = form->second.kind;
            problem = fill(command, form->second, words, source);
        } else {
            problem = "unknown command " + words[0];
        }
        // One bad line rejects the whole script, so no part of a faulty script is ever returned.
        // The error pointer is written without a check and must not be null.
        if (!problem.empty()) {
            *error = "line " + std::to_string(lineNumber) + ": " + problem + ": " + source;
            return std::nullopt;
        }
        script._commands.push_back(std::move(command));
    }
    return script;
}

std::optional<Script> Script::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves the text empty and parses to a script with no commands, which is not an
    // error.
    text << in.rdbuf();
    return parse(text.str(), error);
}

} // namespace host
