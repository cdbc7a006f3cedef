/*
 * Holds a JSON value as a tree and writes it out recursively, with arrays and objects sharing one
 * member list. Children are moved in, and set and push answer a reference into the parent's
 * storage, which a later set or push on that parent may invalidate. Neither checks the kind, so
 * the value must come from object() or array(); on other kinds the members are never written.
 */
#include "tools/assetgen/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace assetgen {

JsonText::JsonText(bool value) : _kind(Kind::Bool), _bool(value) {}
JsonText::JsonText(int value) : _kind(Kind::Number), _number(value) {}
JsonText::JsonText(double value) : _kind(Kind::Number), _number(value) {}
// Without this overload a string literal would convert to bool. The pointer must not be null.
JsonText::JsonText(const char* value) : _kind(Kind::String), _string(value) {}
JsonText::JsonText(std::string value) : _kind(Kind::String), _string(std::move(value)) {}

JsonText JsonText::object() {
    JsonText value;
    value._kind = Kind::Object;
    return value;
}

JsonText JsonText::array() {
    JsonText value;
    value._kind = Kind::Array;
    return value;
}

// Replacing a member keeps its original place in the output.
JsonText& JsonText::set(const std::string& name, JsonText value) {
    for (auto& member : _members) {
        if (member.first == name) {
            member.second = std::move(value);
            return member.second;
        }
    }
    _members.emplace_back(name, std::move(value));
    return _members.back().second;
}

JsonText& JsonText::push(JsonText value) {
    _members.emplace_back(std::string(), std::move(value));
    return _members.back().second;
}

std::string JsonText::dump() const {
    std::string out;
    write(out, 0);
    out += '\n';
    return out;
}

// Starts on the current line, since the parent has already written the indent; depth only sets the
// indent of the members and of the closing bracket.
void JsonText::write(std::string& out, int depth) const {
    switch (_kind) {
    case Kind::Null: out += "null"; return;
    case Kind::Bool: out += _bool ? "true" : "false"; return;
    case Kind::Number: writeNumber(out, _number); return;
    case Kind::String: writeString(out, _string); return;
    case Kind::Array:
    case Kind::Object: break;
    }
    const bool isObject = _kind == Kind::Object;
    if (_members.empty()) {
        out += isObject ? "{}" : "[]";
        return;
    }
    out += isObject ? "{\n" : "[\n";
    const std::string indent(static_cast<std::size_t>(depth + 1) * 2, ' ');
    for (std::size_t i = 0; i < _members.size(); ++i) {
        out += indent;
        if (isObject) {
            writeString(out, _members[i].first);
            out += ": ";
        }
        _members[i].second.write(out, depth + 1);
        out += i + 1 < _members.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
    out += isObject ? '}' : ']';
}

void JsonText::writeString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        // Unsigned, so UTF-8 bytes from 0x80 up are not taken for control characters and pass
        // unchanged.
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

void JsonText::writeNumber(std::string& out, double value) {
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    // Writes 28.0 as 28. The bound keeps the cast within long long and the value exact.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        out += std::to_string(static_cast<long long>(value));
        return;
    }
    char buffer[32];
    // Gives the shortest text that reads back as the same double, whatever the locale; it adds no
    // terminator, hence the append up to ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace assetgen
