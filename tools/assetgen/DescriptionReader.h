#pragma once

#include "tools/assetgen/PackSpec.h"

#include <string>
#include <vector>

namespace assetgen {

// Reads the hand-written descriptions (the format is documented in assets/README.md) into one PackSpec,
// deriving what the descriptions leave out: the images that nodes name, the fonts of texts and buttons,
// and the action tags of animated nodes.
class DescriptionReader {
public:
    // Adds the statements of one description text; false with *error ("source:line: what") when a line
    // cannot be read.
    bool readText(const std::string& text, const std::string& source, std::string* error);
    // Every "*.desc" file under the folder, in path order.
    bool readFolder(const std::string& folder, std::string* error);
    // Completes the pack after every file was read; false when the descriptions contradict each other.
    bool finish(std::string* error);

    const PackSpec& pack() const { return _pack; }

private:
    struct Line {
        int indent = 0;
        std::vector<std::string> words;
        std::string where;
    };
    struct Cursor;

    bool readStatement(Cursor& cursor, std::string& error);
    bool readImage(const Line& line, std::string& error);
    bool readLayout(const Line& head, Cursor& cursor, std::string& error);
    bool readNode(const Line& line, NodeSpec& node, std::string& error);
    bool readTrack(const Line& line, NodeSpec& node, std::string& error);
    bool readSkeleton(const Line& head, Cursor& cursor, std::string& error);
    bool readSkeletonLine(const Line& line, SkeletonSpec& skeleton, std::string& error);
    bool readEvent(const Line& line, SkeletonSpec& skeleton, std::string& error);
    bool readShapes(const Line& head, Cursor& cursor, std::string& error);
    bool readShapesLine(const Line& line, ShapesSpec& shapes, std::string& error);
    bool readModel(const Line& head, Cursor& cursor, std::string& error);
    bool readModelLine(const Line& line, ModelSpec& model, std::string& error);

    bool deriveNode(NodeSpec& node, int& nextActionTag, std::string& error);
    // A second mention of a path merges into the first: same size, variants added; two image statements
    // of one path are refused.
    bool addImage(ImageSpec image, std::string& error);
    void addFont(const std::string& path);

    static std::vector<Line> splitLines(const std::string& text, const std::string& source, std::string& error);

    PackSpec _pack;
};

} // namespace assetgen
