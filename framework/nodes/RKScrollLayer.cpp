/*
 * Scrolls a row or column of items by moving the whole layer in its parent's space, while the
 * window and touch rectangle stay still there. A build step, initWithItems or initWithSubNodes,
 * fills _items, measures the content and resets the pages; onEnter then shows the first page.
 * Finger steps pass through doEventWillMoveTo, and the lift goes through doEventMoveEnded to
 * updateScrollPosition, which flips a page or settles the list between getMinPosition and
 * getMaxPosition. An item's tag is its index in _items, and edits renumber the tags at once, while
 * the nodes are still sliding.
 */
#include "framework/nodes/RKScrollLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TweenEase.h"
#include "engine/core/WeakPtr.h"
#include "engine/events/Touch.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/nodes/RKTrackBar.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

// Shared by all lists, so the timer keys built from it differ between lists as well as between
// edits.
int RKScrollLayer::s_scheduleNo = 0;

namespace {

// Past an end a finger step moves the list by step * SOFTNESS / (distance past the end + SOFTNESS).
constexpr float kRubberSoftness = 50.0f;
// A last page shorter than this share of the window does not count as a page.
constexpr float kShortPageShare = 0.05f;
// Drag lengths (world units) that flip a page in page mode, and that make a fling.
constexpr float kPageFlipDistance = 100.0f;
constexpr float kFlingDistance = 30.0f;
// A fling is a drag lifted within this many milliseconds; it travels on by distance * (200 / ms).
constexpr std::int64_t kFlingLongestMs = 299;
constexpr std::int64_t kFlingFactorMs = 200;
// How far beyond an end a fling is carried before it comes back, when its target lies outside the
// range.
constexpr float kBounceOvershoot = 50.0f;
constexpr float kPageMoveSeconds = 0.3f;
constexpr float kFlingMoveSeconds = 0.3f;
constexpr float kBounceOutSeconds = 0.1f;
constexpr float kBounceBackSeconds = 0.3f;
constexpr float kReturnSeconds = 0.2f;
constexpr float kResumeDelaySeconds = 0.1f;
// Room the move-able rectangle of a limited list leaves across its axis.
constexpr float kAcrossRoom = 10000.0f;
// The smallest bottom edge before any child of a vertical layout list is measured.
constexpr float kNoBottomYet = 99999.0f;

const char* const kInsertKeyPrefix = "scrollInsertItemKey";
const char* const kRemoveKeyPrefix = "scrollRemoveItemKey";
const char* const kResumeKey = "resumeScrollTimer";

// Counts up on each call, so two edits pending on the same list each have their own timer.
std::string nextEditKey(const char* prefix) { return RKUtils::stringAddInt(prefix, ++RKScrollLayer::s_scheduleNo, 1); }

} // namespace

bool RKScrollLayer::compareNodeByPositionX(const Node* a, const Node* b) {
    return a->getPositionX() < b->getPositionX();
}

// Sorts from the bottom up; collectSubNodeItems reverses the result, because a vertical list
// starts at its top.
bool RKScrollLayer::compareNodeByPositionY(const Node* a, const Node* b) {
    return a->getPositionY() < b->getPositionY();
}

bool RKScrollLayer::init() {
    if (!RKLayer::init()) {
        return false;
    }
    // A drag moves the list to where it started plus the whole finger movement along its axis.
    setMoveAble(true);
    // The list itself takes drags; clicks belong to its items, which configureItem makes
    // clickable.
    setClickAble(false);
    setHorizontalMove(isHScrollbox());
    setVerticalMove(!isHScrollbox());
    setRelativeMove(false);
    setMoveEffect(false);
    setTouchSwallowsTouches(true);
    return true;
}

// ---- small helpers

Vec2 RKScrollLayer::onAxis(float value, const Vec2& across) const {
    // Puts value on the scroll axis and keeps the other coordinate of across, so that a move along
    // the list never disturbs its place across it.
    return isHScrollbox() ? Vec2(value, across.y) : Vec2(across.x, value);
}

