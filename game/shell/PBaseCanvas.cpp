// The scene base's scratch-off canvases: a node copied into a canvas over it, rubbed away with an
// eraser pen, and the measure of how much of it is gone.
#include "game/shell/PBase.h"

#include "engine/nodes/Node.h"
#include "engine/render/Renderer.h"
#include "framework/nodes/RKCanvas.h"
#include "framework/nodes/RKPen.h"
#include "framework/platform/RKGraphics.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <cmath>

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr const char* kEraserBrush = "pen/solid_brush.png";
constexpr const char* kCleanCheckKey = "canvas_clean";
// Passed to canClick with the one key above, so all canvases share a single throttle for their
// unforced checks.
constexpr long kCleanCheckIntervalMs = 500;
// A pixel this transparent or more counts as rubbed away.
constexpr int kCleanAlpha = 29;

Size drawnSize(const engine::Node* node) {
    const Size& content = node->getContentSize();
    return Size(content.width * std::fabs(node->getScaleX()), content.height * std::fabs(node->getScaleY()));
}

Vec2 centreOf(const Rect& rect) { return Vec2(rect.getMidX(), rect.getMidY()); }

} // namespace

// Returns null when the node has no parent, when either drawn side is below 1, or when the canvas
// or pen cannot be made. On success the canvas is already a child of the node's parent and carries
// a copy of the node, which itself stays in place.
RKCanvas* PBase::createCanvas(engine::Node* node, const Vec2& offset, float penSize, bool swallow) {
    if (!node || !node->getParent()) {
        RKLog::line("createCanvas", "the node has no parent");
        return nullptr;
    }
    const Size size = drawnSize(node);
    RKCanvas* canvas = size.width >= 1 && size.height >= 1 ? RKCanvas::create(size.width, size.height) : nullptr;
    if (!canvas) {
        RKLog::line("createCanvas", "the node has no size");
        return nullptr;
    }
    RKPen* pen = RKPen::create(kEraserBrush);
    if (!pen) {
        return nullptr;
    }
    pen->setPenEraserMode(true);
    pen->setPenSize(penSize);
    canvas->setPen(pen);
    // Touch drawing starts switched off, so the caller has to enable it before a finger can rub
    // anything away.
    canvas->setTouchDrawEnabled(false);
    canvas->setTouchDrawOutside(true);
    canvas->setTouchDrawOffset(offset, true);
    canvas->setTouchSwallowsTouches(swallow);
    canvas->setIgnoreAnchorPointForPosition(false);
    // With a centred anchor the canvas lands on the middle of the node's bounding box, whatever
    // anchor the node uses.
    canvas->setAnchorPoint(Vec2(0.5f, 0.5f));
    canvas->setPosition(centreOf(node->getBoundingBox()));
    node->getParent()->addChild(canvas, node->getLocalZOrder());
    drawNodeToCanvas(node, canvas);
    // Taken after the copy is drawn. checkCanvasCleanFinished later refills this same image
    // instead of creating one per check.
    getCanvasInfo(canvas)->setCanvasImg(canvas->getCanvasImageNew());
    return canvas;
}

// Moves and shows the node only for the length of the copy, then restores both. For a 100 x 60
// canvas and a bounding box centred on (300, 200), the shift is (-250, -170).
void PBase::drawNodeToCanvas(engine::Node* node, RKCanvas* canvas) {
    const bool visible = node->isVisible();
    const Vec2 position = node->getPosition();
    const Size canvasSize = canvas->getCanvasSize();
    // Moved by what puts its bounding box's centre on the canvas's, whatever its anchor.
    const Vec2 shift = Vec2(canvasSize.width / 2, canvasSize.height / 2) - centreOf(node->getBoundingBox());
    node->setVisible(true);
    node->setPosition(position + shift);
    canvas->beginRenderVisit();
    // The identity transform keeps the parent's placement out of the copy, and the dirty flag
    // makes the node take up its temporary position.
    node->visit(engine::Renderer::getInstance(), engine::Mat4::identity(), engine::FLAGS_TRANSFORM_DIRTY);
    canvas->endRenderVisit(true);
    // Rendered at once, before the node is put back and before createCanvas takes the canvas's
    // image.
    engine::Renderer::getInstance()->render();
    node->setPosition(position);
    node->setVisible(visible);
}

// Finds the record by canvas pointer and adds one on first use, so the result is not null. Each
// record is held by its own unique_ptr, so the pointer survives growth of the list, but not
// clearCanvas.
CanvasCleanInfo* PBase::getCanvasInfo(RKCanvas* canvas) {
    auto found = std::find_if(canvasCleanInfos.begin(), canvasCleanInfos.end(),
                              [canvas](const auto& info) { return info->getCanvas() == canvas; });
    if (found != canvasCleanInfos.end()) {
        return found->get();
    }
    auto& info = canvasCleanInfos.emplace_back(std::make_unique<CanvasCleanInfo>());
    info->setCanvas(canvas);
    return info.get();
}

