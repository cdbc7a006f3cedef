#pragma once

#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "framework/nodes/RKCanvas.h"

#include <cstdint>
#include <vector>

// What the scene base keeps of one scratch-off canvas: the canvas, the image its pixels are read
// into, the cells (in the canvas's parent space) not yet rubbed clean and how many there were.
// Canvas and image are retained while set.
class CanvasCleanInfo {
public:
    CanvasCleanInfo() = default;
    CanvasCleanInfo(const CanvasCleanInfo&) = delete;
    CanvasCleanInfo& operator=(const CanvasCleanInfo&) = delete;
    virtual ~CanvasCleanInfo() = default;

    virtual RKCanvas* getCanvas() const { return _canvas.get(); }
    virtual void setCanvas(RKCanvas* canvas) { _canvas = canvas; }
    virtual engine::Image* getCanvasImg() const { return _canvasImg.get(); }
    virtual void setCanvasImg(engine::Image* image) { _canvasImg = image; }
    virtual std::vector<engine::Rect>& getCells() { return _cells; }
    virtual std::int32_t getInitialCellCount() const { return _initialCellCount; }
    virtual void setInitialCellCount(std::int32_t count) { _initialCellCount = count; }

private:
    engine::RefPtr<RKCanvas> _canvas;
    engine::RefPtr<engine::Image> _canvasImg;
    std::vector<engine::Rect> _cells;
    std::int32_t _initialCellCount = 0;
};
