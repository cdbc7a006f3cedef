#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One node of a parsed JSON document. The root returned by parse() owns every node of the tree; the
// nodes link to each other by plain pointers (first child, next sibling), so neither building nor
// destroying a tree recurses, however deep the document nests.
class Json {
public:
    enum class Type { Null, False, True, Number, String, Array, Object };

    // Parses a whole text of known length; null (and *error set) on failure. Re-entrant, worker-safe,
    // iterative (deep nesting never exhausts the stack, also when the tree is destroyed).
    static std::unique_ptr<Json> parse(const char* text, std::size_t length, std::string* error = nullptr);

    ~Json();
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;

    Type type() const { return _type; }
    const std::string& name() const { return _name; }   // member name inside an object, "" otherwise
    const Json* child() const { return _child; }        // first child (array element or object member)
    const Json* next() const { return _next; }          // next sibling
    int size() const { return _size; }                  // number of children
    const std::string& valueString() const;             // "" unless a string
    int valueInt() const { return _int; }               // numbers: truncated toward zero, clamped to int
    float valueFloat() const { return static_cast<float>(_double); }
    double valueDouble() const { return _double; }

    const Json* getItem(const char* name) const;        // ASCII case-insensitive, first match
    // Typed getters answer def for an absent member or a member of another type.
    const char* getString(const char* name, const char* def) const;
    int getInt(const char* name, int def) const;
    float getFloat(const char* name, float def) const;
    bool getBool(const char* name, bool def) const;     // true/false; numbers != 0

private:
    friend class JsonTreeBuilder;

    Json() = default;
    const Json* getItemOfType(const char* name, Type wanted) const;

    Type _type = Type::Null;
    std::string _name;
    std::string _string;
    double _double = 0.0;
    int _int = 0;
    int _size = 0;
    Json* _child = nullptr;
    Json* _lastChild = nullptr; // lets the builder append in document order
    Json* _next = nullptr;
    // Filled on the root only: every node of the tree, root excluded.
    std::vector<std::unique_ptr<Json>> _nodes;
};

} // namespace engine