// Without a parent the world point is used as it is.
Vec2 RKScrollLayer::toParentSpace(const Vec2& world) const {
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

Vec2 RKScrollLayer::touchInParentSpace(const RKTouchEvent* event) const {
    // An event without a touch supplies its own x and y, which are taken as parent space already.
    return event->touch ? toParentSpace(event->touch->getLocation()) : Vec2(event->x, event->y);
}

void RKScrollLayer::setTouchRectangle(const Rect& rect) {
    // Kept twice: _touchRect filters item clicks in onItemClick, and the customised rectangle
    // decides in containsTouchLocation whether the list is hit at all.
    _touchRect = rect;
    setCustomizeTouchRect(rect, true);
}

// ---- building

void RKScrollLayer::initWithItems(const engine::Vector<RKScrollItem>& items, const Rect& scrollRect,
                                  const Rect* touchRect, bool lazyLoading, std::uint8_t pressedOpacity,
                                  const engine::Color3B& pressedColor, bool clickAble, bool itemTouchRects,
                                  bool clip, float spacing, float leadingSpace) {
    _builtFromChildren = false;
    _scrollRect = scrollRect;
    setTouchRectangle(touchRect ? *touchRect : scrollRect);
    // -2 differs from the -1 of "nothing selected", so that the two fields start out unequal.
    // Neither is a valid index, and getItem gives null for both.
    _preSelectedItem = -2;
    _selectedItem = -1;
    _lazyLoading = lazyLoading;
    // A negative spacing counts as none, which also selects the anchor-keeping branch in
    // placeItem.
    _spacing = std::max(spacing, 0.0f);
    const ItemLook look{clickAble || _selectableItems, pressedOpacity == 255 && pressedColor == engine::Color3B::WHITE,
                        pressedOpacity, pressedColor, itemTouchRects};

    // A list can be rebuilt from its own items, in which case there is nothing to copy.
    if (&items != &_items) {
        _items = items;
    }
    // The items keep their nodes alive while they are off the list.
    removeAllChildrenWithCleanup(true);
    if (_items.empty()) {
        return;
    }
    if (clip) {
        setClipArea(_scrollRect, true);
    }
    // The cursor is the leading edge of the next item: it runs right from the window's left edge,
    // or down from its top edge. The content length starts at 0 and is summed by placeItem.
    float cursor = 0;
    if (isHScrollbox()) {
        cursor = _scrollRect.origin.x + leadingSpace;
        _contentWidth = 0;
        _contentHeight = _scrollRect.size.height;
    } else {
        cursor = _scrollRect.getMaxY() - leadingSpace;
        _contentHeight = 0;
        _contentWidth = _scrollRect.size.width;
    }
    for (std::size_t i = 0; i < _items.size(); ++i) {
        RKScrollItem* item = _items.at(i);
        // Click handling and getItem(Node*) find an item through this tag, so it has to equal the
        // index; it replaces whatever tag the node came with.
        item->getContentNode()->setTag(static_cast<int>(i));
        const float offset = placeItem(item, cursor);
        configureItem(item, offset, look);
        addChild(item->getContentNode());
    }
    // The items were summed unscaled, while the window is measured in the parent's space. Three
    // items of 100 without spacing in a list scaled by 0.5 give a content width of 150.
    _contentWidth *= getScaleX();
    _contentHeight *= getScaleY();
    // Comes last, because the page count is worked out from the content length just set.
    resetPages();
}

// Places one item at the cursor, moves the cursor past it and adds its length to the content.
// Returns the distance from the item's leading edge to its node's position, which configureItem
// uses for the touch rectangle.
float RKScrollLayer::placeItem(RKScrollItem* item, float& cursor) {
    Node* node = item->getContentNode();
    const Vec2 anchor = node->getAnchorPoint();
    // With spacing the items are aligned by their leading edge; without, their own anchors are kept.
    const bool alignByEdge = _spacing > 0;
    float offset = 0;
    if (isHScrollbox()) {
        if (alignByEdge) {
            node->setAnchorPoint({0, anchor.y});
        } else {
            // With a width of 80, an anchor of 0.5 and the cursor at 100, the offset is 40: the
            // node goes to 140 and the next item starts at 180.
            offset = item->getWidth() * anchor.x;
        }
        node->setPosition(cursor + offset, node->getPositionY());
        // The spacing after the last item is counted too: three items of 100 with spacing 10 make
        // 330. scaledLengthThrough counts the same way, so an edit does not change the measure.
        _contentWidth += item->getWidth() + _spacing;
        cursor += item->getWidth() + _spacing;
    } else {
        if (alignByEdge) {
            node->setAnchorPoint({anchor.x, 1});
        } else {
            // The anchor is measured from the bottom but the list runs from the top. With a height
            // of 80, an anchor of 0.25 and the cursor at 300, the offset is 60 and the node goes
            // to 240.
            offset = item->getHeight() * (1 - anchor.y);
        }
        node->setPosition(node->getPositionX(), cursor - offset);
        _contentHeight += item->getHeight() + _spacing;
        cursor -= item->getHeight() + _spacing;
    }
    return offset;
}

// Lets a drag that begins on an item reach the list as well: the item does not swallow the touch.
// A list with a priority of its own gives its items the number just below it; with priority 0 the
// items keep theirs.
void RKScrollLayer::shareTouchesWithList(RKBase* content) const {
    content->setTouchSwallowsTouches(false);
    if (getTouchPriority() != 0) {
        content->setTouchPriority(getTouchPriority() - 1);
    }
}

void RKScrollLayer::configureItem(RKScrollItem* item, float offset, const ItemLook& look) {
    RKBase* content = item->getContentBase();
    Node* node = item->getContentNode();
    // Saved after placeItem has set the position, so the saved state is the item's place in the
    // list.
    content->saveCurrentProperties();
    shareTouchesWithList(content);
    content->setClickAble(look.clickAble);
    // Full opacity and white would change nothing on a press, so initWithItems treats that pair as
    // a request for no effect.
    if (look.noPressedEffect) {
        content->noClickMoveEffect();
    } else {
        content->setEffectOpacity(look.pressedOpacity);
        content->setEffectColor(look.pressedColor);
    }
    if (_itemSelectedSuffix) {
        content->setSelectedSpriteSuffix(_itemSelectedSuffix->c_str(),
                                         _itemSelectedSecondString ? _itemSelectedSecondString->c_str() : nullptr,
                                         false);
    }
    if (look.itemTouchRects && RKBase::nodeRKInstanceType(node) == INSTANCE_LAYER) {
        const Rect rect = isHScrollbox()
                              ? Rect(-offset, _touchRect.origin.y - node->getPositionY(), item->getWidth(),
                                     _touchRect.size.height)
                              : Rect(_touchRect.origin.x - node->getPositionX(), -offset, _touchRect.size.width,
                                     item->getHeight());
        content->setCustomizeTouchRect(rect, true);
    }
    if (look.clickAble) {
        // The item may outlive the list (moved elsewhere by a scene): its click then does nothing.
        const engine::WeakPtr<RKScrollLayer> list(this);
        content->setOnClick([list](Node* clicked, RKTouchEvent* event) {
            if (RKScrollLayer* owner = list.get()) {
                owner->onItemClick(clicked, event);
            }
        });
    }
}

// Builds the list from children that are already placed, so they are neither moved nor added
// again. The window is the layer's bounding box at this moment, and the present position becomes
// the start of page 0; call it before the list has been scrolled.
void RKScrollLayer::initWithSubNodes(bool clip) {
    _builtFromChildren = true;
    _scrollRect = getBoundingBox();
    if (clip) {
        setClipArea(_scrollRect, true);
    }
    setTouchRectangle(_scrollRect);
    _preSelectedItem = -2;
    _selectedItem = -1;
    _items.clear();
    collectSubNodeItems();
    _firstPagePosition = getPosition();
    resetPages();
}

void RKScrollLayer::collectSubNodeItems() {
    // Sorted in a copy, so the layer's own child order, and with it the drawing order, stays as it
    // is.
    std::vector<Node*> children(getChildren().begin(), getChildren().end());
    if (isHScrollbox()) {
        std::stable_sort(children.begin(), children.end(), compareNodeByPositionX);
    } else {
        std::stable_sort(children.begin(), children.end(), compareNodeByPositionY);
        std::reverse(children.begin(), children.end());
    }
    const engine::Size own = getContentSize();
    float largestRight = 0;
    float smallestBottom = kNoBottomYet;
    std::optional<Rect> previous;
    for (std::size_t k = 0; k < children.size(); ++k) {
        Node* child = children[k];
        RKBase* content = RKBase::convertToRKBase(child);
        if (!content) {
            // A child that is no framework object gets no item and no tag, and does not become the
            // previous box.
            continue;
        }
        const Rect box = child->getBoundingBox();
        const std::optional<Rect> next =
            k + 1 < children.size() ? std::optional<Rect>(children[k + 1]->getBoundingBox()) : std::nullopt;
        shareTouchesWithList(content);
        float width = own.width;
        float height = own.height;
        // Each item reaches halfway into the gaps before and after it.
        if (isHScrollbox()) {
            // For boxes spanning 10 to 100 and 120 to 200, the first item runs from 0 to 110 and
            // the second from 110 to 200, giving widths of 110 and 90. Touching slots leave no
            // dead gaps when the widths are summed.
            const float start = previous ? (previous->getMaxX() + box.getMinX()) / 2 : 0;
            const float end = next ? (box.getMaxX() + next->getMinX()) / 2 : box.getMaxX();
            width = end - start;
            largestRight = std::max(largestRight, box.getMaxX());
        } else {
            // The same halving from the top down: the first item starts at the layer's top edge
            // and the last one ends at its own bottom.
            const float top = previous ? (previous->getMinY() + box.getMaxY()) / 2 : own.height;
            const float bottom = next ? (box.getMinY() + next->getMaxY()) / 2 : box.getMinY();
            height = top - bottom;
            smallestBottom = std::min(smallestBottom, box.getMinY());
        }
        // The number of items so far is the index this one is about to get, so skipped children
        // leave no holes in the tags.
        child->setTag(static_cast<int>(_items.size()));
        _items.pushBack(RKScrollItem::create(content, width, height));
        previous = box;
    }
    if (isHScrollbox()) {
        _contentWidth = largestRight * getScaleX();
        _contentHeight = _scrollRect.size.height;
    } else {
        // Children below the window have negative bottoms: with a window of 400, a smallest bottom
        // of -200 and no scaling, the content is 600 high.
        _contentWidth = _scrollRect.size.width;
        // An empty list, or children above the window, leave no content rather than a negative one.
        _contentHeight = std::max(0.0f, _scrollRect.size.height - smallestBottom * getScaleY());
    }
}

// Clearing the loaded flag lets the next loadFirstPageOnce show page 0 again. Current and previous
// page are made equal, so that first show does not report a page change.
void RKScrollLayer::resetPages() {
    updatePageCount();
    _firstPageLoaded = false;
    _currentPage = 0;
    _previousPage = 0;
}

void RKScrollLayer::updatePageCount() {
    int count = 0;
    const float window = windowLength();
    if (window > 0) {
        const float pages = contentLength() / window;
        const float whole = std::floor(pages);
        // A window of 480 and content of 1000 give 2.08 pages, and the remainder of 0.08 adds a
        // third page. Content of 970 gives 2.02, and the sliver is left out, so there are 2.
        count = static_cast<int>(whole) + (pages - whole > kShortPageShare ? 1 : 0);
    }
    // A list with items always has a page to show them on.
    _pageCount = std::max(count, _items.empty() ? 0 : 1);
}

void RKScrollLayer::setScrollContentLength(float length) {
    if (isHScrollbox()) {
        _contentWidth = length;
    } else {
        _contentHeight = length;
    }
}

void RKScrollLayer::setScrollRect(const Rect& rect) {
    _scrollRect = rect;
    setTouchRectangle(rect);
    // Read before setClipArea and put back after it, so that changing the window does not switch
    // clipping on for a list that had it off.
    const bool clipping = isClipAreaEnabled();
    setClipArea(rect, true);
    setClipEnabled(clipping);
    // The ends depend on the window, so the list settles again; with zero distance and time this
    // is never a fling.
    updateScrollPosition(0, 0);
}

void RKScrollLayer::resetScrollRectWithBoundingBox() {
    // Set before setScrollRect, whose settling already measures from this position.
    _firstPagePosition = getPosition();
    setScrollRect(getBoundingBox());
}

// Takes effect when items are configured, so it has to be called before initWithItems. Null clears
// the stored string.
void RKScrollLayer::setSpriteItemSelectedSuffix(const char* suffix, const char* secondString) {
    _itemSelectedSuffix = suffix ? std::optional<std::string>(suffix) : std::nullopt;
    _itemSelectedSecondString = secondString ? std::optional<std::string>(secondString) : std::nullopt;
}

void RKScrollLayer::setBackground(RKBase* background, float x, float y) {
    // Moved into a local that holds the old node through its removal. A null background therefore
    // just takes the old one away.
    if (const RefPtr<Node> previous = std::move(_background)) {
        previous->removeFromParentAndCleanup(true);
    }
    _background = nullptr;
    Node* node = background ? background->nodeInstance() : nullptr;
    if (!node) {
        return;
    }
    _background = node;
    node->setPosition(x, y);
    addChild(node, BACKGROUND_Z_ORDER);
}

// Starts the per-frame update that holds the layout background in place. It does nothing without a
// protected node, so that node has to exist before the call.
void RKScrollLayer::lockLayerJsonBackground() {
    if (hasProtectedNode()) {
        scheduleUpdate();
    }
}

void RKScrollLayer::update(float dt) {
    RKLayer::update(dt);
    // The background needs placing again only after the list's transform has changed. The has
    // check comes first because getProtectedNode is used below.
    if (isTransformUpdated() && hasProtectedNode()) {
        keepLayoutBackground();
    }
}

// Moves the background against the scroll so it appears to stand still. The window's centre goes
// from the parent's space to the world and then into the list's moving space: for an unscaled list
// whose origin has moved to x = -300, a centre at 200 becomes 500.
void RKScrollLayer::keepLayoutBackground() {
    const Vec2 centre(_scrollRect.getMidX(), _scrollRect.getMidY());
    const Vec2 world = getParent() ? getParent()->convertToWorldSpace(centre) : centre;
    const Vec2 local = convertToNodeSpace(world);
    for (Node* child : getProtectedNode()->getChildren()) {
        if (child->getTag() == LAYOUT_BACKGROUND_TAG) {
            child->setPosition(local);
        }
    }
}

// ---- items and selection

RKScrollItem* RKScrollLayer::getItem(int index) const {
    return index >= 0 && index < getItemCount() ? _items.at(static_cast<std::size_t>(index)) : nullptr;
}

// Returns the bare tag without checking that the node belongs to the list; getItem(Node*) makes
// that check.
int RKScrollLayer::getItemIndex(Node* node) const { return node ? node->getTag() : -1; }

// A foreign node may carry a tag that is also a valid index, so the item found must hold this very
// node.
RKScrollItem* RKScrollLayer::getItem(Node* node) const {
    RKScrollItem* item = node ? getItem(node->getTag()) : nullptr;
    return item && item->getContentNode() == node ? item : nullptr;
}

// An index outside the list, such as -1, clears the selection. The old item is deselected before
// the new one is selected, so choosing the same item twice leaves it selected.
void RKScrollLayer::setSelectedItem(int index) {
    _preSelectedItem = _selectedItem;
    if (RKScrollItem* previous = getItem(_preSelectedItem)) {
        previous->getContentBase()->setIsSelected(false);
    }
    _selectedItem = index;
    if (RKScrollItem* current = getItem(index)) {
        current->getContentBase()->setIsSelected(true);
    }
}

void RKScrollLayer::onItemClick(Node* node, RKTouchEvent* event) {
    // A simulated click carries no touch to place.
    if (!node || !event || !event->touch) {
        return;
    }
    // Items can stick out of the window, and a click on the part outside the touch rectangle is
    // dropped.
    if (!_touchRect.containsPoint(toParentSpace(event->touch->getLocation()))) {
        return;
    }
    // Done before the callback, which therefore already sees the new selection.
    if (_selectableItems) {
        setSelectedItem(node->getTag());
    }
    if (_onItemClick) {
        _onItemClick(node, event);
    }
}

// ---- positions and pages

float RKScrollLayer::getMaxPosition() const {
    const float start = axisOf(_firstPagePosition);
    if (isHScrollbox()) {
        return start + _firstSpace;
    }
    return std::max(start, _contentHeight - _scrollRect.size.height + start) + _lastSpace;
}

// The mirror of getMaxPosition: a horizontal list ends here and a vertical one starts here. With a
// start of 0, content of 1000 and a window of 400, a horizontal list goes down to -600; shorter
// content stays at the start, less the last space.
float RKScrollLayer::getMinPosition() const {
    const float start = axisOf(_firstPagePosition);
    if (isHScrollbox()) {
        return std::min(start, start - (_contentWidth - _scrollRect.size.width)) - _lastSpace;
    }
    return start - _firstSpace;
}

Vec2 RKScrollLayer::getLastPagePosition() const {
    return onAxis(isHScrollbox() ? getMinPosition() : getMaxPosition(), getPosition());
}

// Sums the items from 0 to last, each with its spacing, and scales the total once. A last of -1,
// as for an empty list, gives 0.
float RKScrollLayer::scaledLengthThrough(int last) const {
    float length = 0;
    for (int i = 0; i <= last && i < getItemCount(); ++i) {
        length += extentOf(getItem(i)) + _spacing;
    }
    return length * axisScale();
}

float RKScrollLayer::getCurrentPage() const {
    return _pageMode ? static_cast<float>(_currentPage) : getPageFromPosition(axisOf(getPosition()));
}

// The result is fractional: with a start of 0 and a window of 300, a horizontal list at -450 is on
// page 1.5. Past the end it gives the last page; before the start it goes negative.
float RKScrollLayer::getPageFromPosition(float position) const {
    const float window = windowLength();
    if (window <= 0) {
        return 0;
    }
    const float page = isHScrollbox() ? (_firstPagePosition.x - position) / window
                                      : (position - _firstPagePosition.y) / window;
    return page >= static_cast<float>(_pageCount) ? static_cast<float>(std::max(_pageCount - 1, 0)) : page;
}

// Walks the items from the start, adding up scaled lengths until the page's far edge is reached.
// With items of 100, no spacing and a window of 300, page 1 runs from 300 to 599 and holds items 3
// to 5. An output pointer may be null. If no item qualifies as first, firstItem gets -1 and
// pageOffset is left untouched.
void RKScrollLayer::getPageItems(int page, int* firstItem, int* lastItem, float* pageOffset) const {
    int first = -1;
    int last = getItemCount() - 1;
    const float window = windowLength();
    const float windowStart = window * static_cast<float>(page);
    // One unit short of the next page, so an item that ends within a unit of the edge still closes
    // this page.
    const float windowEnd = window * static_cast<float>(page + 1) - 1;
    const float scale = axisScale();
    float withSpacing = 0;
    float withoutSpacing = 0;
    for (int i = 0; i < getItemCount(); ++i) {
        const float extent = extentOf(getItem(i)) * scale;
        const float step = (extentOf(getItem(i)) + _spacing) * scale;
        withSpacing += step;
        withoutSpacing += extent;
        // The first item is the first one that shows more than half of itself on the page.
        if (first == -1 && withoutSpacing - windowStart > extent / 2) {
            first = i;
            if (pageOffset) {
                const float start = withSpacing - step;
                *pageOffset = isHScrollbox() ? start - _firstPagePosition.x : start + _firstPagePosition.y;
            }
        }
        // When the content ends before the page does, this is never reached and last stays the
        // final item.
        if (windowEnd <= withSpacing) {
            last = i;
            break;
        }
    }
    if (firstItem) {
        *firstItem = first;
    }
    if (lastItem) {
        *lastItem = last;
    }
}

RKScrollItem* RKScrollLayer::getCurrentPageFirstItem() const {
    int first = -1;
    getPageItems(_currentPage, &first, nullptr, nullptr);
    // With no first item the index is -1, for which getItem gives null.
    return getItem(first);
}

// For 4 pages, page 4 becomes 3 with the animation on and 0 with it off, and page -1 becomes 0 or
// 3. The last line keeps the result at 0 when there are no pages.
int RKScrollLayer::clampPage(int page) const {
    if (_pageScrollAni) {
        page = std::min(page, _pageCount - 1);
        page = std::max(page, 0);
    } else {
        // Without the animation the pages wrap around.
        if (page < 0) {
            page = _pageCount - 1;
        }
        if (page >= _pageCount) {
            page = 0;
        }
    }
    return std::max(page, 0);
}

// Clamps the page, loads its images, moves to its first item and then tells the dots and the
// listener. _previousPage is updated only at the end, because the comparison and the callback need
// the old value.
void RKScrollLayer::showPage(int page, bool async, bool animated) {
    _currentPage = clampPage(page);
    int first = -1;
    float offset = 0;
    getPageItems(_currentPage, &first, nullptr, &offset);
    if (_lazyLoading) {
        lazyLoadPage(_currentPage, async);
    }
    if (first != -1) {
        // A horizontal list moves left to show later items, so its offset is negated; a vertical
        // one moves up.
        const float target = isHScrollbox() ? -offset : offset;
        if (animated && _pageScrollAni) {
            runScrollAction(axisMove(kPageMoveSeconds, target, false));
        } else {
            setAxisPosition(target);
            // Placed at once, so no scroll action runs whose end could report the stop.
            doEventScrollStoped(this);
        }
    }
    if (_currentPage != _previousPage) {
        if (_pageDots) {
            _pageDots->setSelectIndex(_currentPage);
        }
        if (_onPageChange) {
            _onPageChange(this, _currentPage, _previousPage);
        }
    }
    _firstPageLoaded = true;
    _previousPage = _currentPage;
}

void RKScrollLayer::showLast(bool async, bool animated) {
    if (_pageMode) {
        showPage(_pageCount - 1, async, animated);
        return;
    }
    // Outside page mode the list jumps to its far end. The settling call below then finds it in
    // range, reports the stop and lets lazy loading fetch the images there.
    setAxisPosition(isHScrollbox() ? getMinPosition() : getMaxPosition());
    updateScrollPosition(0, 0);
}

void RKScrollLayer::loadFirstPageOnce(bool async, bool animated) {
    if (!_firstPageLoaded) {
        showPage(_currentPage, async, animated);
    }
}

void RKScrollLayer::showPageAndHideOther(int page) {
    // Has to come before the hiding, since lazy loading makes the neighbouring pages' items
    // visible. _currentPage is used afterwards, because the requested page may have been clamped
    // or wrapped.
    showPage(page, _lazyLoading, false);
    int first = -1;
    int last = -1;
    getPageItems(_currentPage, &first, &last, nullptr);
    for (int i = 0; i < getItemCount(); ++i) {
        if (i < first || i > last) {
            getItem(i)->getContentNode()->setVisible(false);
        }
    }
}

// Loads the given page and one page on either side, so that a drag into a neighbour finds its
// images requested. The calls below widen the range: first is taken from the page before, last
// from the page after.
void RKScrollLayer::lazyLoadPage(int page, bool async) {
    int first = -1;
    int last = -1;
    getPageItems(page, &first, &last, nullptr);
    if (page > 0) {
        getPageItems(page - 1, &first, nullptr, nullptr);
    }
    if (page < _pageCount - 1) {
        getPageItems(page + 1, nullptr, &last, nullptr);
    }
    // Items away from the window are hidden but keep the images they have.
    for (int i = 0; i < getItemCount(); ++i) {
        RKScrollItem* item = getItem(i);
        const bool near = first <= i && i <= last;
        if (near) {
            item->getContentBase()->loadSpriteTexture(async);
        }
        item->getContentNode()->setVisible(near);
    }
}

void RKScrollLayer::lazyLoadPageAt(float position) {
    // The cast drops the fraction: at 1.5 it loads page 1 with its neighbours 0 and 2, which
    // covers both pages in view.
    lazyLoadPage(static_cast<int>(getPageFromPosition(position)), true);
}

// Also switches dragging. While it is off, updateScrollPosition returns at once and clampPage
// wraps instead of stopping at the ends.
void RKScrollLayer::setIsPageScrollAni(bool on) {
    _pageScrollAni = on;
    setMoveAble(on);
}

void RKScrollLayer::setPageChangedTrackbar(RKTrackBar* pageDots) {
    _pageDots = pageDots;
    if (!pageDots) {
        return;
    }
    // The page count is read at this moment, so the dots should be attached after the list is
    // built. A single page needs no dots.
    pageDots->setCount(_pageCount);
    pageDots->setSelectIndex(_currentPage);
    pageDots->setVisible(_pageCount > 1);
}

// ---- dragging and settling

bool RKScrollLayer::doEventTouchAble(Node* node, RKTouchEvent* event) {
    // A settle in progress stops under the finger.
    stopActionByTag(SCROLL_ACTION_TAG);
    if (event) {
        // The starting point for the finger steps that doEventWillMoveTo measures.
        _lastTouchPoint = touchInParentSpace(event);
    }
    return RKBase::doEventTouchAble(node, event);
}

// Rewrites the event's target before the base class acts on it, to give the rubber feel beyond an
// end. A limited list skips this and passes the target on unchanged.
bool RKScrollLayer::doEventWillMoveTo(Node* node, RKTouchEvent* event) {
    if (!_limitScroll && event) {
        const Vec2 point = touchInParentSpace(event);
        const float step = axisOf(point) - axisOf(_lastTouchPoint);
        // Updated on each step, in range or not, so the first step beyond an end is measured from
        // the previous step and not from the start of the drag.
        _lastTouchPoint = point;
        const float position = axisOf(getPosition());
        const float smallest = getMinPosition();
        const float largest = getMaxPosition();
        float target = axisOf(Vec2(event->x, event->y));
        if (position < smallest) {
            // The further out, the stiffer: a step of 10 moves the list by 10 at the end itself,
            // by 5 when it is 50 beyond and by 2.5 when it is 150 beyond.
            target = position + step * kRubberSoftness / (std::fabs(position - smallest) + kRubberSoftness);
        } else if (position > largest) {
            target = position + step * kRubberSoftness / (std::fabs(position - largest) + kRubberSoftness);
        }
        const Vec2 moved = onAxis(target, Vec2(event->x, event->y));
        event->x = moved.x;
        event->y = moved.y;
    }
    return RKBase::doEventWillMoveTo(node, event);
}

void RKScrollLayer::doEventMoveEnded(Node* node, RKTouchEvent* event) {
    RKBase::doEventMoveEnded(node, event);
    // A list paused in the middle of a drag is not settled here.
    if (event && isEnabled() && !_scrollPaused) {
        updateScrollPosition(isHScrollbox() ? event->worldDx : event->worldDy, event->elapsed);
    }
}

void RKScrollLayer::doEventScrollStoped(Node* /*node*/) {
    if (_onScrollStoped) {
        _onScrollStoped(this);
    }
}

engine::FiniteTimeAction* RKScrollLayer::axisMove(float duration, float target, bool easeIn) const {
    // The position across the axis is read when the action is made and holds for the whole move.
    engine::MoveTo* move = engine::MoveTo::create(duration, onAxis(target, getPosition()));
    return easeIn ? static_cast<engine::FiniteTimeAction*>(engine::EaseSineIn::create(move))
                  : engine::EaseSineOut::create(move);
}

engine::FiniteTimeAction* RKScrollLayer::bounceTo(float overshoot, float end) const {
    // A limited list may not pass its end, so it goes there directly.
    engine::FiniteTimeAction* out = _limitScroll ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0))
                                                 : axisMove(kBounceOutSeconds, overshoot, true);
    return engine::Sequence::create(out, axisMove(kBounceBackSeconds, end, false));
}

