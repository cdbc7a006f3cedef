/*
 * Turns the text of an XML property list into the engine's Value tree. The parse method lets
 * pugixml build a document, steps through the <plist> wrapper and hands the root element to
 * Converter, which recurses through dicts and arrays. A failure at any depth travels up as false,
 * while its message waits in the converter until parse copies it out. The typed entry points go
 * through parseRootOfType, which also checks the root's type and logs a failure instead of
 * returning its message.
 */
#include "engine/storage/PlistReader.h"

#include "engine/core/Log.h"

#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Real plists nest a handful of levels; the cap keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

bool isBlank(const char* text) {
    return text[std::strspn(text, " \t\r\n")] == '\0';
}

// strtoll skips leading blanks and isBlank accepts trailing ones, so " 42 " reads as 42, while
// "42x" and an empty text fail and leave out untouched.
bool readInteger(const char* text, Value& out) {
    // strtoll sets errno on overflow but does not clear it on success; an ERANGE left by an
    // earlier call would turn a plain 5 into INT_MAX below.
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(text, &end, 10);
    if (end == text || !isBlank(end)) {
        return false;
    }
    // Numbers out of range are clamped, not refused: 3000000000 becomes 2147483647. When even a
    // long long overflows, strtoll returns its largest or smallest value, so the sign still picks
    // the right end.
    if (errno == ERANGE || number > INT_MAX || number < INT_MIN) {
        number = number < 0 ? INT_MIN : INT_MAX;
    }
    out = Value(static_cast<int>(number));
    return true;
}

// Blanks are treated as in readInteger, but nothing is clamped: 1e999 is stored as the infinity
// that strtod returns.
bool readReal(const char* text, Value& out) {
    char* end = nullptr;
    double number = std::strtod(text, &end);
    if (end == text || !isBlank(end)) {
        return false;
    }
    out = Value(number);
    return true;
}

class Converter {
public:
    // The root arrives at depth 0 and each level of nesting adds 1, so depth 256 still passes and
    // 257 is refused before the element is looked at. On failure out keeps its old value.
    bool convert(const pugi::xml_node& element, Value& out, int depth) {
        if (depth > kMaxDepth) {
            return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        const char* tag = element.name();
        const char* text = element.child_value();
        if (std::strcmp(tag, "dict") == 0) {
            return convertDict(element, out, depth);
        }
        if (std::strcmp(tag, "array") == 0) {
            return convertArray(element, out, depth);
        }
        bool readAsText = std::strcmp(tag, "string") == 0 || std::strcmp(tag, "date") == 0 ||
                          std::strcmp(tag, "data") == 0;
        if (readAsText) {
            out = Value(std::string(text));
            return true;
        }
        if (std::strcmp(tag, "integer") == 0) {
            return readInteger(text, out) || fail(std::string("bad integer \"") + text + "\"");
        }
        if (std::strcmp(tag, "real") == 0) {
            return readReal(text, out) || fail(std::string("bad real \"") + text + "\"");
        }
        if (std::strcmp(tag, "true") == 0 || std::strcmp(tag, "false") == 0) {
            out = Value(tag[0] == 't');
            return true;
        }
        return fail(std::string("unknown element <") + tag + ">");
    }

    const std::string& error() const { return _error; }

private:
    bool convertDict(const pugi::xml_node& dict, Value& out, int depth) {
        ValueMap map;
        for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
            if (key.type() != pugi::node_element) {
                continue;
            }
            if (std::strcmp(key.name(), "key") != 0) {
                return fail(std::string("<") + key.name() + "> where a <key> belongs");
            }
            // The next element is taken as the value whatever its name, so two <key> elements in a
            // row fail inside convert, as an unknown element <key>.
            pugi::xml_node value = key.next_sibling();
            while (value && value.type() != pugi::node_element) {
                value = value.next_sibling();
            }
            if (!value) {
                return fail(std::string("key \"") + key.child_value() + "\" without a value");
            }
            Value item;
            if (!convert(value, item, depth + 1)) {
                return false;
            }
            // A repeated key replaces the earlier entry, so the last one in the file wins.
            map[key.child_value()] = std::move(item);
            // Moves on to the value, so that the loop's own next_sibling lands on the following
            // key.
            key = value;
        }
        out = Value(std::move(map));
        return true;
    }

    bool convertArray(const pugi::xml_node& array, Value& out, int depth) {
        ValueVector items;
        for (pugi::xml_node element = array.first_child(); element; element = element.next_sibling()) {
            if (element.type() != pugi::node_element) {
                continue;
            }
            // The slot is made first and filled in place. Nested calls build containers of their
            // own, so items does not grow while the reference to its last element is in use.
            items.emplace_back();
            if (!convert(element, items.back(), depth + 1)) {
                return false;
            }
        }
        out = Value(std::move(items));
        return true;
    }

    bool fail(std::string error) {
        _error = std::move(error);
        return false;
    }

    std::string _error;
};

} // namespace

bool PlistReader::parse(const char* text, std::size_t length, Value& root, std::string* error) {
    pugi::xml_document document;
    // A string of only spaces is still a string of spaces.
    unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    // pugixml works on its own copy of the buffer, so the caller's text stays unchanged and needs
    // no terminating zero.
    pugi::xml_parse_result result = document.load_buffer(text, length, options);
    if (!result) {
        if (error) {
            *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        }
        return false;
    }
    pugi::xml_node top = document.document_element();
    // Elements after the first one inside <plist> are ignored; an empty <plist/> leaves top null
    // and is reported below.
    if (top && std::strcmp(top.name(), "plist") == 0) {
        top = top.find_child([](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
    }
    if (!top) {
        if (error) {
            *error = "no root value";
        }
        return false;
    }
    Converter converter;
    if (!converter.convert(top, root, 0)) {
        if (error) {
            *error = converter.error();
        }
        return false;
    }
    return true;
}

bool PlistReader::parseRootOfType(const char* text, std::size_t length, const std::string& source,
                                  Value::Type wanted, Value& root) {
    std::string error;
    if (!parse(text, length, root, &error)) {
        Log::debug("PlistReader", "cannot read " + source + ": " + error);
        return false;
    }
    // By now root may hold a value of the wrong type; both callers drop it when this returns
    // false.
    if (root.getType() != wanted) {
        Log::debug("PlistReader", "cannot read " + source + ": the root is not a " +
                                      (wanted == Value::Type::MAP ? "dict" : "array"));
        return false;
    }
    return true;
}

ValueMap PlistReader::parseValueMap(const char* text, std::size_t length, const std::string& source) {
    Value root;
    if (!parseRootOfType(text, length, source, Value::Type::MAP, root)) {
        return {};
    }
    // The move is spelled out because the returned expression is not a plain local variable, for
    // which it would be implicit.
    return std::move(root.asValueMap());
}

ValueVector PlistReader::parseValueVector(const char* text, std::size_t length, const std::string& source) {
    Value root;
    if (!parseRootOfType(text, length, source, Value::Type::VECTOR, root)) {
        return {};
    }
    return std::move(root.asValueVector());
}

} // namespace engine
