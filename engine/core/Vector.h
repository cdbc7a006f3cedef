/*
 * Wraps a std::vector of raw pointers so that each stored entry accounts for one retain. Adding
 * retains, dropping releases, and moving or swapping hands the existing retains over without
 * touching the counts. Removal takes the pointer out of the list before releasing it, because a
 * release may destroy the object and run code that looks at this list again.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// A list of Refs that retains what it holds and releases what it drops.
template <typename T>
class Vector {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T*> objects) {
        for (T* object : objects) {
            pushBack(object);
        }
    }
    // Copying the pointers adds no retains by itself, so retainAll gives this list its own share.
    Vector(const Vector& other) : _items(other._items) { retainAll(); }
    Vector(Vector&& other) noexcept : _items(std::move(other._items)) { other._items.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy retains the new objects before the old ones are released, so an object
            // found in both lists survives. After the swap, the copy's destructor releases the old
            // contents.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            // The old entries are released first; the swap then leaves other empty, and no count
            // changes for the moved entries.
            clear();
            _items.swap(other._items);
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& other) noexcept { _items.swap(other._items); }

    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    void reserve(std::size_t count) { _items.reserve(count); }

    // Throws std::out_of_range for a bad index, whereas front and back need a list that isn't
    // empty.
    T* at(std::size_t index) const { return _items.at(index); }
    T* front() const { return _items.front(); }
    T* back() const { return _items.back(); }
    bool contains(const T* object) const { return std::find(_items.begin(), _items.end(), object) != _items.end(); }
    // The index of the object, or -1.
    long getIndex(const T* object) const {
        auto found = std::find(_items.begin(), _items.end(), object);
        return found == _items.end() ? -1 : static_cast<long>(found - _items.begin());
    }

    void pushBack(T* object) {
        // The object must not be null, and one added twice is retained twice.
        object->retain();
        _items.push_back(object);
    }
    void insert(std::size_t index, T* object) {
        object->retain();
        // An index past the end is cut down to the size, so the object is appended.
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, _items.size())), object);
    }
    void replace(std::size_t index, T* object) {
        // Retaining first keeps the object alive when it replaces itself. After the swap, object
        // names the old entry, which is the one released.
        object->retain();
        std::swap(_items.at(index), object);
        object->release();
    }
    // The list must not be empty.
    void popBack() {
        T* last = _items.back();
        _items.pop_back();
        last->release();
    }
    void erase(std::size_t index) {
        T* object = _items.at(index);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    // Removes the first occurrence; answers whether there was one.
    bool eraseObject(const T* object) {
        long index = getIndex(object);
        if (index < 0) {
            return false;
        }
        erase(static_cast<std::size_t>(index));
        return true;
    }
    void clear() {
        std::vector<T*> dropped;
        // The list is already empty when the releases start, so code they trigger can't disturb
        // the loop.
        dropped.swap(_items);
        for (T* object : dropped) {
            object->release();
        }
    }

    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }

    // Direct access for sorting in place; the retained set does not change.
    std::vector<T*>& raw() { return _items; }
    const std::vector<T*>& raw() const { return _items; }

private:
    void retainAll() {
        for (T* object : _items) {
            object->retain();
        }
    }

    std::vector<T*> _items;
};

} // namespace engine
