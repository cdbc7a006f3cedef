#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vector.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKScrollItem.h"
#include "framework/nodes/RKTrackBar.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class FiniteTimeAction;
}

class RKTouchEvent;

// The framework's one-axis list: a layer whose children are its items, laid out in a row
// (RKHScrollLayer) or a column (RKVScrollLayer), which the player drags along that axis. The list's
// own position is its scroll offset; the scroll rectangle (the visible window), the touch rectangle
// and the clipping rectangle are in the parent's space and stay where they are while the items move.
//
// The content is divided into pages the size of the window. After a drag the list settles: in page
// mode on a whole page, otherwise by a fling with inertia and a bounce at the ends. With lazy loading
// only the items of the current page and its two neighbours are loaded and shown. Items share their
// touches with the list (they do not swallow them and are served first), so an item can be clicked
// or pulled out of the list while the list is paused. Main thread only.
class RKScrollLayer : public RKLayer {
public:
    using ItemClickCallback = std::function<void(engine::Node*, RKTouchEvent*)>;
    using PageChangeCallback = std::function<void(engine::Node*, int newPage, int oldPage)>;
    using ListCallback = std::function<void(RKScrollLayer*)>;

    // Tag of the list's own settle and page moves; at most one runs at a time.
    static constexpr int SCROLL_ACTION_TAG = 3101;
    // Tag of the layout background nodes that lockLayerJsonBackground keeps in place.
    static constexpr int LAYOUT_BACKGROUND_TAG = 32020;
    // z-order of the node given to setBackground.
    static constexpr int BACKGROUND_Z_ORDER = -1000;
    // Counter that makes the keys of pending insertions and removals unique.
    static int s_scheduleNo;

    bool init() override;

    // ---- building
    // Replaces the items (the list's own vector may be passed) and lays them out from the start of the
    // scroll rectangle plus leadingSpace, with `spacing` after each (negative counts as 0). Without a
    // touch rectangle the scroll rectangle takes touches. A pressed look of opacity 255 and white means
    // none. Item touch rectangles give framework-layer items a hit area spanning the item along the
    // axis and the touch rectangle across it. An empty vector leaves the list without children and with
    // its previous page count.
    void initWithItems(const engine::Vector<RKScrollItem>& items, const engine::Rect& scrollRect,
                       const engine::Rect* touchRect, bool lazyLoading, std::uint8_t pressedOpacity,
                       const engine::Color3B& pressedColor, bool clickAble, bool itemTouchRects, bool clip,
                       float spacing, float leadingSpace);
    // Makes items of the framework children a layout placed in the list, in their order along the
    // axis; each item reaches halfway into the gaps beside it. The children keep their positions.
    void initWithSubNodes(bool clip);
    void setScrollContentLength(float length);
    // Sets the scroll, touch and clip rectangles (clipping stays on or off), then settles.
    void setScrollRect(const engine::Rect& rect);
    void resetScrollRectWithBoundingBox();
    const engine::Rect& getScrollRect() const { return _scrollRect; }
    const engine::Rect& getTouchRect() const { return _touchRect; }
    // Copied; given to every item by the next initWithItems. A null suffix clears it.
    void setSpriteItemSelectedSuffix(const char* suffix, const char* secondString);
    // Replaces the background node (retained), which scrolls with the content; null removes it.
    void setBackground(RKBase* background, float x, float y);
    void lockLayerJsonBackground();

    // ---- items and selection
    const engine::Vector<RKScrollItem>& getItems() const { return _items; }
    int getItemCount() const { return static_cast<int>(_items.size()); }
    // Null when out of range.
    RKScrollItem* getItem(int index) const;
    // The node's tag, -1 for null.
    int getItemIndex(engine::Node* node) const;
    // The item at the node's tag when it holds that node, null otherwise.
    RKScrollItem* getItem(engine::Node* node) const;
    void setSelectedItem(int index);
    int getSelectedItem() const { return _selectedItem; }
    int getPreSelectedItem() const { return _preSelectedItem; }
    void setSelectableItems(bool on) { _selectableItems = on; }
    bool isSelectableItems() const { return _selectableItems; }
    void setOnItemClick(ItemClickCallback callback) { _onItemClick = std::move(callback); }
    void setOnPageChange(PageChangeCallback callback) { _onPageChange = std::move(callback); }
    void setOnScrollStoped(ListCallback callback) { _onScrollStoped = std::move(callback); }
    // The click handler the list installs on its items. A click outside the touch rectangle (an item
    // scrolled out of the window) or without an event is ignored.
    void onItemClick(engine::Node* node, RKTouchEvent* event);