// Runs one settling move at a time: the tag lets a newer move, or a touch in doEventTouchAble,
// stop this one. The end callback is part of the same sequence, so a stopped move does not call
// it.
void RKScrollLayer::runScrollAction(engine::FiniteTimeAction* move) {
    stopActionByTag(SCROLL_ACTION_TAG);
    engine::Action* action =
        engine::Sequence::create(move, engine::CallFunc::create([this] { onScrollActionEndCallback(); }));
    action->setTag(SCROLL_ACTION_TAG);
    runAction(action);
}

// Decides where the list comes to rest after a drag, given its world distance along the axis and
// its duration in milliseconds. Other methods call it with 0 and 0 to bring the list back into
// range after the window, the spaces or the content changed.
void RKScrollLayer::updateScrollPosition(float distance, std::int64_t elapsed) {
    if (!_pageScrollAni) {
        return;
    }
    if (_pageMode) {
        settleOnPage(distance);
        return;
    }
    float end = 0;
    // Also fills end, which the lazy loading below needs whether or not there is a move.
    engine::FiniteTimeAction* move = settleMove(distance, elapsed, end);
    if (!move) {
        doEventScrollStoped(this);
    }
    // With a move the images arrive while the list moves.
    if (_lazyLoading) {
        lazyLoadPageAt(end);
    }
    if (move) {
        runScrollAction(move);
    }
}

