/*
 * Keeps one reference to an object for as long as the pointer refers to it. Copies retain, moves
 * pass the reference on and leave the source null, and assignments other than moves go through
 * assign. The object must have retain and release.
 */
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Owning pointer to a Ref: retains on acquire, releases on reset or destruction.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference of its own. A new Ref already counts 1, so wrapping it here makes 2, while
    // adopt leaves it at 1.
    RefPtr(T* object) : _object(object) { retainObject(); }
    RefPtr(const RefPtr& other) : _object(other._object) { retainObject(); }
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    // Lets a pointer to a derived class convert to one to its base.
    template <typename U>
    RefPtr(const RefPtr<U>& other) : _object(other.get()) { retainObject(); }
    ~RefPtr() { releaseObject(); }

    RefPtr& operator=(const RefPtr& other) { return assign(other._object); }
    RefPtr& operator=(RefPtr&& other) noexcept {
        // Without this check a self-move would release the object and end up null.
        if (this != &other) {
            releaseObject();
            _object = std::exchange(other._object, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object) { return assign(object); }
    RefPtr& operator=(std::nullptr_t) { return assign(nullptr); }

    // Takes over a reference the caller already owns (a freshly constructed object) without retaining.
    static RefPtr adopt(T* object) {
        RefPtr pointer;
        pointer._object = object;
        return pointer;
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    void reset() { assign(nullptr); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a._object == b._object; }
    friend bool operator==(const RefPtr& a, const T* b) { return a._object == b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a._object == nullptr; }

private:
    RefPtr& assign(T* object) {
        if (object != _object) {
            T* previous = _object;
            // The new object is stored and retained before the old one is released: that release
            // may destroy the old object, which might hold the last other reference to the new
            // one.
            _object = object;
            retainObject();
            if (previous) {
                previous->release();
            }
        }
        return *this;
    }
    void retainObject() {
        if (_object) {
            _object->retain();
        }
    }
    void releaseObject() {
        if (_object) {
            // The field is nulled before the release, so a destructor that gets back to this
            // pointer finds it empty and cannot release twice.
            std::exchange(_object, nullptr)->release();
        }
    }

    T* _object = nullptr;
};

} // namespace engine
