/*
 * Converts between design and screen coordinates, measures and searches node trees, computes
 * angles, and turns Bézier paths from plist files into points or actions. Coordinate conversions
 * all go through viewAxis, which supplies scale and origin for one axis. The plist readers share
 * readBezierFile, which checks the point numbers once so that later code can index without
 * checking. preReadBezierPlist resolves those numbers to points, readBezierPonitsFromPlist samples
 * them into point lists, and readBezierActionPlist builds movement actions. An RKPointArray owns
 * the points it refers to, so it is copied and freed through the helpers here.
 */
#include "framework/platform/RKUtils.h"

#include "engine/actions/BezierTo.h"
#include "engine/actions/Place.h"
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/Angle.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <cmath>

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// The defaults stand in when there is no GL view: values then pass through unscaled, and the
// runtime-to-design functions do not divide by zero.
struct ViewAxis {
    float scale = 1.0f;
    float origin = 0.0f;
};

ViewAxis viewAxis(bool vertical) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) {
        return {};
    }
    const Vec2& origin = view->getViewPortRect().origin;
    return vertical ? ViewAxis{view->getScaleY(), origin.y} : ViewAxis{view->getScaleX(), origin.x};
}

int designToRuntime(int d, RKAlignment alignment, bool vertical) {
    ViewAxis axis = viewAxis(vertical);
    float scaled = axis.scale * static_cast<float>(d);
    // The alignment decides how often the viewport origin is added. With d = 100, a scale of 1.5
    // and an origin of 20, the results are 150 for none, 190 for double and 170 otherwise. The
    // casts cut towards zero.
    switch (alignment) {
    case RKAlignmentNone:
        return static_cast<int>(scaled);
    case RKAlignmentDoubleOrigin:
        return static_cast<int>(scaled + 2 * axis.origin);
    default:
        return static_cast<int>(scaled + axis.origin);
    }
}

// The cubic Bernstein form: the four weights add up to 1, with t = 0 giving p0 and t = 1 giving
// p3. p1 and p2 pull the curve without generally lying on it.
Vec2 bezierPoint(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// "{x,y}|{x,y}|{x,y}": the anchor and its two handles.
RKBezierPoint parseBezierPoint(const std::string& text) {
    std::vector<std::string> parts;
    RKUtils::split(text, "|", parts);
    // Guarantees three parts for the indexing below: missing ones become empty strings and extra
    // ones are dropped.
    parts.resize(3);
    RKBezierPoint point;
    RKUtils::parsePositionString(parts[0], point.anchor.x, point.anchor.y);
    RKUtils::parsePositionString(parts[1], point.handle1.x, point.handle1.y);
    RKUtils::parsePositionString(parts[2], point.handle2.x, point.handle2.y);
    return point;
}

struct BezierFile {
    std::vector<RKBezierPoint> points;
    std::vector<std::vector<int>> curves; // point numbers, each within `points`
};

BezierFile readBezierFile(const char* file) {
    engine::ValueMap root = engine::FileUtils::getInstance()->getValueMapFromFile(file ? file : "");
    BezierFile result;
    // The points have to be read before the curves, because the curve check compares each number
    // with how many points there are.
    for (const engine::Value& entry : root["points"].asValueVector()) {
        result.points.push_back(parseBezierPoint(entry.asString()));
    }
    for (const engine::Value& entry : root["curves"].asValueVector()) {
        std::vector<int> numbers;
        RKUtils::parseIntString(entry.asString().c_str(), numbers);
        // A number that names no point would read past the list: such a curve is left out.
        int count = static_cast<int>(result.points.size());
        // all_of is true for an empty list, so a curve without numbers is kept as an empty one. A
        // curve left out moves the later ones down by one index.
        if (std::all_of(numbers.begin(), numbers.end(), [count](int n) { return n >= 0 && n < count; })) {
            result.curves.push_back(std::move(numbers));
        }
    }
    return result;
}

} // namespace

// ---- design and screen coordinates

int RKUtils::design2RuntimeX(int x, RKAlignment alignment) {
    return designToRuntime(x, alignment, false);
}

int RKUtils::design2RuntimeY(int y, RKAlignment alignment) {
    return designToRuntime(y, alignment, true);
}

// A width is a length, not a position, so only the scale applies and the viewport origin is left
// out, unlike in design2RuntimeX.
int RKUtils::design2RuntimeW(int w) {
    return static_cast<int>(static_cast<float>(w) * viewAxis(false).scale);
}

int RKUtils::design2RuntimeH(int h) {
    return static_cast<int>(static_cast<float>(h) * viewAxis(true).scale);
}

float RKUtils::runtime2DesignW(int w) {
    return static_cast<float>(w) / viewAxis(false).scale;
}

