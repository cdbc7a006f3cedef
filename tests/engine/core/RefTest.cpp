/*
 * Exercises reference counting through small objects that add to a counter when they are
 * destroyed. Each test owns that counter as a local int, so the objects must be gone before it
 * leaves scope. The tests follow references as they pass between plain pointers, the autorelease
 * pool, RefPtr, Vector and WeakPtr.
 */
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vector.h"
#include "engine/core/WeakPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class Probe : public engine::Ref {
public:
    explicit Probe(int* destroyed) : _destroyed(destroyed) {}
    ~Probe() override { ++*_destroyed; }
    static Probe* create(int* destroyed) {
        auto* probe = new Probe(destroyed);
        // The creation reference is handed to the pool, so a caller who wants the object after the
        // next drain must retain it.
        probe->autorelease();
        return probe;
    }

private:
    int* _destroyed;
};

// Releases its partner from its destructor, autoreleasing a third object on the way.
class Chain : public engine::Ref {
public:
    Chain(int* destroyed, engine::Ref* next) : _destroyed(destroyed), _next(next) {}
    ~Chain() override {
        ++*_destroyed;
        if (_next) {
            // This gives up the reference that was passed to the constructor, in the middle of a
            // drain when the chain itself is being released by the pool.
            _next->autorelease();
        }
    }

private:
    int* _destroyed;
    engine::Ref* _next;
};

TEST(RefTest, PoolDrainReleasesCreatedObjectsUnlessRetained) {
    int destroyed = 0;
    Probe* kept = Probe::create(&destroyed);
    Probe::create(&destroyed);
    // The object now has two references; the drain takes the pool's one, and the explicit release
    // below takes the last.
    kept->retain();
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(destroyed, 1);
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

TEST(RefTest, ObjectsAutoreleasedWhileDrainingAreReleasedInTheSameDrain) {
    int destroyed = 0;
    auto* tail = new Probe(&destroyed);
    auto* head = new Chain(&destroyed, tail);
    head->autorelease();
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(engine::AutoreleasePool::current().size(), 0u);
}

TEST(RefTest, WeakPointerReadsNullOnceTheObjectIsGone) {
    int destroyed = 0;
    auto* probe = new Probe(&destroyed);
    engine::WeakPtr<Probe> weak(probe);
    engine::WeakPtr<Probe> copy = weak;
    EXPECT_EQ(weak.get(), probe);
    probe->release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_TRUE(copy.expired());
}

TEST(RefTest, RefPtrAndVectorRetainWhatTheyHold) {
    int destroyed = 0;
    {
        engine::RefPtr<Probe> owner = engine::RefPtr<Probe>::adopt(new Probe(&destroyed));
        engine::Vector<Probe> list;
        list.pushBack(owner.get());
        list.pushBack(owner.get());
        EXPECT_EQ(owner->getReferenceCount(), 3u);
        EXPECT_TRUE(list.eraseObject(owner.get()));
        EXPECT_EQ(list.size(), 1u);
        engine::Vector<Probe> copy = list;
        // The owner, the one entry left in the list and the entry in the copy make three.
        EXPECT_EQ(owner->getReferenceCount(), 3u);
        // The two containers still hold the object, so it is destroyed only when they leave scope.
        owner = nullptr;
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefTest, CountsStayExactUnderConcurrentRetainAndRelease) {
    int destroyed = 0;
    auto* probe = new Probe(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([probe] {
            for (int i = 0; i < 10000; ++i) {
                // Each round retains before it releases, so the creation reference keeps the count
                // at one or more throughout.
                probe->retain();
                engine::WeakPtr<Probe> weak(probe);
                probe->release();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->release();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
