/*
 * Keeps the settings in memory and mirrors them to one XML file. Reads are answered from _values
 * alone; the typed setters meet in set, which refuses what the file cannot hold, skips unchanged
 * values and otherwise has save write out the whole store. The constructor and reload fill _values
 * through PlistReader, so serialize must produce what that reader accepts. A file it cannot use is
 * renamed before an empty store takes its place.
 */
#include "engine/storage/UserDefault.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/PlistReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace engine {

namespace {

constexpr const char* kTag = "UserDefault";
// Also the stem of the temporary names that removeStaleTemporaryFiles looks for and of the names
// given to damaged files.
constexpr const char* kFileName = "UserDefault.xml";

// Collects the document, writing carriage returns as character references: pugixml writes them raw,
// and every XML reader turns a raw one into a line feed. pugixml's own line breaks are line feeds, so
// a carriage return here always belongs to a key or a string.
class StringWriter : public pugi::xml_writer {
public:
    // Holds a reference, so the string must outlive the writer.
    explicit StringWriter(std::string& out) : _out(out) {}
    // pugixml may deliver the document in several chunks. Working byte by byte is still right,
    // because a carriage return is a single byte that never occurs inside a longer UTF-8 sequence:
    // "a\rb" becomes "a&#13;b".
    void write(const void* data, size_t size) override {
        for (char c : std::string_view(static_cast<const char*>(data), size)) {
            if (c == '\r') {
                _out += "&#13;";
            } else {
                _out += c;
            }
        }
    }

private:
    std::string& _out;
};

// The bytes are what the text is searched for; the number is what the log line names.
struct NonCharacter {
    char32_t code;
    std::string_view utf8;
};
constexpr NonCharacter kNonCharacters[] = {{0xFFFE, "\xEF\xBF\xBE"}, {0xFFFF, "\xEF\xBF\xBF"}};

// A character of the text that an XML 1.0 file cannot hold, not even as a character reference: a
// control below U+0020 other than tab, line feed and carriage return, or U+FFFE or U+FFFF. In UTF-8 a
// byte below 0x80 is always a whole character.
std::optional<char32_t> findUnstorableCharacter(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and would count as controls without
    // the cast, so accented letters would be refused.
    auto control = std::find_if(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
    if (control != text.end()) {
        return static_cast<unsigned char>(*control);
    }
    for (const NonCharacter& nonCharacter : kNonCharacters) {
        if (text.find(nonCharacter.utf8) != std::string_view::npos) {
            return nonCharacter.code;
        }
    }
    return std::nullopt;
}

// Pads to at least four digits, so 7 gives "U+0007". The longest result, with eight digits, takes
// 11 bytes including the terminator and fits the buffer.
std::string codePointName(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

// The element's name carries the type, and a boolean has no text at all. Float and double share
// <real>, so a stored float is a double after the next reload.
void appendValue(pugi::xml_node& dict, const Value& value) {
    switch (value.getType()) {
    case Value::Type::INTEGER: dict.append_child("integer").text().set(value.asInt()); break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: dict.append_child("real").text().set(value.asDouble()); break;
    case Value::Type::BOOLEAN: dict.append_child(value.asBool() ? "true" : "false"); break;
    default: dict.append_child("string").text().set(value.asString().c_str()); break;
    }
}

} // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

UserDefault::UserDefault() {
    reload();
}

// The folder and path come first because the steps below use them. Values are cleared before the
// file is looked for, so a missing file means an empty store, and a change that never reached the
// disk is dropped.
void UserDefault::reload() {
    FileUtils* files = FileUtils::getInstance();
    _folder = files->getWritablePath();
    _path = _folder + kFileName;
    _values.clear();
    removeStaleTemporaryFiles();
    if (!files->isFileExist(_path)) {
        return;
    }
    std::string text = files->getStringFromFile(_path);
    Value root;
    // This text survives when parsing succeeds but the root is something else, since parse writes
    // the message on failure alone.
    std::string error = "not a dict";
    if (PlistReader::parse(text.data(), text.size(), root, &error) && root.getType() == Value::Type::MAP) {
        _values = std::move(root.asValueMap());
        return;
    }
    Log::debug(kTag, "cannot read " + _path + " (" + error + "); starting a fresh store");
    setDamagedFileAside();
}

// A writer that died between creating its temporary file and the rename leaves the file behind; the
// store itself is whole either way, so the leftover only needs removing.
void UserDefault::removeStaleTemporaryFiles() const {
    const std::string prefix = std::string(kFileName) + ".tmp-";
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& name : files->listFiles(_folder)) {
        // Matches names such as "UserDefault.xml.tmp-1" but neither the store itself nor the
        // ".damaged" files.
        if (name.compare(0, prefix.size(), prefix) == 0) {
            files->removeFile(_folder + name);
        }
    }
}

// Never overwrites an earlier damaged file, so no bytes the player had are ever lost.
void UserDefault::setDamagedFileAside() const {
    FileUtils* files = FileUtils::getInstance();
    std::string aside = _path + ".damaged";
    // Tries ".damaged", then ".damaged.1", ".damaged.2" and so on until a name is free.
    for (int n = 1; files->isFileExist(aside); ++n) {
        aside = _path + ".damaged." + std::to_string(n);
    }
    if (std::rename(_path.c_str(), aside.c_str()) != 0) {
        Log::debug(kTag, "cannot move " + _path + " aside: " + std::strerror(errno));
        return;
    }
    Log::debug(kTag, "kept the damaged store as " + aside);
}

// The pointer leads into _values and is good until that entry is erased or the store is reloaded,
// so the getters use it at once. A null key counts as absent.
const Value* UserDefault::find(const char* key) const {
    if (key == nullptr) {
        return nullptr;
    }
    auto found = _values.find(key);
    return found == _values.end() ? nullptr : &found->second;
}

// The default stands in for a missing key, not for another type: a value stored as something else
// goes through Value's own conversion. The other getters work the same way.
bool UserDefault::getBoolForKey(const char* key, bool def) const {
    const Value* value = find(key);
    return value ? value->asBool() : def;
}

int UserDefault::getIntegerForKey(const char* key, int def) const {
    const Value* value = find(key);
    return value ? value->asInt() : def;
}

float UserDefault::getFloatForKey(const char* key, float def) const {
    const Value* value = find(key);
    return value ? value->asFloat() : def;
}

double UserDefault::getDoubleForKey(const char* key, double def) const {
    const Value* value = find(key);
    return value ? value->asDouble() : def;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& def) const {
    const Value* value = find(key);
    return value ? value->asString() : def;
}

void UserDefault::setBoolForKey(const char* key, bool value) { set(key, Value(value)); }
void UserDefault::setIntegerForKey(const char* key, int value) { set(key, Value(value)); }
void UserDefault::setFloatForKey(const char* key, float value) { set(key, Value(value)); }
void UserDefault::setDoubleForKey(const char* key, double value) { set(key, Value(value)); }
void UserDefault::setStringForKey(const char* key, const std::string& value) { set(key, Value(value)); }

void UserDefault::set(const char* key, Value value) {
    // The null test must come first, since canStore builds a std::string from the key. Both tests
    // precede the lookup below, which would otherwise leave an empty entry behind for a refused
    // value.
    if (key == nullptr || !canStore(key, value)) {
        return;
    }
    // For a new key this inserts a null Value; the isNull test below keeps such a fresh slot from
    // passing as unchanged.
    Value& slot = _values[key];
    if (slot == value && !slot.isNull()) {
        return;
    }
    slot = std::move(value);
    save();
}

bool UserDefault::canStore(const std::string& key, const Value& value) {
    if (std::optional<char32_t> code = findUnstorableCharacter(key)) {
        Log::debug(kTag, "cannot store a key holding " + codePointName(*code) + "; nothing was changed");
        return false;
    }
    // Numbers and booleans are written in plain characters, so beyond the key only strings need a
    // look.
    if (value.getType() != Value::Type::STRING) {
        return true;
    }
    if (std::optional<char32_t> code = findUnstorableCharacter(value.asString())) {
        Log::debug(kTag, "cannot store \"" + key + "\": its value holds " + codePointName(*code) +
                             "; the old value is kept");
        return false;
    }
    return true;
}

void UserDefault::deleteValueForKey(const char* key) {
    // Erasing an absent key removes nothing and so costs no write.
    if (key != nullptr && _values.erase(key) > 0) {
        save();
    }
}

void UserDefault::flush() {}

std::string UserDefault::serialize() const {
    // Pointers avoid copying the values; they stay good because _values does not change during the
    // call.
    std::vector<const ValueMap::value_type*> entries;
    for (const auto& entry : _values) {
        entries.push_back(&entry);
    }
    // Makes the file independent of the map's own iteration order: equal contents give the same
    // sequence of entries.
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });

    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    pugi::xml_node dict = plist.append_child("dict");
    for (const auto* entry : entries) {
        // Key and value go in as neighbouring siblings, the pairing that PlistReader relies on.
        dict.append_child("key").text().set(entry->first.c_str());
        appendValue(dict, entry->second);
    }
    std::string text;
    StringWriter writer(text);
    document.save(writer, "  ");
    return text;
}

void UserDefault::save() const {
    FileUtils* files = FileUtils::getInstance();
    // The folder has to exist before the file can be written; if it cannot be made, serialize is
    // not even run. Setters return nothing, so the log line is the one sign of a failed save.
    if (!files->createDirectory(_folder) || !files->writeStringToFile(serialize(), _path)) {
        Log::debug(kTag, "cannot save " + _path + "; the change is kept until the app ends");
    }
}

} // namespace engine