void RKScrollLayer::settleOnPage(float distance) {
    // A horizontal list's next page lies to the right, so a drag to the left shows it; a vertical
    // list's next page lies below, so a drag upwards does.
    const bool forward = isHScrollbox() ? distance < -kPageFlipDistance : distance > kPageFlipDistance;
    const bool backward = isHScrollbox() ? distance > kPageFlipDistance : distance < -kPageFlipDistance;
    if (forward) {
        showNextPage();
    } else if (backward) {
        showPrevPage();
    } else {
        showCurrPage(true);
    }
}

// Picks the settling move and writes the resting position to end. A fling is tried first, then a
// return into range; null means the list already rests where it should.
engine::FiniteTimeAction* RKScrollLayer::settleMove(float distance, std::int64_t elapsed, float& end) const {
    const float smallest = getMinPosition();
    const float largest = getMaxPosition();
    const float position = axisOf(getPosition());
    // The lower bound of 1 keeps a zero duration out of the division below, so a call with 0 and 0
    // is never a fling.
    if (elapsed >= 1 && elapsed <= kFlingLongestMs && std::fabs(distance) > kFlingDistance) {
        // Whole-number division: 50 ms gives 4, 90 ms gives 2, and anything above 200 ms gives 0,
        // which makes the present position the target.
        const auto factor = static_cast<float>(kFlingFactorMs / elapsed);
        const float target = position + distance * factor;
        if (target < smallest) {
            end = smallest;
            // With a smallest position of -600, a list at -500 dragged by -80 in 100 ms aims for
            // -660. It runs on to -650 and then comes back to -600.
            return bounceTo(smallest - kBounceOvershoot, smallest);
        }
        if (target > largest) {
            end = largest;
            return bounceTo(largest + kBounceOvershoot, largest);
        }
        end = target;
        return axisMove(kFlingMoveSeconds, target, false);
    }
    if (position < smallest || position > largest) {
        end = position < smallest ? smallest : largest;
        return axisMove(kReturnSeconds, end, false);
    }
    end = position;
    return nullptr;
}

