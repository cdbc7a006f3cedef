#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKPen.h"

#include <functional>
#include <vector>

namespace engine {
class Sprite;
class Touch;
} // namespace engine

// What changed in a canvas's undo list.
enum CanvasUndoType : int {
    CANVAS_UNDO_CLEARED = 0,
    CANVAS_UNDO_PUSHED = 1,
    CANVAS_UNDO_POPPED = 2,
    CANVAS_UNDO_PUSHED_DROPPING_OLDEST = 3,
};

// A layer holding a picture in render textures, painted or erased by its pen (RKPen) under the finger
// or by program. Its node space is the picture's texel space, origin at the bottom left. It keeps an
// optional undo list of earlier pictures, can redraw a finger stroke as smooth curves when the finger
// is lifted, and takes whatever is drawn between beginRenderVisit and endRenderVisit.
//
// The canvas claims its touches itself, whatever RKBase's click and move flags say; one stroke at a
// time. A stroke in progress ends as if lifted when its touch is cancelled, when touch drawing is
// switched off, when the pen is replaced and when the canvas leaves the stage.
//
// Reads (images, undo) flush the renderer first, so they see every queued pass. Main thread only;
// s_useRenderQueueMode is shared by every canvas and pen.
class RKCanvas : public RKLayer {
public:
    using TouchDrawCallback = std::function<void(RKCanvas*, engine::Touch*)>;
    using UndoCallback = std::function<void(RKCanvas*, CanvasUndoType)>;
    using UndoList = std::vector<engine::RefPtr<engine::Image>>;

    // Queued (true) or immediate passes for every canvas and pen.
    static bool s_useRenderQueueMode;
    static void setUseRenderQueueMode(bool queued) { s_useRenderQueueMode = queued; }
    static bool isUseRenderQueueMode() { return s_useRenderQueueMode; }

    // Null, with a log line, for a side below 1 (after truncation).
    static RKCanvas* create(float width, float height);
    // Also reseeds the shared random generator.
    bool init() override;

    // A side below 1 is refused (logged, size kept). A new size keeps the picture centred and upright
    // and empties the undo list, whose images have the old size.
    void setCanvasSize(int width, int height);
    engine::Size getCanvasSize() const;
    // Ends a stroke in progress first.
    void setPen(RKPen* pen);
    RKPen* getPen() const { return _pen; }
    engine::RenderTexture* getRender() const { return _mainRender; }
    engine::Sprite* getCanvasSprite() const;

