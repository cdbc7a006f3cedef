#pragma once

#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// A JSON value built in memory and written out with its members in the order they were set, so that
// generated files read like the editor's exports and stay byte-stable between runs.
class JsonText {
public:
    JsonText() = default; // null
    JsonText(bool value);
    JsonText(int value);
    JsonText(double value);
    JsonText(const char* value);
    JsonText(std::string value);

    static JsonText object();
    static JsonText array();

    // Objects: sets (or replaces) a member; arrays: appends. Answer the value set, for chaining into it.
    JsonText& set(const std::string& name, JsonText value);
    JsonText& push(JsonText value);

    std::string dump() const; // two-space indentation, ending with a line feed

private:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    void write(std::string& out, int depth) const;
    static void writeString(std::string& out, const std::string& text);
    static void writeNumber(std::string& out, double value);

    Kind _kind = Kind::Null;
    bool _bool = false;
    double _number = 0;
    std::string _string;
    std::vector<std::pair<std::string, JsonText>> _members; // array items have empty names
};

} // namespace assetgen
