#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/core/WeakPtr.h"
#include "engine/timeline/Frame.h"

#include <vector>

namespace engine {

class ActionTimeline;
class Node;

// One track of a timeline action: the key frames of one property of the nodes with an action tag,
// kept in frame-index order, and the node they drive (weakly: a destroyed node leaves the track
// unbound, and an unbound track changes nothing and fires nothing).
class Timeline : public Ref {
public:
    static Timeline* create();
    ~Timeline() override;

    int getActionTag() const { return _actionTag; }
    void setActionTag(int actionTag) { _actionTag = actionTag; }

    const Vector<Frame>& getFrames() const { return _frames; }
    // Inserts by frame index, after frames of the same index. A frame belongs to one track at a time.
    void addFrame(Frame* frame);
    void removeFrame(Frame* frame);
    // The key frame after this one, or null.
    Frame* getNextFrame(const Frame* frame) const;

    void setNode(Node* node);
    Node* getNode() const { return _node.get(); }
    ActionTimeline* getActionTimeline() const { return _actionTimeline; }

    // The same action tag and a clone of every frame; not bound to a node.
    virtual Timeline* clone() const;

    // Shows the values at frameIndex: enters the value frame whose segment holds the index when that
    // segment changed (or always when forced) and tweens towards the next value frame. Before the
    // first value frame the first one holds; after the last, the last one.
    void gotoFrame(int frameIndex, bool forceEnter);
    // Appends the frames that fire when passed with an index in [fromIndex, toIndex].
    void collectPassedFrames(int fromIndex, int toIndex, std::vector<Frame*>& out) const;

protected:
    Timeline() = default;

private:
    friend class ActionTimeline;
    friend class Frame;
    void setActionTimeline(ActionTimeline* owner) { _actionTimeline = owner; }
    void sortFrames();
    void forgetEnteredSegment();

    int _actionTag = 0;
    Vector<Frame> _frames;
    WeakPtr<Node> _node;
    ActionTimeline* _actionTimeline = nullptr;
    // The segment last entered, compared by address only.
    const Frame* _enteredFrame = nullptr;
    const Frame* _enteredNext = nullptr;
};

} // namespace engine
