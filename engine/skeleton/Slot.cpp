/*
 * Switches a slot's attachment, leaving the deform intact when the attachment is unchanged.
 */
#include "engine/skeleton/Slot.h"

namespace engine {

void Slot::setAttachment(Attachment* attachment) {
    if (attachment == _attachment.get()) {
        return;
    }
    _attachment = attachment;
    _deform.clear();
}

} // namespace engine
