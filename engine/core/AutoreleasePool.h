#pragma once

#include <mutex>
#include <vector>

namespace engine {

class Ref;

// Objects handed over by Ref::autorelease, released together when the frame ends (or when a test
// drains the pool by hand). Pools nest: a pushed pool collects until it is popped.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    static void push();
    static void pop();

    void addObject(Ref* object);
    // Releases everything collected so far. Objects autoreleased by the releases themselves are
    // collected again and released in the same call.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const;

private:
    mutable std::mutex _mutex;
    std::vector<Ref*> _objects;
};

} // namespace engine