    // ---- positions and pages, on the list's axis
    float getMinPosition() const;
    float getMaxPosition() const;
    const engine::Vec2& getFirstPagePosition() const { return _firstPagePosition; }
    engine::Vec2 getLastPagePosition() const;
    // The position that puts the item after `index` at the start of the window, never past the end.
    virtual float getItemScrollPosition(int index) const = 0;
    int getPageCount() const { return _pageCount; }
    // In page mode the page last shown; otherwise the fractional page at the list's position.
    float getCurrentPage() const;
    float getPageFromPosition(float position) const;
    // The first and last item of a page and the offset of the first one (not written without items).
    // Any out pointer may be null.
    virtual void getPageItems(int page, int* firstItem, int* lastItem, float* pageOffset) const;
    RKScrollItem* getCurrentPageFirstItem() const;
    void showPage(int page, bool async, bool animated);
    void showCurrPage(bool animated) { showPage(_currentPage, true, animated); }
    void showNextPage() { showPage(_currentPage + 1, true, true); }
    void showPrevPage() { showPage(_currentPage - 1, true, true); }
    void showLast(bool async, bool animated);
    void loadFirstPageOnce(bool async, bool animated);
    void showPageAndHideOther(int page);
    void lazyLoadPage(int page, bool async);
    void setFirstPageLoaded(bool loaded) { _firstPageLoaded = loaded; }
    bool isFirstPageLoaded() const { return _firstPageLoaded; }
    void setPageMode(bool on) { _pageMode = on; }
    bool isPageMode() const { return _pageMode; }
    // Off: the list can be neither dragged nor animated, and pages wrap around.
    void setIsPageScrollAni(bool on);
    bool getIsPageScrollAni() const { return _pageScrollAni; }
    // Retained; counts the pages, follows the current page and shows only with more than one page.
    void setPageChangedTrackbar(RKTrackBar* pageDots);
    RKTrackBar* getPageChangedTrackbar() const { return _pageDots.get(); }

    // ---- dragging and settling
    bool doEventTouchAble(engine::Node* node, RKTouchEvent* event) override;
    // Past an end (unless the scroll is limited) each finger step moves the list less the further out
    // it already is.
    bool doEventWillMoveTo(engine::Node* node, RKTouchEvent* event) override;
    void doEventMoveEnded(engine::Node* node, RKTouchEvent* event) override;
    virtual void doEventScrollStoped(engine::Node* node);
    void onScrollActionEndCallback() { doEventScrollStoped(this); }
    // Settles the list after a drag of `distance` (world units on the axis) that lasted `elapsed` ms;
    // (0, 0) after changes of size or bounds.
    void updateScrollPosition(float distance, std::int64_t elapsed);
    // On: drags stop `pastMax` beyond the largest and `pastMin` beyond the smallest position of this
    // moment.
    void setLimitScroll(bool limit, float pastMax, float pastMin);
    bool isLimitScroll() const { return _limitScroll; }
    void pauseScroll();
    // Resumes 0.1 s later.
    void resumeScroll();
    void onResumeScrollTimer(float elapsed);
    bool isScrollPaused() const { return _scrollPaused; }
    void setScrollFirstLastSpace(float firstSpace, float lastSpace);
    void refreshScrollContent();

    // ---- animated edits; the callbacks get the list
    // Makes room for the item at the index (clamped) after `delay`, over `duration`, then adds its node
    // to the list at the answered point.
    engine::Vec2 insertItem(int index, RKScrollItem* item, float duration, ListCallback callback, float delay);
    engine::Vec2 addItem(RKScrollItem* item, float duration, ListCallback callback, float delay);
    // Nothing happens (and the callback is not called) for an item that is not in the list.
    void removeItem(int index, float duration, bool removeNode, ListCallback callback);
    void removeItem(RKScrollItem* item, float duration, bool removeNode, ListCallback callback);
    void removeItem(engine::Node* node, float duration, bool removeNode, ListCallback callback);