    // ---- drawing by program (the draw calls go between beginDraw and endDraw and need a pen)
    void beginDraw();
    void endDraw();
    void beginDrawWithClear(float r, float g, float b, float a);
    void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    void drawPoint(const engine::Vec2& point);
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2, const engine::Vec2& p1);
    void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
    void clear(float r, float g, float b, float a);
    void clearWithRandomColor();
    void setRandomCanvasColorArray(const std::vector<engine::Color3B>& colors) { _randomColors = colors; }
    void drawSprite(engine::Sprite* sprite, const engine::Vec2& position);
    // Whatever is drawn in between lands on the picture; the caller flushes the renderer when it needs
    // the result at once. The flag has no effect.
    void beginRenderVisit();
    void endRenderVisit(bool unused);

    // ---- images (autoreleased engine images, rows top row first)
    engine::Image* getCanvasImageNew();
    // The image takes the canvas's size.
    bool readCanvasImage(engine::Image* image);

    // ---- touch drawing
    void setTouchDrawEnabled(bool on, bool temporaryStroke = false, bool smoothOnRelease = false,
                             bool noDrawingWhileMoving = false);
    bool isTouchDrawEnabled() const { return _touchDrawEnabled; }
    // inNodeSpace: added after converting the touch to node space; else to the screen location.
    void setTouchDrawOffset(const engine::Vec2& offset, bool inNodeSpace);
    const engine::Vec2& getTouchDrawOffset() const { return _touchDrawOffset; }
    void setTouchDrawOutside(bool on) { _touchDrawOutside = on; }
    void setTouchDrawFlipY(bool on) { _flipY = on; }
    bool isTouchDrawFlipY() const { return _flipY; }
    using RKBase::setCustomizeTouchRect;
    // In canvas node space.
    void setCustomizeTouchRect(const engine::Rect& rect) { _touchRect = rect; }
    bool isTouchDrawing() const { return _strokeInProgress; }
    const std::vector<engine::Vec2>& getTouchDrawPoints() const { return _touchPoints; }
    const std::vector<engine::Vec2>& getTouchDrawSmoothPoints() const { return _smoothPoints; }
    // The touch is null for a stroke ended by the canvas itself (drawing switched off, pen replaced,
    // canvas leaving the stage).
    void setOnTouchDrawBegan(TouchDrawCallback callback) { _onTouchDrawBegan = std::move(callback); }
    void setOnTouchDrawBeganAfter(TouchDrawCallback callback) { _onTouchDrawBeganAfter = std::move(callback); }
    void setOnTouchDrawing(TouchDrawCallback callback) { _onTouchDrawing = std::move(callback); }
    void setOnTouchDrawEnd(TouchDrawCallback callback) { _onTouchDrawEnd = std::move(callback); }
    void setOnUndoChanged(UndoCallback callback) { _onUndoChanged = std::move(callback); }

    void doTouchBegan(engine::Touch* touch);
    void doTouchMoved(engine::Touch* touch);
    void doTouchEnded(engine::Touch* touch);
    void beginContinuousLine(bool directDrawing);
    void endContinuousLine(bool applyReleaseOptions);
    static void computeBezierCurveKeyPoint(const std::vector<engine::Vec2>& points, std::vector<engine::Vec2>& keys);

    // ---- undo (a maximum below 1 counts as 1)
    void setEnableUndo(bool on, long maximum, UndoList* list = nullptr);
    bool isEnableUndo() const { return _undoEnabled; }
    bool isUndoAble() const { return _undoEnabled && !_undo.empty(); }
    int getUndoSize() const { return static_cast<int>(_undo.size()); }
    void pushUndo();
    bool undo();
    void clearUndo(bool notify);
    void releaseUndoTextures();
    virtual void doEventUndoChanged(CanvasUndoType type);

    // ---- copies
    RKBase* clone(bool withCallbacks, bool withPlainChildren) override;
    void cloneTo(RKCanvas* target);

    // ---- render textures
    engine::RenderTexture* _createRender();
    void createTempRender();
    void recreateTempRender();
    void recreateRender(bool flipped);
    void createPenRender();
    void recreatePenRender();

    // ---- touches and stage
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;

protected:
    RKCanvas();

private:
    engine::Vec2 toCanvasPoint(engine::Touch* touch) const;
    bool drawsOnTemporary() const;
    void endStroke(engine::Touch* touch);
    void redrawSmoothed();
    void commitTemporary();
    void clearPenRenders();
    void removeRender(engine::RenderTexture*& render);
    static void flushRenderer();
    // Clear and begin/end of a render under the shared queue mode, back to queued afterwards.
    static void clearRender(engine::RenderTexture* render, float r, float g, float b, float a);
    static void beginRender(engine::RenderTexture* render);
    static void endRender(engine::RenderTexture* render);
    // The texture drawn centred on the target, mirrored vertically when asked (what keeps a render
    // texture's own texture upright).
    static void drawTextureInto(engine::RenderTexture* target, engine::Texture2D* texture, bool mirrored);
    static engine::RenderTexture* hiddenChild(RKCanvas* canvas, int zOrder);

    engine::Vec2 _lastTouchPoint;
    int _width = 0;
    int _height = 0;
    engine::RenderTexture* _mainRender = nullptr;
    engine::RenderTexture* _tempRender = nullptr;
    engine::RenderTexture* _penRenderA = nullptr;
    engine::RenderTexture* _penRenderB = nullptr;
    RKPen* _pen = nullptr;
    bool _strokeInProgress = false;
    int _strokeTouchId = -1;
    bool _touchDrawEnabled = false;
    bool _temporaryStroke = false;
    bool _smoothOnRelease = false;
    bool _noDrawingWhileMoving = false;
    bool _touchDrawOutside = false;
    engine::Rect _touchRect;
    engine::Vec2 _touchDrawOffset;
    bool _offsetInNodeSpace = true;
    bool _flipY = false;
    std::vector<engine::Color3B> _randomColors;
    TouchDrawCallback _onTouchDrawBegan;
    TouchDrawCallback _onTouchDrawBeganAfter;
    TouchDrawCallback _onTouchDrawEnd;
    TouchDrawCallback _onTouchDrawing;
    UndoCallback _onUndoChanged;
    bool _undoEnabled = false;
    UndoList _undo;
    long _undoMaximum = 1;
    std::vector<engine::Vec2> _touchPoints;
    std::vector<engine::Vec2> _smoothPoints;
};