// The rectangle is worked out from the ends as they are now, so it has to be set again after the
// content or window changes.
void RKScrollLayer::setLimitScroll(bool limit, float pastMax, float pastMin) {
    _limitScroll = limit;
    if (!limit) {
        setMoveAbleRect(Rect(0, 0, 0, 0));
        return;
    }
    const float smallest = getMinPosition();
    const float length = getMaxPosition() - smallest + pastMax + pastMin;
    // With ends at -600 and 0, pastMin 30 and pastMax 20, the range starts at -630 and is 650
    // long, so it reaches 20.
    setMoveAbleRect(isHScrollbox() ? Rect(smallest - pastMin, -kAcrossRoom, length, 2 * kAcrossRoom)
                                   : Rect(-kAcrossRoom, smallest - pastMin, 2 * kAcrossRoom, length));
}

void RKScrollLayer::pauseScroll() {
    // Besides disabling input, the flag keeps refreshScrollContent and the end of a drag from
    // moving a paused list.
    _scrollPaused = true;
    setHorizontalMove(false);
    setVerticalMove(false);
    setEnabled(false, false);
}

void RKScrollLayer::resumeScroll() {
    // Scrolling comes back after the short delay, not within this call; until then the list still
    // counts as paused.
    scheduleOnce([this](float elapsed) { onResumeScrollTimer(elapsed); }, kResumeDelaySeconds, kResumeKey);
}

