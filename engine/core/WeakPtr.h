#pragma once

#include "engine/core/Ref.h"

#include <cstddef>

namespace engine {

// Non-owning pointer that reads null once its object is being destroyed. Keep one wherever a node
// is remembered across frames without owning it.
template <typename T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(std::nullptr_t) {}
    WeakPtr(T* object) { reset(object); }
    WeakPtr(const WeakPtr& other) { copyFrom(other); }
    WeakPtr& operator=(const WeakPtr& other) {
        if (this != &other) {
            releaseAnchor();
            copyFrom(other);
        }
        return *this;
    }
    WeakPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    ~WeakPtr() { releaseAnchor(); }

    void reset(T* object = nullptr) {
        releaseAnchor();
        if (object) {
            _anchor = object->weakAnchor();
            _anchor->retain();
            _object = object;
        }
    }

    // The object, or null when it is gone.
    T* get() const { return (_anchor && _anchor->object()) ? _object : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return get() == nullptr; }

private:
    void copyFrom(const WeakPtr& other) {
        _anchor = other._anchor;
        _object = other._object;
        if (_anchor) {
            _anchor->retain();
        }
    }
    void releaseAnchor() {
        if (_anchor) {
            _anchor->release();
            _anchor = nullptr;
            _object = nullptr;
        }
    }

    WeakAnchor* _anchor = nullptr;
    T* _object = nullptr;
};

} // namespace engine