// Replaces the canvas's cells with a grid over rect, given in the coordinates of the canvas's
// parent. Cells at the far edges may overhang: a width of 100 with cells of 30 gives columns at 0,
// 30, 60 and 90, the last reaching 120.
void PBase::divedeRect(RKCanvas* canvas, const Rect& rect, float cellWidth, float cellHeight) {
    if (cellWidth <= 0 || cellHeight <= 0) {
        RKLog::line("divedeRect", "cells need a size above 0");
        return;
    }
    CanvasCleanInfo* info = getCanvasInfo(canvas);
    std::vector<Rect>& cells = info->getCells();
    cells.clear();
    for (float y = rect.getMinY(); y < rect.getMaxY(); y += cellHeight) {
        for (float x = rect.getMinX(); x < rect.getMaxX(); x += cellWidth) {
            cells.emplace_back(x, y, cellWidth, cellHeight);
        }
    }
    // A forced pass at ratio 0 drops the cells that are transparent from the start. The count must
    // come after it, so that later ratios refer only to cells that had something to rub away.
    checkCanvasCleanFinished(canvas, 0, true);
    info->setInitialCellCount(static_cast<std::int32_t>(cells.size()));
}

// ratio is the share of the initial cells that may remain: with 40 cells and 0.1 the target is 4,
// and the answer is true once 4 or fewer are left. A false answer may also mean that the throttle
// skipped the check.
bool PBase::checkCanvasCleanFinished(RKCanvas* canvas, float ratio, bool force) {
    CanvasCleanInfo* info = getCanvasInfo(canvas);
    const float target = ratio * static_cast<float>(info->getInitialCellCount());
    // Cells removed by earlier passes may already be enough, which saves reading the canvas back.
    if (target >= static_cast<float>(info->getCells().size())) {
        return true;
    }
    if (!force && !RKUtils::canClick(kCleanCheckKey, kCleanCheckIntervalMs)) {
        return false;
    }
    if (!info->getCanvasImg()) {
        info->setCanvasImg(engine::Image::create());
    }
    setCanvesImageNewData(info->getCanvasImg(), canvas);
    return walkCells(info, target, force);
}

// Tests one pixel at each cell's centre and erases the cells found transparent. Cells whose centre
// lies outside the image stay in the list but are not counted as dirty.
bool PBase::walkCells(CanvasCleanInfo* info, float target, bool force) {
    RKCanvas* canvas = info->getCanvas();
    engine::Image* image = info->getCanvasImg();
    const auto width = static_cast<float>(image->getWidth());
    const auto height = static_cast<float>(image->getHeight());
    std::vector<Rect>& cells = info->getCells();
    int dirty = 0;
    for (auto cell = cells.begin(); cell != cells.end();) {
        const Vec2 world = canvas->getParent() ? canvas->getParent()->convertToWorldSpace(centreOf(*cell))
                                               : centreOf(*cell);
        const Vec2 point = canvas->convertToNodeSpace(world);
        if (point.x <= 0 || point.y <= 0 || point.x >= width || point.y >= height) {
            ++cell;
            continue;
        }
        // Image rows count downwards while node coordinates count upwards, so y is flipped: at
        // height 100, a point at y 30 reads row 70.
        const engine::Color4B color =
            RKGraphics::getImagePointColor(image, static_cast<int>(point.x), static_cast<int>(height - point.y));
        if (color.a <= kCleanAlpha) {
            // An erased cell stays gone even if its spot is painted again, until divedeRect builds
            // a new grid.
            cell = cells.erase(cell);
            continue;
        }
        ++dirty;
        // An unforced walk stops as soon as the answer is certain and leaves the remaining cells
        // for a later call. A forced one visits them all, as divedeRect needs.
        if (!force && static_cast<float>(dirty) > target) {
            return false;
        }
        ++cell;
    }
    return target >= static_cast<float>(dirty);
}

// Pointers obtained from getCanvasInfo for this canvas are invalid after this call.
void PBase::clearCanvas(RKCanvas* canvas) {
    canvas->clear(0, 0, 0, 0);
    std::erase_if(canvasCleanInfos, [canvas](const auto& info) { return info->getCanvas() == canvas; });
}

void PBase::setCanvesImageNewData(engine::Image* image, RKCanvas* canvas) {
    if (!canvas->readCanvasImage(image)) {
        RKLog::line("setCanvesImageNewData", "the canvas cannot be read");
    }
}