void RKScrollLayer::onResumeScrollTimer(float /*elapsed*/) {
    _scrollPaused = false;
    setHorizontalMove(isHScrollbox());
    setVerticalMove(!isHScrollbox());
    setEnabled(true, false);
}

void RKScrollLayer::setScrollFirstLastSpace(float firstSpace, float lastSpace) {
    _firstSpace = firstSpace;
    _lastSpace = lastSpace;
    // Both spaces shift the ends, so the list is settled against the new range.
    updateScrollPosition(0, 0);
}

// Measures the content again from the items after an edit. A paused list gets the new length but
// is not moved.
void RKScrollLayer::refreshScrollContent() {
    setScrollContentLength(scaledLengthThrough(getItemCount() - 1));
    if (!_scrollPaused) {
        updateScrollPosition(0, 0);
    }
}

// ---- animated edits

void RKScrollLayer::shiftItemsAfter(int index, int tagChange, const Vec2& shift, float duration, float delay) {
    for (int i = index + 1; i < getItemCount(); ++i) {
        RKScrollItem* item = getItem(i);
        Node* node = item->getContentNode();
        RKBase* content = item->getContentBase();
        node->setTag(node->getTag() + tagChange);
        // Saved when the slide ends, so the item's saved position is its new place and not one on
        // the way.
        engine::CallFunc* save = engine::CallFunc::create([content] { content->saveCurrentPosition(); });
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                 engine::MoveBy::create(duration, shift), save));
    }
}

