#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class WeakAnchor;

// Base of every engine-managed object. The count is atomic because skeleton data and textures are
// built on worker threads; everything else is used on the main thread only.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() const;
    // Destroys the object when the last reference goes. Weak pointers read null from that moment on,
    // before any destructor runs.
    void release() const;
    // Hands one reference to the current autorelease pool, which releases it when the frame ends.
    Ref* autorelease();
    std::uint32_t getReferenceCount() const;

    // The shared anchor weak pointers hold; created on first use.
    WeakAnchor* weakAnchor() const;

protected:
    Ref();

private:
    mutable std::atomic<std::uint32_t> _referenceCount{1};
    mutable std::atomic<WeakAnchor*> _weakAnchor{nullptr};
};

// The small object a WeakPtr shares with its target; it outlives the target while weak pointers exist.
class WeakAnchor {
public:
    explicit WeakAnchor(Ref* object) : _object(object) {}
    Ref* object() const { return _object.load(std::memory_order_acquire); }
    void clear() { _object.store(nullptr, std::memory_order_release); }
    void retain() { _count.fetch_add(1, std::memory_order_relaxed); }
    void release();

private:
    std::atomic<Ref*> _object;
    std::atomic<std::uint32_t> _count{1};
};

} // namespace engine
