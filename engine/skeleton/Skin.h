#pragma once

#include "engine/core/RefPtr.h"
#include "engine/skeleton/Attachment.h"

#include <map>
#include <string>
#include <utility>

namespace engine {

// Attachments by slot index and attachment name.
class Skin {
public:
    using Key = std::pair<int, std::string>;
    using Entries = std::map<Key, RefPtr<Attachment>>;

    explicit Skin(std::string name) : _name(std::move(name)) {}

    const std::string& getName() const { return _name; }
    // Replaces an attachment of the same slot and name.
    void addAttachment(int slotIndex, const std::string& name, RefPtr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    const Entries& getEntries() const { return _entries; }

private:
    std::string _name;
    Entries _entries;
};

} // namespace engine
