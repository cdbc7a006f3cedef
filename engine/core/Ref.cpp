/*
 * Counts references and deletes the object when the last one goes. Weak pointers reach the object
 * through a separately counted anchor, which is cleared at the end of the object's life.
 */
#include "engine/core/Ref.h"

#include "engine/core/AutoreleasePool.h"

#include <cassert>

namespace engine {

Ref::Ref() = default;

Ref::~Ref() {
    // Gives up the object's own reference to the anchor; weak pointers may still hold theirs.
    if (WeakAnchor* anchor = _weakAnchor.load(std::memory_order_acquire)) {
        anchor->clear();
        anchor->release();
    }
}

void Ref::retain() const {
    assert(_referenceCount.load() > 0 && "retain of a destroyed object");
    _referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() const {
    assert(_referenceCount.load() > 0 && "release of a destroyed object");
    // fetch_sub answers the count before the subtraction, so 1 means this was the last reference.
    if (_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (WeakAnchor* anchor = _weakAnchor.load(std::memory_order_acquire)) {
            anchor->clear();
        }
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

std::uint32_t Ref::getReferenceCount() const {
    return _referenceCount.load(std::memory_order_relaxed);
}

WeakAnchor* Ref::weakAnchor() const {
    WeakAnchor* anchor = _weakAnchor.load(std::memory_order_acquire);
    if (anchor) {
        return anchor;
    }
    auto* fresh = new WeakAnchor(const_cast<Ref*>(this));
    // If another thread installed an anchor first, the exchange fails and loads that one into
    // anchor; the fresh one is dropped.
    if (_weakAnchor.compare_exchange_strong(anchor, fresh, std::memory_order_acq_rel)) {
        return fresh;
    }
    fresh->release();
    return anchor;
}

void WeakAnchor::release() {
    if (_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

} // namespace engine
