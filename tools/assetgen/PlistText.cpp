/*
 * Builds the document by appending to one string. Each value is an optional key line followed by
 * an element line, both indented by the current depth, which the begin and end calls raise and
 * lower.
 */
#include "tools/assetgen/PlistText.h"

#include <charconv>
#include <cmath>

namespace assetgen {

PlistText::PlistText()
    : _text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n") {}

void PlistText::line(const std::string& text) {
    _text.append(static_cast<std::size_t>(_depth) * 2, ' ');
    _text += text;
    _text += '\n';
}

void PlistText::keyLine(const std::string& key) {
    // Array elements and the outermost dict have no key, so an empty key writes no line.
    if (!key.empty()) {
        line("<key>" + escape(key) + "</key>");
    }
}

void PlistText::beginDict(const std::string& key) {
    keyLine(key);
    line("<dict>");
    ++_depth;
}

void PlistText::endDict() {
    // The depth drops first so that the closing tag lines up with its opening tag.
    --_depth;
    line("</dict>");
}

void PlistText::beginArray(const std::string& key) {
    keyLine(key);
    line("<array>");
    ++_depth;
}

void PlistText::endArray() {
    --_depth;
    line("</array>");
}

void PlistText::real(const std::string& key, double value) {
    keyLine(key);
    char buffer[32];
    // to_chars gives the shortest text that reads back as the same double, with a point in every
    // locale. Infinities and NaN become 0.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(value) ? value : 0.0);
    line("<real>" + std::string(buffer, result.ptr) + "</real>");
}

void PlistText::integer(const std::string& key, long value) {
    keyLine(key);
    line("<integer>" + std::to_string(value) + "</integer>");
}

void PlistText::string(const std::string& key, const std::string& value) {
    keyLine(key);
    line("<string>" + escape(value) + "</string>");
}

void PlistText::boolean(const std::string& key, bool value) {
    keyLine(key);
    line(value ? "<true/>" : "<false/>");
}

std::string PlistText::finish() {
    return _text + "</plist>\n";
}

std::string PlistText::escape(const std::string& text) {
    std::string out;
    // Working character by character keeps inserted entities from being escaped again: "a<b&c"
    // becomes "a&lt;b&amp;c".
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace assetgen
