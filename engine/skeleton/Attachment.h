#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace engine {

enum class AttachmentType { Region, Mesh, BoundingBox };

// What a slot shows. Attachments belong to the skeleton data and are shared by every skeleton built
// from it; slots hold a reference, so an attachment a slot shows stays valid.
class Attachment : public Ref {
public:
    const std::string& getName() const { return _name; }
    AttachmentType getType() const { return _type; }

protected:
    Attachment(std::string name, AttachmentType type) : _name(std::move(name)), _type(type) {}

private:
    std::string _name;
    AttachmentType _type;
};

} // namespace engine