// Expects the item to be in _items already, which is why the last index is the count less one. The
// first item is set against the list's start, the last against the end of its slot, and others are
// centred. In a row with origin 0 and two items of 100 before it, a middle item 80 wide goes to
// 240.
Vec2 RKScrollLayer::insertionPoint(int index, const RKScrollItem* item) const {
    // Children of a list built from its own sub-nodes are placed from the layer's own edges, other
    // items from the window's.
    const Vec2 origin = isHScrollbox()
                            ? Vec2(_builtFromChildren ? 0 : _scrollRect.origin.x, 0)
                            : Vec2(0, _builtFromChildren ? getContentSize().height : _scrollRect.getMaxY());
    float widthsBefore = 0;
    float heightsBefore = 0;
    for (int i = 0; i < index; ++i) {
        widthsBefore += getItem(i)->getWidth();
        heightsBefore += getItem(i)->getHeight();
    }
    const engine::Size size = item->getContentBase()->getContentScaleSize();
    Vec2 point;
    if (index == 0) {
        point = {origin.x + size.width / 2, origin.y - size.height / 2};
    } else if (index == getItemCount() - 1) {
        point = {origin.x + widthsBefore + item->getWidth() - size.width / 2,
                 origin.y - heightsBefore - item->getHeight() + size.height / 2};
    } else {
        point = {origin.x + widthsBefore + item->getWidth() / 2, origin.y - heightsBefore - item->getHeight() / 2};
    }
    return onAxis(axisOf(point), item->getContentNode()->getPosition());
}

