/*
 * Turns JSON text into a tree in one pass: RapidJSON's reader sends events to a builder, which
 * makes a node per value and links it under the innermost open container. The root's own list owns
 * the other nodes, so the tree lives as long as the pointer parse returns. Lookups scan an
 * object's members in document order, and the typed getters build on that scan.
 */
#include "engine/json/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

// The bounds are tested before the cast because converting an out-of-range double to int is
// undefined. So 3e9 gives 2147483647, and -2.7 gives -2.
int truncatedToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value); // the conversion truncates toward zero
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size(); ++i) {
        // Testing b for its end first keeps the loop from reading past a shorter b.
        if (b[i] == '\0' || asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    // Rejects a b that is longer than a: "ab" against "abc" stops here at 'c'.
    return b[i] == '\0';
}

const std::string emptyString;

} // namespace

// Receives RapidJSON's SAX events and links the nodes as they come, keeping the open arrays and objects
// on a heap stack instead of the call stack.
class JsonTreeBuilder {
public:
    std::unique_ptr<Json> takeRoot() { return std::move(_root); }

    bool Null() { return add(Json::Type::Null) != nullptr; }
    bool Bool(bool b) { return add(b ? Json::Type::True : Json::Type::False) != nullptr; }
    // Every int and unsigned is exact as a double; larger integers clamp to the int range anyway.
    bool Int(int i) { return number(i); }
    bool Uint(unsigned u) { return number(u); }
    bool Int64(std::int64_t i) { return number(static_cast<double>(i)); }
    bool Uint64(std::uint64_t u) { return number(static_cast<double>(u)); }
    bool Double(double d) { return number(d); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; } // not requested by our flags
    bool String(const char* text, rapidjson::SizeType length, bool) {
        Json* node = add(Json::Type::String);
        node->_string.assign(text, length);
        return true;
    }
    // The name arrives before its value, so it waits here until add() creates the node that takes
    // it.
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        _pendingName.assign(text, length);
        return true;
    }
    bool StartObject() { return open(Json::Type::Object); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Json::Type::Array); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    bool number(double value) {
        Json* node = add(Json::Type::Number);
        node->_double = value;
        node->_int = truncatedToInt(value);
        return true;
    }

    // Creates the node for a value and appends it to the innermost open container. The first value
    // becomes the root; the reader rejects a second top-level value, so a container is open
    // whenever a later one arrives.
    Json* add(Json::Type type) {
        if (!_root) {
            _root.reset(new Json());
            _root->_type = type;
            return _root.get();
        }
        // The list holds pointers, so the nodes stay put when it grows and the links between them
        // remain valid.
        _root->_nodes.emplace_back(new Json());
        Json* node = _root->_nodes.back().get();
        node->_type = type;
        Json* parent = _open.back();
        if (parent->_type == Json::Type::Object) {
            node->_name = std::move(_pendingName);
            // A moved-from string has an unspecified value, so it is cleared explicitly.
            _pendingName.clear();
        }
        if (parent->_lastChild) {
            parent->_lastChild->_next = node;
        } else {
            parent->_child = node;
        }
        parent->_lastChild = node;
        ++parent->_size;
        return node;
    }
    bool open(Json::Type type) {
        _open.push_back(add(type));
        return true;
    }
    bool close() {
        _open.pop_back();
        return true;
    }

    std::unique_ptr<Json> _root;
    std::vector<Json*> _open;
    std::string _pendingName;
};

// A null text is treated as an empty one, which the reader reports as an error. The text needs no
// terminating zero, as the stream is bounded by length. On failure the half-built tree goes away
// with the builder.
std::unique_ptr<Json> Json::parse(const char* text, std::size_t length, std::string* error) {
    if (text == nullptr) {
        length = 0;
        text = "";
    }
    rapidjson::MemoryStream stream(text, length);
    rapidjson::Reader reader;
    JsonTreeBuilder builder;
    rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, builder);
    if (result.IsError()) {
        if (error) {
            *error = std::string(rapidjson::GetParseError_En(result.Code())) + " at offset " +
                     std::to_string(result.Offset());
        }
        return nullptr;
    }
    if (error) {
        error->clear();
    }
    return builder.takeRoot();
}

Json::~Json() = default;

const std::string& Json::valueString() const {
    return _type == Type::String ? _string : emptyString;
}

// Duplicate names are all kept in the tree, but the first one hides the others here.
const Json* Json::getItem(const char* name) const {
    if (_type != Type::Object || name == nullptr) {
        return nullptr;
    }
    for (const Json* member = _child; member; member = member->_next) {
        if (equalsIgnoringAsciiCase(member->_name, name)) {
            return member;
        }
    }
    return nullptr;
}

const Json* Json::getItemOfType(const char* name, Type wanted) const {
    const Json* item = getItem(name);
    return (item && item->_type == wanted) ? item : nullptr;
}

// The returned text belongs to the node, so it must not be used after the tree is destroyed.
const char* Json::getString(const char* name, const char* def) const {
    const Json* item = getItemOfType(name, Type::String);
    return item ? item->_string.c_str() : def;
}

int Json::getInt(const char* name, int def) const {
    const Json* item = getItemOfType(name, Type::Number);
    return item ? item->_int : def;
}

float Json::getFloat(const char* name, float def) const {
    const Json* item = getItemOfType(name, Type::Number);
    return item ? item->valueFloat() : def;
}

bool Json::getBool(const char* name, bool def) const {
    const Json* item = getItem(name);
    if (!item) {
        return def;
    }
    switch (item->_type) {
    case Type::True: return true;
    case Type::False: return false;
    case Type::Number: return item->_double != 0.0;
    default: return def;
    }
}

} // namespace engine
