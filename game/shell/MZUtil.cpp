/*
 * Gives scene code a set of static helpers that keep no state of their own between calls. Parsing
 * and plain random numbers are mostly handed on to RKUtils, while moving nodes, counting black
 * pixels, building Bézier actions and drawing a node into a texture are worked out here. The
 * Bézier reader works in stages: texts become points, the points may be shifted as a whole, and
 * each curve's number list is filtered before it is used to index them.
 */
#include "game/shell/MZUtil.h"

#include "engine/actions/BezierTo.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Place.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/core/Angle.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/storage/FileUtils.h"
#include "framework/nodes/RKBase.h"
#include "framework/platform/RKUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int FINISH_PARTICLE_Z = 1000;

// Nodes that do not convert to RKBase are left alone, so callers may pass any engine node.
void setAutoRegisterTouch(engine::Node* node, bool on) {
    if (RKBase* base = RKBase::convertToRKBase(node)) {
        base->setAutoRegisterTouchEventListener(on, true);
    }
}

// "a|b|c": the point, the control leading into it and the control leading out of it.
RKBezierPoint readBezierPoint(const std::string& text) {
    std::vector<std::string> parts;
    RKUtils::split(text, "|", parts);
    RKBezierPoint point;
    // The order of this table fixes the meaning of the pieces: "{10,20}|{5,20}|{15,20}" gives
    // anchor (10,20), handle1 (5,20) and handle2 (15,20). Missing pieces keep the values of a new
    // RKBezierPoint, and pieces after the third are ignored.
    engine::Vec2* targets[] = {&point.anchor, &point.handle1, &point.handle2};
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
        MZUtil::parsePositionString(parts[i], targets[i]->x, targets[i]->y);
    }
    return point;
}

std::vector<RKBezierPoint> readBezierPoints(const engine::ValueMap& root, const engine::Vec2& start, bool align) {
    std::vector<RKBezierPoint> points;
    auto it = root.find("points");
    if (it != root.end()) {
        for (const engine::Value& text : it->second.asValueVector()) {
            points.push_back(readBezierPoint(text.asString()));
        }
    }
    if (align && !points.empty()) {
        // Anchors and controls move by the same offset, which keeps the curve's shape. With start
        // (100,50) and a first anchor of (40,20), every coordinate pair gains (60,30).
        const engine::Vec2 offset = start - points.front().anchor;
        for (RKBezierPoint& p : points) {
            p.anchor += offset;
            p.handle1 += offset;
            p.handle2 += offset;
        }
    }
    return points;
}

// The curve's point numbers that can be used: each names a point, and every one after the first has a
// point stored before it.
std::vector<std::size_t> usableCurveNumbers(const std::string& text, std::size_t pointCount) {
    std::vector<int> numbers;
    RKUtils::parseIntString(text.c_str(), numbers);
    std::vector<std::size_t> usable;
    for (int n : numbers) {
        // The sign is tested before the cast, since a negative number would turn into a huge
        // unsigned one.
        const bool names = n >= 0 && static_cast<std::size_t>(n) < pointCount;
        // Zero is accepted just as the first usable number, because a later one makes the caller
        // read the point before it. With four points, "0,1,4,0,2" becomes 0, 1, 2: the 4 names no
        // point and the second 0 has no predecessor.
        if (names && (usable.empty() || n > 0)) {
            usable.push_back(static_cast<std::size_t>(n));
        }
    }
    return usable;
}

} // namespace

void MZUtil::addRKChildToAnotherParent(engine::Node* node, engine::Node* newParent) {
    if (!node || !newParent) {
        return;
    }
    // Off while moving: leaving the old parent keeps the touch and its listeners, and entering the new
    // one registers nothing twice.
    setAutoRegisterTouch(node, false);
    // Holds the node while it has no parent; otherwise removal could release its last reference
    // before addChild.
    engine::RefPtr<engine::Node> keep(node);
    node->removeFromParentAndCleanup(false);
    newParent->addChild(node);
    setAutoRegisterTouch(node, true);
}

int MZUtil::getRandomIntBetween(int a, int b) {
    if (b < a) {
        return a;
    }
    // In 64 bits: the span of the whole int range does not fit in an int.
    const std::int64_t span = static_cast<std::int64_t>(b) - a + 1;
    // For 3 to 7 the span is 5, the remainder runs from 0 to 4, and the result from 3 to 7.
    return static_cast<int>(a + std::rand() % span);
}

int MZUtil::getRandomInt(int n) {
    return RKUtils::randomInt(n);
}

void MZUtil::randomSeed() {
    RKUtils::randomize();
}

void MZUtil::parseIntString(const char* text, std::vector<int>& out) {
    RKUtils::parseIntString(text, out);
}

void MZUtil::parsePositionCString(const char* text, float& x, float& y) {
    // Must come before the call, because building a std::string from a null pointer is undefined.
    if (text) {
        parsePositionString(text, x, y);
    }
}

void MZUtil::parsePositionString(const std::string& text, float& x, float& y) {
    // Two characters cannot hold the braces and a comma: "{}" or ",5" are no points.
    if (text.size() >= 3) {
        RKUtils::parsePositionString(text, x, y);
    }
}

