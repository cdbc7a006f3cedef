#pragma once

#include "engine/core/Value.h"

#include <cstddef>
#include <string>

namespace engine {

// XML property lists: dict, array, string, real, integer, true and false; date and data are read as
// their text. The root is the single element inside <plist> (or the document element itself).
class PlistReader {
public:
    // False, with *error set, for malformed XML, an unknown element, a key without a value or a number
    // that does not read as one.
    static bool parse(const char* text, std::size_t length, Value& root, std::string* error);
    // A plist whose root is a dict (or an array); anything else answers an empty container and logs
    // one line naming the source.
    static ValueMap parseValueMap(const char* text, std::size_t length, const std::string& source);
    static ValueVector parseValueVector(const char* text, std::size_t length, const std::string& source);

private:
    static bool parseRootOfType(const char* text, std::size_t length, const std::string& source,
                                Value::Type wanted, Value& root);
};

} // namespace engine