float RKUtils::runtime2DesignH(int h) {
    return static_cast<float>(h) / viewAxis(true).scale;
}

// ---- bounding boxes and rectangles

Rect RKUtils::calculateAABBInWorld(Node* node) {
    if (!node) {
        return Rect::ZERO;
    }
    // The bounding box is in the parent's space, so it is the parent's transform that takes it to
    // the world. Without a parent it is already as far out as it can go.
    Rect box = node->getBoundingBox();
    if (!node->getParent()) {
        return box;
    }
    engine::Mat4 toWorld = node->getParent()->getNodeToWorldTransform();
    // All four corners are needed because under a rotated parent any of them can be the outermost:
    // a unit box turned by 45 degrees is about 1.41 wide.
    Vec2 corners[] = {toWorld.transformPoint(box.origin),
                      toWorld.transformPoint(Vec2{box.getMaxX(), box.getMinY()}),
                      toWorld.transformPoint(Vec2{box.getMinX(), box.getMaxY()}),
                      toWorld.transformPoint(Vec2{box.getMaxX(), box.getMaxY()})};
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2& corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// A null node contributes Rect::ZERO to the union here, whereas the list version below skips it.
Rect RKUtils::combineAABBInWorld(Rect& r, Node* node) {
    return r.unionWithRect(calculateAABBInWorld(node));
}

Rect RKUtils::combineAABBInWorld(std::initializer_list<Node*> nodes) {
    // Starts with no box instead of Rect::ZERO, which would stretch the union to the world origin:
    // a lone box at (100, 100) must stay there.
    std::optional<Rect> combined;
    for (Node* node : nodes) {
        if (node) {
            Rect box = calculateAABBInWorld(node);
            combined = combined ? combined->unionWithRect(box) : box;
        }
    }
    return combined.value_or(Rect::ZERO);
}

// Grows or shrinks about the centre: a 20 x 20 rectangle at (10, 10) with factor 2 becomes 40 x 40
// at (0, 0). The origin has to move first, since the shift is worked out from the old size.
void RKUtils::zoomRect(Rect& r, float factor) {
    r.origin.x -= r.size.width * (factor - 1) / 2;
    r.origin.y -= r.size.height * (factor - 1) / 2;
    r.size.width *= factor;
    r.size.height *= factor;
}

// ---- node searches and accumulated properties

Node* RKUtils::findChildByTag(Node* node, int tag) {
    if (!node) {
        return nullptr;
    }
    // Direct children are tried before any descent, so they win over deeper matches. Among deeper
    // matches the first child's subtree wins, even if another holds one closer to the top. The
    // starting node itself is not tested.
    if (Node* direct = node->getChildByTag(tag)) {
        return direct;
    }
    for (Node* child : node->getChildren()) {
        if (Node* found = findChildByTag(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

// Checks all direct children first and then descends into each in order, as findChildByTag does.
// An empty prefix matches the first child.
Node* RKUtils::findChildByNameStartWith(Node* node, const std::string& prefix) {
    if (!node) {
        return nullptr;
    }
    for (Node* child : node->getChildren()) {
        if (child->getName().starts_with(prefix)) {
            return child;
        }
    }
    for (Node* child : node->getChildren()) {
        if (Node* found = findChildByNameStartWith(child, prefix)) {
            return found;
        }
    }
    return nullptr;
}

// Multiplies the scales from the node up to the root and ignores rotation. Two nested nodes scaled
// by 2 and 0.5 give 1, and a null node gives (1, 1).
Vec2 RKUtils::getNodeToWorldScale(Node* node) {
    Vec2 scale{1, 1};
    for (; node; node = node->getParent()) {
        scale = {scale.x * node->getScaleX(), scale.y * node->getScaleY()};
    }
    return scale;
}

float RKUtils::getNodeToWorldRotation(Node* node) {
    return getNodeToWorldRotationXY(node).x;
}

// Adds up the angles along the parent chain without wrapping them, so two levels of 200 degrees
// give 400. A null node gives zero.
Vec2 RKUtils::getNodeToWorldRotationXY(Node* node) {
    Vec2 rotation;
    for (; node; node = node->getParent()) {
        rotation += Vec2{node->getRotationSkewX(), node->getRotationSkewY()};
    }
    return rotation;
}

// Looks only at the visible flags of the node and its ancestors, not at whether it lies on screen
// or belongs to a running scene. A null node counts as visible.
bool RKUtils::isVisibleInParent(Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// Shifts the position by the anchor's move so that the node appears to stay where it was. With a
// width of 100, a scale of 1 and the anchor going from 0.5 to 0, x drops by 50. Rotation and skew
// are not taken into account; setNodeAnchorPoint2 uses the full transform. The node must not be
// null.
void RKUtils::setNodeAnchorPoint(Node* node, const Vec2& anchor) {
    const Vec2 old = node->getAnchorPoint();
    const engine::Size& size = node->getContentSize();
    Vec2 position = node->getPosition();
    position.x -= node->getScaleX() * (old.x - anchor.x) * size.width;
    position.y -= node->getScaleY() * (old.y - anchor.y) * size.height;
    node->setAnchorPoint(anchor);
    node->setPosition(position);
}

void RKUtils::setNodeAnchorPoint2(Node* node, const Vec2& anchor) {
    // Such a node's position does not refer to its anchor point, so there is no shift to make up
    // for.
    if (node->isIgnoreAnchorPointForPosition()) {
        node->setAnchorPoint(anchor);
        return;
    }
    // The node-to-parent transform is the world path without its two halves, so no parent is needed.
    const engine::Size& size = node->getContentSize();
    // Finds where the new anchor point lies now in the parent's space, which is the position that
    // keeps the node still. It has to be computed before setAnchorPoint, because the transform
    // depends on the old anchor.
    Vec2 position = node->getNodeToParentTransform().transformPoint(Vec2{size.width * anchor.x, size.height * anchor.y});
    node->setAnchorPoint(anchor);
    node->setPosition(position);
}

// ---- angles

float RKUtils::radianToDegree(float r) {
    return r * engine::DEGREES_PER_RADIAN;
}

float RKUtils::degreeToRadian(float d) {
    return d * 0.017453292f;
}

// Gives the slope angle of the line through both points, not a direction: swapping a and b changes
// nothing. The result lies between -pi/2 and pi/2, and a vertical line is handled apart to avoid
// dividing by zero. Two equal points give 0.
float RKUtils::twoPointRadian(const Vec2& a, const Vec2& b) {
    float dy = a.y - b.y, dx = a.x - b.x;
    if (dy == 0) {
        return 0;
    }
    if (dx == 0) {
        return kHalfPi;
    }
    return std::atan(dy / dx);
}

// Turns the slope into the direction from b to a, from 0 up to a full turn. With b at the origin,
// a = (1, 1) gives pi/4, (-1, 1) gives 3pi/4, (-1, -1) gives 5pi/4 and (1, -1) gives 7pi/4. Equal
// points fall into the second case and give pi.
float RKUtils::twoPointRadianNormal(const Vec2& a, const Vec2& b) {
    float r = twoPointRadian(a, b);
    bool right = a.x > b.x, above = a.y > b.y;
    if (right && !above) {
        return r < 0 ? r + kTwoPi : r;
    }
    if (!right && !above) {
        return r + kPi;
    }
    if (above && !right) {
        return r < 0 ? r + kPi : r;
    }
    return r;
}

float RKUtils::twoPointDegreeNormal(const Vec2& a, const Vec2& b) {
    return radianToDegree(twoPointRadianNormal(a, b));
}

// The smaller angle between two directions, from 0 to 180, provided that a and b differ by no more
// than 360. Both 350 and 10, and 10 and 350, give 20.
float RKUtils::subDegree(float a, float b) {
    float d = a - b;
    if (d < -180) {
        return d + 360;
    }
    if (d < 0) {
        return -d;
    }
    if (d > 180) {
        return 360 - d;
    }
    return d;
}

// ---- point lists

RKPointArray* RKUtils::clonePtsArray(const RKPointArray* list) {
    // The caller owns the new list and its points and frees both with releasePtsArray. A null
    // source gives an empty list, not null; entries of the source must not be null because each is
    // dereferenced.
    auto* copy = new RKPointArray();
    if (list) {
        for (const Vec2* point : *list) {
            copy->push_back(new Vec2(*point));
        }
    }
    return copy;
}

// Deletes the points but keeps the list itself, which can be filled again. Its points must have
// been made with new and belong to no other list.
void RKUtils::clearPtsArray(RKPointArray* list) {
    if (!list) {
        return;
    }
    for (Vec2* point : *list) {
        delete point;
    }
    list->clear();
}

// For lists made with new, such as those from clonePtsArray. Null is accepted, since clearing
// returns early and deleting null does nothing.
void RKUtils::releasePtsArray(RKPointArray* list) {
    clearPtsArray(list);
    delete list;
}

// ---- Bézier paths

void RKUtils::getPointVector(std::vector<Vec2>& out, const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3,
                             int spacing, int samples) {
    // At least two samples are needed for the loop to measure one chord; the sum of the chords
    // estimates the curve's length.
    const int n = std::max(samples, 2);
    float length = 0;
    Vec2 previous = p0;
    for (int i = 1; i < n; ++i) {
        Vec2 point = bezierPoint(p0, p1, p2, p3, static_cast<float>(i) / static_cast<float>(n));
        length += previous.distance(point);
        previous = point;
    }
    // The spacing sets how many points come out: a length of 100 and a spacing of 10 give 10. A
    // spacing of 0 or less counts as 1, and a curve shorter than the spacing gives no points.
    const int count = static_cast<int>(length / static_cast<float>(spacing > 0 ? spacing : 1));
    for (int i = 0; i < count; ++i) {
        // The points are even in t, not in distance. The end point p3 is left out, so joined
        // segments do not repeat their shared anchor.
        out.push_back(bezierPoint(p0, p1, p2, p3, static_cast<float>(i) / static_cast<float>(count)));
    }
}

std::vector<std::vector<RKBezierPoint>> RKUtils::preReadBezierPlist(const char* file) {
    BezierFile bezier = readBezierFile(file);
    std::vector<std::vector<RKBezierPoint>> curves;
    for (const std::vector<int>& numbers : bezier.curves) {
        std::vector<RKBezierPoint>& curve = curves.emplace_back();
        for (int n : numbers) {
            // readBezierFile has already dropped curves with numbers out of range, so the index
            // needs no check. Points are copied, and one point may serve several curves.
            curve.push_back(bezier.points[static_cast<std::size_t>(n)]);
        }
    }
    return curves;
}

std::vector<std::vector<Vec2>> RKUtils::readBezierPonitsFromPlist(const char* file, int spacing, int samples) {
    std::vector<std::vector<Vec2>> result;
    for (const std::vector<RKBezierPoint>& curve : preReadBezierPlist(file)) {
        std::vector<Vec2>& points = result.emplace_back();
        for (std::size_t j = 1; j < curve.size(); ++j) {
            // Each segment leaves its first point by handle2 and arrives at the next by handle1,
            // so the two handles of a point shape the curve on either side of it.
            getPointVector(points, curve[j - 1].anchor, curve[j - 1].handle2, curve[j].handle1, curve[j].anchor,
                           spacing, samples);
        }
        // getPointVector stops short of each segment's end, so the last anchor is added here. A
        // curve with a single point gives just that point.
        if (!curve.empty()) {
            points.push_back(curve.back().anchor);
        }
    }
    return result;
}

std::vector<engine::Vector<engine::FiniteTimeAction>> RKUtils::readBezierActionPlist(const char* file, float duration,
                                                                                   bool closed) {
    BezierFile bezier = readBezierFile(file);
    const std::vector<RKBezierPoint>& points = bezier.points;
    // The duration applies to each segment, not to the whole curve, so a curve with more segments
    // takes longer when its actions run in sequence.
    auto bezierTo = [duration](const RKBezierPoint& from, const RKBezierPoint& to) {
        return engine::BezierTo::create(duration, engine::BezierConfig{to.anchor, from.handle2, to.handle1});
    };
    std::vector<engine::Vector<engine::FiniteTimeAction>> result;
    for (const std::vector<int>& numbers : bezier.curves) {
        engine::Vector<engine::FiniteTimeAction>& actions = result.emplace_back();
        // An empty curve still keeps its empty entry, so the indices match those of the other
        // plist readers.
        if (numbers.empty()) {
            continue;
        }
        // Puts the node on the curve's first anchor at once, so that the movement does not begin
        // wherever the node happens to be.
        actions.pushBack(engine::Place::create(points[static_cast<std::size_t>(numbers[0])].anchor));
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            const std::size_t k = static_cast<std::size_t>(numbers[i]);
            // On a closed path the last step always runs from the file's last point to its first.
            // With three points and the numbers 0, 1, 2, 0 the actions are a jump to 0, then 0 to
            // 1, 1 to 2 and 2 to 0.
            if (closed && i + 1 == numbers.size()) {
                actions.pushBack(bezierTo(points.back(), points.front()));
            } else if (k > 0) { // a step to point 0 has no point before it
                // The step starts from the point listed before k in the file, not from the
                // previous number in the curve.
                actions.pushBack(bezierTo(points[k - 1], points[k]));
            }
        }
    }
    return result;
}

// ---- scenes

void RKUtils::showScene(engine::Scene* scene, float fade) {
    if (!scene) {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // Only a fade of exactly 0 switches scenes directly; any other value is passed on as the
    // transition's duration.
    if (fade != 0) {
        director->replaceScene(engine::TransitionFade::create(fade, scene));
    } else {
        director->replaceScene(scene);
    }
}

void RKUtils::showScene(engine::TransitionScene* transition) {
    if (!transition) {
        return;
    }
    // A transition is itself a scene, so it is handed to the director as it is, with no further
    // fade around it.
    engine::Director::getInstance()->replaceScene(transition);
}
