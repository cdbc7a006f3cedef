#pragma once

#include "engine/actions/FiniteTimeAction.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vector.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class RenderTexture;
} // namespace engine

// The game's own small utilities: moving a node between parents, random numbers, text parsing,
// particle shortcuts, Bézier paths from a file and a little geometry. Random numbers come from the
// process-wide standard generator (rand), as everywhere in the game. Main thread only.
class MZUtil {
public:
    MZUtil() = default;
    ~MZUtil() = default;

    // Moves the node without destroying it or stopping its actions. A framework node keeps its touch
    // listeners and touch state across the move; one moved before its scene runs registers normally
    // when the scene enters. Null arguments do nothing.
    static void addRKChildToAnotherParent(engine::Node* node, engine::Node* newParent);

    // From a to b inclusive; a when b < a.
    static int getRandomIntBetween(int a, int b);
    // From 0 to n - 1; 0 for n = 0.
    static int getRandomInt(int n);
    // Seeds the generator with the current time in seconds.
    static void randomSeed();

    // Appends the integer of each comma-separated piece.
    static void parseIntString(const char* text, std::vector<int>& out);
    // A point written "{x,y}" (any opening and closing character). A text without a comma or shorter
    // than three characters leaves x and y unchanged; an empty side reads as 0.
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const std::string& text, float& x, float& y);

    // Whether at least `share` (0 to 1) of the texture's pixels are black (alpha not counted). False
    // for an empty texture or one that cannot be read.
    static bool judgeImageClear(engine::RenderTexture* texture, float share);

    // One list of actions per curve of the file: a placement at the curve's first point, then one
    // Bézier move of `duration` per further point. "points" holds texts of three points "a|b|c" (the
    // point, the control that leads into it, the control that leads out of it); "curves" holds comma
    // lists of point numbers. A number that names no point, or names the first point after the start
    // of a curve (no point before it for the leading control), is skipped. With `align` every point is
    // shifted so that the first point lands on `start`.
    static std::vector<engine::Vector<engine::FiniteTimeAction>> readBezierActionPlist(const std::string& file,
                                                                                      float duration,
                                                                                      const engine::Vec2& start,
                                                                                      bool align);

    // A particle system from the file on the node at z order 1000, started there and removed after 1 s.
    static void playTinyFinishParticle(engine::Node* node, const std::string& file, const engine::Vec2& position);
    // A particle system from the file at (window width / 2, 0), removed when it finishes.
    static void playGameFinishParticle(engine::Node* node, const std::string& file);

    // Kept for the game code that calls them; they show nothing.
    static void showPopUpLayer(engine::Node* node, const std::string& text);
    static void closePopUpLayer();
    static void showTip(const std::string& text, const engine::Vec2& position);
    static void hideTip();

    static float getDistanceOfTwoPoint(const engine::Vec2& a, const engine::Vec2& b);
    // The direction from b to a in degrees, clockwise from the x axis (a straight above b is -90).
    static float getDegreesOfTwoPoint(const engine::Vec2& a, const engine::Vec2& b);

    // Draws the node into a render texture of its content size, shows that texture on the node (z order
    // 1, over the node's content) and makes the node itself transparent. Null for a null node or a size
    // GL refuses.
    static engine::RenderTexture* addRenderToNode(engine::Node* node);
};
