/*
 * Collects the document in memory. Every begin call needs its matching end call before finish(),
 * entries of a dict take a key, and elements of an array pass an empty one.
 */
#pragma once

#include <string>

namespace assetgen {

// Writes an XML property list element by element.
class PlistText {
public:
    PlistText();
    void beginDict(const std::string& key = "");
    void endDict();
    void beginArray(const std::string& key = "");
    void endArray();
    void real(const std::string& key, double value);
    void integer(const std::string& key, long value);
    void string(const std::string& key, const std::string& value);
    void boolean(const std::string& key, bool value);
    std::string finish(); // closes the document

private:
    void line(const std::string& text);
    void keyLine(const std::string& key);
    static std::string escape(const std::string& text);
    std::string _text;
    int _depth = 0;
};

} // namespace assetgen