Vec2 RKScrollLayer::insertItem(int index, RKScrollItem* item, float duration, ListCallback callback, float delay) {
    if (!item) {
        return Vec2();
    }
    // An index below 0 inserts at the front and one beyond the end appends.
    index = std::clamp(index, 0, getItemCount());
    // The item joins the list at once, though its node is added only when the others have made
    // room; edits made in between already count it.
    _items.insert(static_cast<std::size_t>(index), item);
    const Vec2 point = insertionPoint(index, item);
    // The node is held by the pending step, so it goes with that step if the list is cleaned up first.
    const RefPtr<Node> node(item->getContentNode());
    RKBase* content = item->getContentBase();
    node->setTag(index);
    if (index < getItemCount() - 1) {
        const Vec2 shift = isHScrollbox() ? Vec2(item->getWidth(), 0) : Vec2(0, -item->getHeight());
        shiftItemsAfter(index, 1, shift, duration, delay);
    }
    scheduleOnce(
        [this, node, content, point, callback](float) {
            // The node may be in this list already or still under another parent. In the second
            // case it is taken out without cleanup, so it keeps its running actions.
            if (node->getParent() != this) {
                if (node->getParent()) {
                    node->removeFromParentAndCleanup(false);
                }
                addChild(node.get());
            }
            // Takes the coordinate across the axis afresh, in case it changed during the wait.
            node->setPosition(onAxis(axisOf(point), node->getPosition()));
            content->saveCurrentPosition();
            refreshScrollContent();
            if (callback) {
                callback(this);
            }
        },
        delay + duration, nextEditKey(kInsertKeyPrefix));
    return point;
}

Vec2 RKScrollLayer::addItem(RKScrollItem* item, float duration, ListCallback callback, float delay) {
    return insertItem(getItemCount(), item, duration, std::move(callback), delay);
}

void RKScrollLayer::removeItem(int index, float duration, bool removeNode, ListCallback callback) {
    // Holds the item through the erase below. An index outside the list gives null and nothing
    // happens.
    const RefPtr<RKScrollItem> item(getItem(index));
    if (!item) {
        return;
    }
    if (index < getItemCount() - 1) {
        const Vec2 shift =
            isHScrollbox() ? Vec2(-(item->getWidth() + _spacing), 0) : Vec2(0, item->getHeight() + _spacing);
        shiftItemsAfter(index, -1, shift, duration, 0);
    }
    // When the node is not removed it stays a child of the list without an item, and the caller
    // has to deal with it.
    if (removeNode) {
        item->getContentNode()->removeFromParentAndCleanup(true);
    }
    _items.erase(static_cast<std::size_t>(index));
    scheduleOnce(
        [this, callback](float) {
            // Waits for the slide to finish before measuring, so the settling move does not start
            // while the gap is closing.
            refreshScrollContent();
            if (callback) {
                callback(this);
            }
        },
        duration, nextEditKey(kRemoveKeyPrefix));
}

void RKScrollLayer::removeItem(RKScrollItem* item, float duration, bool removeNode, ListCallback callback) {
    // An item that is not in the list gives a negative index and is ignored.
    const long index = _items.getIndex(item);
    if (index >= 0) {
        removeItem(static_cast<int>(index), duration, removeNode, std::move(callback));
    }
}

void RKScrollLayer::removeItem(Node* node, float duration, bool removeNode, ListCallback callback) {
    // Checks that the node is really one of the items before trusting its tag as an index.
    if (getItem(node)) {
        removeItem(node->getTag(), duration, removeNode, std::move(callback));
    }
}

// ---- hit test and engine steps

bool RKScrollLayer::containsTouchLocation(engine::Touch* touch) {
    if (!touch) {
        return false;
    }
    if (isCustomizeTouchRectOn()) {
        // The list moves while its touch rectangle stays in the parent's space.
        return getCustomizeTouchRect().containsPoint(toParentSpace(touch->getLocation()));
    }
    return RKBase::containsTouchLocation(touch);
}

void RKScrollLayer::onEnter() {
    RKLayer::onEnter();
    // Acts on the first entry after a build; entering the stage again keeps the page and position
    // the list had.
    loadFirstPageOnce(true, false);
}
