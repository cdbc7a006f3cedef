#pragma once

#include "engine/core/Value.h"

#include <string>

namespace engine {

// The app's key-value store, kept in "UserDefault.xml" in the writable folder. The file is an XML
// property list: <plist version="1.0"><dict> with one <key> per entry, followed by <integer>, <real>,
// <true/>, <false/> or <string>; keys are written in sorted order. Every set and delete writes the whole
// file by atomic replace before it returns, so a crash at any moment leaves the previous or the new
// store, never a part. Keys and strings come back exactly (carriage returns are written as character
// references); one holding a character XML 1.0 cannot hold (most controls below U+0020) is refused with
// a log line. A file that cannot be read is moved aside to "UserDefault.xml.damaged" (bytes
// kept) and a fresh store begins. Main thread only.
class UserDefault {
public:
    static UserDefault* getInstance();

    // Each get answers def for an absent key.
    bool getBoolForKey(const char* key, bool def = false) const;
    int getIntegerForKey(const char* key, int def = 0) const;
    float getFloatForKey(const char* key, float def = 0.0f) const;
    double getDoubleForKey(const char* key, double def = 0.0) const;
    std::string getStringForKey(const char* key, const std::string& def = "") const;

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void deleteValueForKey(const char* key);

    // Every set has already reached the disk; kept for callers written against stores that buffer.
    void flush();
    // Opens the store again from the current writable folder (the host or a test changed it).
    void reload();
    std::string getFilePath() const { return _path; }

private:
    UserDefault();
    const Value* find(const char* key) const;
    void set(const char* key, Value value);
    // False, with a log line, when the key or a string value holds a character the file cannot hold.
    static bool canStore(const std::string& key, const Value& value);
    void save() const;
    std::string serialize() const;
    void setDamagedFileAside() const;
    void removeStaleTemporaryFiles() const;

    std::string _folder;
    std::string _path;
    ValueMap _values;
};

} // namespace engine