bool MZUtil::judgeImageClear(engine::RenderTexture* texture, float share) {
    engine::Image* image = texture ? texture->newImage(true) : nullptr;
    // Also protects the casts below: a negative size would become an enormous pixel count.
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        return false;
    }
    const std::size_t total = static_cast<std::size_t>(image->getWidth()) * static_cast<std::size_t>(image->getHeight());
    // For a 100 by 100 texture and a share of 0.25, 2500 black pixels are needed, and the loop
    // stops at the 2500th instead of reading the rest.
    const double needed = static_cast<double>(share) * static_cast<double>(total);
    const unsigned char* pixel = image->getData();
    std::size_t black = 0;
    // Each pixel takes four bytes; the fourth is stepped over unread.
    for (std::size_t i = 0; i < total; ++i, pixel += 4) {
        if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 && static_cast<double>(++black) >= needed) {
            return true;
        }
    }
    // Reached with too few black pixels, or with none at all. The comparison still matters for a
    // share of 0, where 0 >= 0 makes the answer true.
    return static_cast<double>(black) >= needed;
}

std::vector<engine::Vector<engine::FiniteTimeAction>> MZUtil::readBezierActionPlist(const std::string& file,
                                                                                   float duration,
                                                                                   const engine::Vec2& start,
                                                                                   bool align) {
    const engine::ValueMap root = engine::FileUtils::getInstance()->getValueMapFromFile(file);
    const std::vector<RKBezierPoint> points = readBezierPoints(root, start, align);
    std::vector<engine::Vector<engine::FiniteTimeAction>> curves;
    auto it = root.find("curves");
    if (it == root.end()) {
        return curves;
    }
    for (const engine::Value& text : it->second.asValueVector()) {
        // The list is added before the numbers are checked, so a curve without usable numbers
        // still yields an empty list and results keep the order of the file's curves. The
        // reference holds until the next emplace_back, which may move the lists.
        engine::Vector<engine::FiniteTimeAction>& actions = curves.emplace_back();
        const std::vector<std::size_t> numbers = usableCurveNumbers(text.asString(), points.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const RKBezierPoint& to = points[numbers[i]];
            if (i == 0) {
                actions.pushBack(engine::Place::create(to.anchor));
            } else {
                // The leading control comes from the point stored just before the target, not from
                // the one the curve last visited. For the numbers 0, 1, 3 the last move ends at
                // point 3 and uses handle2 of point 2 with handle1 of point 3. The index cannot go
                // below 0, as usableCurveNumbers drops a later 0.
                const RKBezierPoint& before = points[numbers[i] - 1];
                actions.pushBack(engine::BezierTo::create(duration, engine::BezierConfig{to.anchor, before.handle2,
                                                                                         to.handle1}));
            }
        }
    }
    return curves;
}

void MZUtil::playTinyFinishParticle(engine::Node* node, const std::string& file, const engine::Vec2& position) {
    engine::ParticleSystem* particle =
        RKUtils::playParticle(file.c_str(), node, FINISH_PARTICLE_Z, false, false, position, 1, 0);
    if (particle) {
        // Restarted first, then removed after a fixed second, even if the particle file would run
        // longer.
        particle->resetSystem();
        particle->runAction(engine::Sequence::create(engine::DelayTime::create(1), engine::RemoveSelf::create()));
    }
}

void MZUtil::playGameFinishParticle(engine::Node* node, const std::string& file) {
    const engine::Vec2 bottomCentre(engine::Director::getInstance()->getWinSize().width / 2, 0);
    RKUtils::playParticle(file.c_str(), node, FINISH_PARTICLE_Z, true, false, bottomCentre, 1, 0);
}

void MZUtil::showPopUpLayer(engine::Node*, const std::string&) {}

void MZUtil::closePopUpLayer() {}

void MZUtil::showTip(const std::string&, const engine::Vec2&) {}

void MZUtil::hideTip() {}

float MZUtil::getDistanceOfTwoPoint(const engine::Vec2& a, const engine::Vec2& b) {
    return a.distance(b);
}

float MZUtil::getDegreesOfTwoPoint(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2 d = a - b;
    // Screen angles grow clockwise here, hence the minus sign: with a at (0,0) and b at (10,10)
    // the difference is (-10,-10), atan2 gives -135 degrees and the result is 135.
    return -std::atan2(d.y, d.x) * engine::DEGREES_PER_RADIAN;
}

engine::RenderTexture* MZUtil::addRenderToNode(engine::Node* node) {
    if (!node) {
        return nullptr;
    }
    const engine::Size size = node->getContentSize();
    engine::RenderTexture* texture =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    // Nothing on the node has changed yet, so a refused texture leaves it as it was.
    if (!texture) {
        return nullptr;
    }
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    const engine::Vec2 position = node->getPosition();
    // visit draws the node at its own position, so it is moved to the texture's middle for the
    // pass and put back afterwards. A 200 by 100 node goes to (100,50), where an unscaled node
    // anchored at its centre fills the texture.
    node->setPosition(centre);
    texture->beginWithClear(0, 0, 0, 0);
    node->visit();
    texture->end();
    node->setPosition(position);
    // Added after the pass, so the texture does not draw itself into itself.
    texture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    texture->setPosition(centre);
    node->addChild(texture, 1);
    // Comes after the drawing; a node made transparent earlier would leave an empty picture in the
    // texture.
    node->setOpacity(0);
    return texture;
}