    // ---- hit test and engine steps
    // A touch rectangle set in node space is the parent's space for a list: it stays while the list
    // moves.
    bool containsTouchLocation(engine::Touch* touch) override;
    void onEnter() override;
    void update(float dt) override;

    virtual bool isHScrollbox() const = 0;

    // The orders of initWithSubNodes: a is before b when its x (or y) position is smaller.
    static bool compareNodeByPositionX(const engine::Node* a, const engine::Node* b);
    static bool compareNodeByPositionY(const engine::Node* a, const engine::Node* b);

protected:
    RKScrollLayer() = default;

    // Sum of the items 0 to `last` along the axis, with the spacing, scaled (0 for a negative last).
    float scaledLengthThrough(int last) const;

private:
    float axisOf(const engine::Vec2& point) const { return isHScrollbox() ? point.x : point.y; }
    float axisScale() const { return isHScrollbox() ? getScaleX() : getScaleY(); }
    float windowLength() const { return isHScrollbox() ? _scrollRect.size.width : _scrollRect.size.height; }
    float contentLength() const { return isHScrollbox() ? _contentWidth : _contentHeight; }
    float extentOf(const RKScrollItem* item) const { return isHScrollbox() ? item->getWidth() : item->getHeight(); }
    // The point on the axis with the other coordinate of `across`.
    engine::Vec2 onAxis(float value, const engine::Vec2& across) const;
    void setAxisPosition(float value) { setPosition(onAxis(value, getPosition())); }
    engine::Vec2 toParentSpace(const engine::Vec2& world) const;
    engine::Vec2 touchInParentSpace(const RKTouchEvent* event) const;
    void setTouchRectangle(const engine::Rect& rect);
    // How initWithItems sets up each item.
    struct ItemLook {
        bool clickAble;
        bool noPressedEffect;
        std::uint8_t pressedOpacity;
        engine::Color3B pressedColor;
        bool itemTouchRects;
    };
    // Places the item at the cursor and moves the cursor past it; answers the distance from the
    // item's leading edge to its node's position.
    float placeItem(RKScrollItem* item, float& cursor);
    void configureItem(RKScrollItem* item, float offset, const ItemLook& look);
    // The list receives the item's touches as well, after the item.
    void shareTouchesWithList(RKBase* content) const;
    void collectSubNodeItems();
    void resetPages();
    void updatePageCount();
    int clampPage(int page) const;
    void runScrollAction(engine::FiniteTimeAction* move);
    void settleOnPage(float distance);
    // The move that settles the list after a drag, and where it ends; null when it is where it
    // should stay.
    engine::FiniteTimeAction* settleMove(float distance, std::int64_t elapsed, float& end) const;
    // Where an item just inserted at the index goes, in the list's space.
    engine::Vec2 insertionPoint(int index, const RKScrollItem* item) const;
    engine::FiniteTimeAction* axisMove(float duration, float target, bool easeIn) const;
    engine::FiniteTimeAction* bounceTo(float overshoot, float end) const;
    void lazyLoadPageAt(float position);
    void shiftItemsAfter(int index, int tagChange, const engine::Vec2& shift, float duration, float delay);
    void keepLayoutBackground();

    bool _lazyLoading = false;
    engine::Vector<RKScrollItem> _items;
    bool _builtFromChildren = false;
    float _contentWidth = 0;
    float _contentHeight = 0;
    int _pageCount = 0;
    int _currentPage = 0;
    int _previousPage = 0;
    engine::Rect _scrollRect;
    engine::Rect _touchRect;
    int _selectedItem = -1;
    int _preSelectedItem = -2;
    float _spacing = 0;
    engine::RefPtr<RKTrackBar> _pageDots;
    engine::RefPtr<engine::Node> _background;
    ItemClickCallback _onItemClick;
    PageChangeCallback _onPageChange;
    ListCallback _onScrollStoped;
    bool _pageScrollAni = true;
    bool _firstPageLoaded = false;
    std::optional<std::string> _itemSelectedSuffix;
    std::optional<std::string> _itemSelectedSecondString;
    bool _scrollPaused = false;
    bool _limitScroll = false;
    engine::Vec2 _firstPagePosition;
    engine::Vec2 _lastTouchPoint;
    float _firstSpace = 0;
    float _lastSpace = 0;
    bool _pageMode = false;
    bool _selectableItems = false;
};
