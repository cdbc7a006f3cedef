/*
 * Turns indented text descriptions into an in-memory pack of layouts, skeletons, shapes, models,
 * pictures, sounds, fonts and particles. Text is split into numbered lines, and a cursor hands
 * them out one by one: a statement at indent 0 picks a reader, which takes the indented lines
 * below it, builds its spec locally and adds it to _pack only when the whole block is good. Read
 * all texts first, then call finish once: it adds the pictures and fonts that nodes, particles and
 * models imply, checks references and repeated paths, and numbers animated nodes. Every failure
 * travels as a message string, where empty means success.
 */
#include "tools/assetgen/DescriptionReader.h"

#include "tools/assetgen/LayoutWriter.h"
#include "tools/assetgen/PackPaths.h"
#include "tools/assetgen/WordParser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace assetgen {

namespace {

// Built on the first call and shared afterwards. readTrack refuses an "@" line whose name is not
// in this set, and the comparison is exact, so "position" fails where "Position" passes.
const std::set<std::string>& trackProperties() {
    static const std::set<std::string> properties = {"VisibleForFrame", "Position", "Scale", "RotationSkew",
                                                     "CColor", "FrameEvent", "FileData", "Alpha",
                                                     "AnchorPoint", "ZOrder", "ActionValue"};
    return properties;
}

// With where as "a.desc:7", the result reads "a.desc:7: ...". The result is never empty, which
// matters because callers detect failure by a non-empty message.
std::string fail(const std::string& where, const std::string& what) {
    return where + ": " + what;
}

// A picture that a node, a track or a particle names: the labelled shape, unless an image statement
// said otherwise.
ImageSpec derivedImage(const std::string& path, int width, int height, std::vector<std::string> variants,
                       const std::string& where) {
    // The stated flag is not set here. readImage sets it afterwards, and addImage uses it to tell
    // a described picture from one that is only mentioned.
    ImageSpec image;
    image.path = path;
    image.width = width;
    image.height = height;
    image.variants = std::move(variants);
    image.source = where;
    return image;
}

// The texture of a file that names it by its file name (texture=, or the file's own stem with ".png"):
// it lies beside the file.
std::string textureBeside(const std::string& path, const Options& options) {
    // For "fx/spark.plist" without a texture option the result is "fx/spark.png"; with
    // texture=other/dot.png only the file name counts, giving "fx/dot.png".
    auto texture = options.find("texture");
    return PackPaths::beside(path, texture != options.end() ? PackPaths::fileName(texture->second)
                                                            : PackPaths::stem(path) + ".png");
}

// "a,b,c": three numbers.
std::optional<std::array<double, 3>> triple(const std::string& word) {
    std::vector<std::string> parts = WordParser::list(word, ',');
    std::array<double, 3> values{};
    // The size test sits in the loop condition, so a word with two or four parts skips the loop
    // and ends in the nullopt below, and parts[i] is never read out of range.
    for (std::size_t i = 0; parts.size() == 3 && i < 3; ++i) {
        auto value = WordParser::number(parts[i]);
        if (!value) {
            return std::nullopt;
        }
        values[i] = *value;
    }
    return parts.size() == 3 ? std::optional(values) : std::nullopt;
}

} // namespace

// The reading position that a statement shares with its block reader. Readers keep references into
// lines while they advance next, so the vector must not grow or shrink once reading has begun.
struct DescriptionReader::Cursor {
    std::vector<Line> lines;
    std::size_t next = 0;
    // Must be checked before lines[next] is touched; nestedFollows does so itself, and readText
    // does so before each statement.
    bool done() const { return next >= lines.size(); }
    // The lines indented under the statement just taken.
    bool nestedFollows() const { return !done() && lines[next].indent > 0; }
};

// Keeps only lines that carry content, each with its indent, words and source position. On failure
// it sets error and returns no lines at all, so readText reads nothing from a text with a bad line
// anywhere in it.
std::vector<DescriptionReader::Line> DescriptionReader::splitLines(const std::string& text, const std::string& source,
                                                                   std::string& error) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so that the number in an error
        // message matches the one an editor shows.
        ++number;
        // getline leaves the carriage return of a CRLF ending in place, and readFolder opens files
        // in binary mode, so it must go here or it would stick to the last word.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        Line line;
        line.where = source + ":" + std::to_string(number);
        std::size_t first = raw.find_first_not_of(' ');
        // Every line that passes holds some character other than a space, which the readers count
        // on when they use words[0] unchecked. Comment lines leave here too, before the tab check,
        // so a tab inside a comment does no harm.
        if (first == std::string::npos || raw[first] == '#') {
            continue;
        }
        // Looks at the whole line, not just its start: a tab between two words is refused as well.
        if (raw.find('\t') != std::string::npos) {
            error = fail(line.where, "tabs are not allowed; indent with spaces");
            return {};
        }
        // The indent is the plain number of leading spaces. There is no fixed step; readLayout
        // only compares indents with each other.
        line.indent = static_cast<int>(first);
        line.words = WordParser::split(raw);
        lines.push_back(std::move(line));
    }
    return lines;
}

// May be called many times, and each call adds to the same pack. Statements before a failing one
// stay in the pack, so after a failure the pack is only partly filled and should not be passed on.
bool DescriptionReader::readText(const std::string& text, const std::string& source, std::string* error) {
    std::string message;
    Cursor cursor;
    cursor.lines = splitLines(text, source, message);
    while (message.empty() && !cursor.done()) {
        // The returned flag can be ignored because each failing path below also fills message, and
        // that ends the loop. A new reader must keep to this, or its failure would go unseen.
        readStatement(cursor, message);
    }
    if (!message.empty() && error) {
        *error = message;
    }
    return message.empty();
}

// Gathers the .desc files of the folder and its subfolders, then reads them one at a time,
// stopping at the first failure. A folder without such files succeeds and adds nothing.
bool DescriptionReader::readFolder(const std::string& folder, std::string* error) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Both the constructor and increment report through ec instead of throwing. After either fails
    // the loop ends and the check below turns ec into the message.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".desc") {
            files.push_back(it->path());
        }
    }
    if (ec) {
        if (error) {
            *error = folder + ": " + ec.message();
        }
        return false;
    }
    // Directory iteration has no defined order. Sorting gives the pack the same order on each run,
    // and also settles which of two clashing descriptions is reported as the first.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Messages name the file relative to the folder, with forward slashes on each platform, so
        // they do not depend on where the folder lies.
        auto source = std::filesystem::relative(file, folder).generic_string();
        // If the file did not open, the test on in short-circuits and readText is not called;
        // otherwise readText has already written its own message, which the inner check takes care
        // not to overwrite.
        if (!in || !readText(text.str(), source, error)) {
            if (!in && error) {
                *error = source + ": cannot be read";
            }
            return false;
        }
    }
    return true;
}

// Takes one line and lets the block readers consume what is nested under it. One-line statements
// such as image or sound consume nothing more, so an indented line below them comes back here as
// the next statement and is refused by the indent check.
bool DescriptionReader::readStatement(Cursor& cursor, std::string& error) {
    const Line& line = cursor.lines[cursor.next++];
    const auto& w = line.words;
    if (line.indent != 0) {
        error = fail(line.where, "indented line outside a layout, skeleton, shapes or model block");
        return false;
    }
    const std::string& keyword = w[0];
    if (keyword == "layout") {
        return readLayout(line, cursor, error);
    }
    if (keyword == "skeleton") {
        return readSkeleton(line, cursor, error);
    }
    if (keyword == "shapes") {
        return readShapes(line, cursor, error);
    }
    if (keyword == "model") {
        return readModel(line, cursor, error);
    }
    if (keyword == "image") {
        return readImage(line, error);
    }
    // The value checks are part of the condition. A known keyword with a bad value, such as a
    // sound of length 0, therefore matches no branch and ends in the general message at the
    // bottom.
    if (keyword == "sound" && w.size() == 3 && WordParser::number(w[2]) && *WordParser::number(w[2]) > 0) {
        _pack.sounds.push_back({w[1], *WordParser::number(w[2])});
        return true;
    }
    if (keyword == "font" && w.size() == 2) {
        addFont(w[1]);
        return true;
    }
    if (keyword == "particle" && w.size() >= 2) {
        ParticleSpec particle;
        particle.path = w[1];
        particle.settings = WordParser::options(w, 2);
        // Must follow the settings, since a texture option there replaces the name taken from the
        // particle's own path. The picture itself is added to the pack later, in finish.
        particle.texture = textureBeside(w[1], particle.settings);
        _pack.particles.push_back(std::move(particle));
        return true;
    }
    error = fail(line.where, "cannot read \"" + keyword + "\" statement");
    return false;
}

// Reads the size, then the remaining words in any order, and leaves the check against other
// descriptions of the same path to addImage.
bool DescriptionReader::readImage(const Line& line, std::string& error) {
    const auto& w = line.words;
    auto size = w.size() >= 3 ? WordParser::size(w[2]) : std::nullopt;
    if (!size) {
        error = fail(line.where, "expected: image <path> <width>x<height> [clear | border=<pixels>] [_suffix ...]");
        return false;
    }
    ImageSpec image = derivedImage(w[1], size->first, size->second, {}, line.where);
    // Marks the picture as described on purpose: a second statement for its path is an error,
    // while a later mention by a node merges into it.
    image.stated = true;
    bool clear = false;
    std::optional<int> border;
    for (std::size_t i = 3; i < w.size(); ++i) {
        const std::string& word = w[i];
        // A lone "_" is not a suffix and falls through to the error.
        if (word.size() > 1 && word[0] == '_') {
            image.variants.push_back(word);
        } else if (word == "clear") {
            clear = true;
        } else if (word.rfind("border=", 0) == 0) {
            // An unreadable number becomes 0 instead of failing here, and the range check below
            // then refuses it. The optional stays set, so the word still counts as a border when
            // combined with clear.
            border = WordParser::integer(word.substr(7)).value_or(0);
        } else {
            error = fail(line.where, "an image takes clear, border=<pixels> and suffixes starting with \"_\": " + word);
            return false;
        }
    }
    if (clear && border) {
        error = fail(line.where, "an image is either clear or a frame, not both");
        return false;
    }
    // The border is taken from both sides of the shorter edge. For a 64x20 picture a border of 9
    // uses 18 of 20 pixels and passes; a border of 10 uses all 20 and is refused.
    if (border && (*border < 1 || 2 * *border >= std::min(image.width, image.height))) {
        error = fail(line.where, "a frame's border is a pixel width above 0 that leaves a transparent middle");
        return false;
    }
    image.fill = clear ? ImageSpec::Fill::Clear : border ? ImageSpec::Fill::Frame : ImageSpec::Fill::Shape;
    image.border = border.value_or(0);
    return addImage(std::move(image), error);
}

// Builds the node tree from indentation, using a stack of the nodes still open. Range and track
// lines attach to the layout or to a node and never become nodes themselves.
bool DescriptionReader::readLayout(const Line& head, Cursor& cursor, std::string& error) {
    const auto& w = head.words;
    if (w.size() < 3 || !WordParser::isSize(w[2])) {
        error = fail(head.where, "expected: layout <path> <width>x<height> [duration=frames] [speed=s]");
        return false;
    }
    LayoutSpec layout;
    layout.path = w[1];
    auto size = *WordParser::size(w[2]);
    // The root is an ordinary node with a size, so deriveNode can treat it like its children; its
    // name is the layout's file stem.
    layout.root.kind = "layer";
    layout.root.name = PackPaths::stem(layout.path);
    layout.root.hasSize = true;
    layout.root.width = size.first;
    layout.root.height = size.second;
    layout.root.source = head.where;
    auto options = WordParser::options(w, 3);
    for (const auto& [key, value] : options) {
        // An empty img is refused here, because deriveNode reads an empty picture path as no
        // picture and would pass over it silently.
        if (key != "duration" && key != "speed" && (key != "img" || value.empty())) {
            error = fail(head.where, "a layout line takes duration=<frames>, speed=<s> and img=<root picture>: " + key);
            return false;
        }
    }
    // Stored as a node option, so deriveNode adds the root's picture to the pack at the layout's
    // full size, just as for a child with img.
    if (options.count("img")) {
        layout.root.options["img"] = options["img"];
    }
    // A speed is read only beside a duration, and is 1 when left out.
    if (options.count("duration")) {
        auto frames = WordParser::integer(options["duration"]);
        auto speed = WordParser::number(options.count("speed") ? options["speed"] : "1");
        if (!frames || *frames < 1 || !speed || *speed <= 0) {
            error = fail(head.where, "duration is a frame count above 0 and speed a number above 0");
            return false;
        }
        layout.duration = *frames;
        layout.speed = *speed;
    }
    // Path from the root to the node read last, with the indent of each.
    std::vector<std::pair<int, NodeSpec*>> open = {{0, &layout.root}};
    // The nodes in open stay where they are while children are added: emplace_back can move only
    // the new node's siblings, and the loop below has already popped those. Pushing a node into
    // any vector other than the current parent's children would break this and leave dangling
    // pointers.
    while (cursor.nestedFollows()) {
        const Line& line = cursor.lines[cursor.next++];
        // Handled before the stack is touched, so a range line may stand between a node and its
        // children at any indent without closing the node.
        if (line.words[0] == "range") {
            auto start = line.words.size() == 4 ? WordParser::integer(line.words[2]) : std::nullopt;
            auto end = line.words.size() == 4 ? WordParser::integer(line.words[3]) : std::nullopt;
            if (!start || !end || *start < 0 || *end < *start) {
                error = fail(line.where, "expected: range <name> <start frame> <end frame>");
                return false;
            }
            layout.ranges.push_back({line.words[1], *start, *end});
            continue;
        }
        // Closes nodes that are not shallower than this line. With indents 2, 4, 4 the second 4
        // pops the first one and both become children of 2. The root at 0 is never popped, because
        // nestedFollows admits only indents above 0, so open is never empty.
        while (open.back().first >= line.indent) {
            open.pop_back();
        }
        NodeSpec& parent = *open.back().second;
        // A track belongs to the nearest open node with a smaller indent, so it must be indented
        // deeper than the node it animates.
        if (line.words[0][0] == '@') {
            if (&parent == &layout.root) {
                error = fail(line.where, "the root is never bound by its own timeline; animate a child");
                return false;
            }
            if (!readTrack(line, parent, error)) {
                return false;
            }
            continue;
        }
        // The node is created in place and then filled. If readNode fails, the half-filled child
        // is dropped together with the local layout.
        parent.children.emplace_back();
        if (!readNode(line, parent.children.back(), error)) {
            return false;
        }
        open.emplace_back(line.indent, &parent.children.back());
    }
    // Checked after the block because ranges arrive line by line. A duration of 0 stands for a
    // layout without a timeline, since a stated duration is at least 1.
    if (layout.duration == 0 && !layout.ranges.empty()) {
        error = fail(head.where, "ranges need a duration");
        return false;
    }
    _pack.layouts.push_back(std::move(layout));
    return true;
}

// Checks only the shape of the line. Whether a picture has a size and whether references exist is
// left to deriveNode, which runs once everything has been read.
bool DescriptionReader::readNode(const Line& line, NodeSpec& node, std::string& error) {
    const auto& w = line.words;
    auto position = w.size() >= 3 ? WordParser::pair(w[2]) : std::nullopt;
    if (!LayoutWriter::knowsKind(w[0]) || !position) {
        error = fail(line.where, "expected: <kind> <name> <x>,<y> [<width>x<height>] [options]; kinds: layer, "
                                 "panel, node, sprite, image, button, text, bmfont, skeleton, particle, "
                                 "project, map, scroll, list, page");
        return false;
    }
    node.kind = w[0];
    node.name = w[1];
    node.x = position->first;
    node.y = position->second;
    node.source = line.where;
    // The size is optional, so options begin at word 3, or at word 4 when word 3 is a size.
    std::size_t first = 3;
    if (w.size() > 3 && WordParser::isSize(w[3])) {
        auto size = *WordParser::size(w[3]);
        node.hasSize = true;
        node.width = size.first;
        node.height = size.second;
        first = 4;
    }
    node.options = WordParser::options(w, first);
    return true;
}

// Reads frames in the order written and neither sorts them nor compares their indexes.
bool DescriptionReader::readTrack(const Line& line, NodeSpec& node, std::string& error) {
    TrackSpec track;
    track.property = line.words[0].substr(1);
    if (!trackProperties().count(track.property)) {
        error = fail(line.where, "unknown track property " + track.property);
        return false;
    }
    for (std::size_t i = 1; i < line.words.size(); ++i) {
        const auto& word = line.words[i];
        auto equals = word.find('=');
        auto index = equals == std::string::npos ? std::nullopt : WordParser::integer(word.substr(0, equals));
        if (!index || *index < 0) {
            error = fail(line.where, "frames are written <frame>=<value>[~<tween type>]: " + word);
            return false;
        }
        FrameSpec frame;
        frame.index = *index;
        frame.value = word.substr(equals + 1);
        // The last tilde separates the tween type, so the value may hold earlier ones. "10=5,3~2"
        // becomes frame 10 with value "5,3" and easing 2. hasEasing records that a type was
        // written, which the number alone cannot show.
        auto tilde = frame.value.rfind('~');
        if (tilde != std::string::npos) {
            auto easing = WordParser::integer(frame.value.substr(tilde + 1));
            if (!easing) {
                error = fail(line.where, "tween type is an integer: " + word);
                return false;
            }
            frame.easing = *easing;
            frame.hasEasing = true;
            frame.value.resize(tilde);
        }
        track.frames.push_back(frame);
    }
    if (track.frames.empty()) {
        error = fail(line.where, "a track needs at least one frame");
        return false;
    }
    node.tracks.push_back(std::move(track));
    return true;
}

// Each nested line is checked against what the skeleton already holds, so the order within the
// block matters: bones before slots, slots before skins, events before the animations that fire
// them.
bool DescriptionReader::readSkeleton(const Line& head, Cursor& cursor, std::string& error) {
    const auto& w = head.words;
    if (w.size() != 3 || !WordParser::isSize(w[2]) || std::filesystem::path(w[1]).extension() != ".json") {
        error = fail(head.where, "expected: skeleton <path>.json <width>x<height>");
        return false;
    }
    SkeletonSpec skeleton;
    skeleton.path = w[1];
    auto size = *WordParser::size(w[2]);
    skeleton.width = size.first;
    skeleton.height = size.second;
    // Present from the start with no parent, so that the first bone line has something to attach
    // to. A bone line that names itself "root" fails as a duplicate.
    skeleton.bones.push_back({"root", "", 0, 0, 0});
    while (cursor.nestedFollows()) {
        if (!readSkeletonLine(cursor.lines[cursor.next++], skeleton, error)) {
            return false;
        }
    }
    _pack.skeletons.push_back(std::move(skeleton));
    return true;
}

// Tries each keyword along with its word count and formats. A line with the right keyword but too
// few or unreadable words matches no branch and gets the message at the end.
bool DescriptionReader::readSkeletonLine(const Line& line, SkeletonSpec& skeleton, std::string& error) {
    const auto& w = line.words;
    auto hasBone = [&](const std::string& name) {
        return std::any_of(skeleton.bones.begin(), skeleton.bones.end(),
                           [&](const BoneSpec& b) { return b.name == name; });
    };
    auto hasSlot = [&](const std::string& name) {
        return std::any_of(skeleton.slots.begin(), skeleton.slots.end(),
                           [&](const SlotSpec& s) { return s.name == name; });
    };
    const std::string& keyword = w[0];
    if (keyword == "bone" && w.size() >= 4 && WordParser::pair(w[3])) {
        // Requiring a declared parent rules out cycles and keeps the list ordered with each parent
        // ahead of its children.
        if (hasBone(w[1]) || !hasBone(w[2])) {
            error = fail(line.where, "a bone needs a new name and a parent declared before it");
            return false;
        }
        auto at = *WordParser::pair(w[3]);
        auto options = WordParser::options(w, 4);
        auto rotation = WordParser::number(options.count("rot") ? options["rot"] : "0");
        skeleton.bones.push_back({w[1], w[2], at.first, at.second, rotation.value_or(0)});
        return true;
    }
    // Slots and boxes share one list and one set of names, so a box cannot reuse a slot's name.
    // The attachment takes the slot's name unless att gives another.
    if ((keyword == "slot" || keyword == "box") && w.size() >= 5 && WordParser::pair(w[3]) &&
        WordParser::isSize(w[4])) {
        if (hasSlot(w[1]) || !hasBone(w[2])) {
            error = fail(line.where, "a slot needs a new name and a bone declared before it");
            return false;
        }
        auto at = *WordParser::pair(w[3]);
        auto size = *WordParser::size(w[4]);
        auto options = WordParser::options(w, 5);
        SlotSpec slot;
        slot.name = w[1];
        slot.bone = w[2];
        slot.attachment = options.count("att") ? options["att"] : w[1];
        slot.boundingBox = keyword == "box";
        slot.visible = !options.count("hidden");
        slot.x = at.first;
        slot.y = at.second;
        slot.width = size.first;
        slot.height = size.second;
        skeleton.slots.push_back(slot);
        return true;
    }
    if (keyword == "skin" && w.size() >= 3) {
        SkinSpec skin{w[1], {w.begin() + 2, w.end()}};
        // A single undeclared slot rejects the skin, so slot lines must come before the skins that
        // use them.
        for (const auto& slot : skin.slots) {
            if (!hasSlot(slot)) {
                error = fail(line.where, "skin names an undeclared slot " + slot);
                return false;
            }
        }
        skeleton.skins.push_back(std::move(skin));
        return true;
    }
    if (keyword == "event" && w.size() >= 2) {
        return readEvent(line, skeleton, error);
    }
    if (keyword == "anim" && w.size() >= 3 && WordParser::number(w[2]) && *WordParser::number(w[2]) > 0) {
        AnimationSpec animation;
        animation.name = w[1];
        animation.seconds = *WordParser::number(w[2]);
        auto options = WordParser::options(w, 3);
        animation.bone = options.count("bone") ? options["bone"] : "";
        if (!animation.bone.empty() && !hasBone(animation.bone)) {
            error = fail(line.where, "anim names an undeclared bone " + animation.bone);
            return false;
        }
        animation.rotate = WordParser::number(options.count("rotate") ? options["rotate"] : "0").value_or(0);
        // One end is enough to make the bone move; the missing one counts as 0,0. With only
        // to=0,50 the animation runs from 0,0 to 0,50.
        if (options.count("from") || options.count("to")) {
            auto from = WordParser::pair(options.count("from") ? options["from"] : "0,0");
            auto to = WordParser::pair(options.count("to") ? options["to"] : "0,0");
            if (!from || !to) {
                error = fail(line.where, "from and to are x,y");
                return false;
            }
            animation.moves = true;
            std::tie(animation.fromX, animation.fromY) = *from;
            std::tie(animation.toX, animation.toY) = *to;
        }
        for (const auto& item : WordParser::list(options.count("events") ? options["events"] : "", ',')) {
            auto colon = item.find(':');
            auto time = colon == std::string::npos ? std::nullopt : WordParser::number(item.substr(0, colon));
            std::string name = colon == std::string::npos ? "" : item.substr(colon + 1);
            // An item without a colon has no time and fails on the first test. Both ends of the
            // animation are allowed: in a 2 second animation, 0 and 2 pass and 2.5 fails.
            if (!time || *time < 0 || *time > animation.seconds ||
                std::none_of(skeleton.events.begin(), skeleton.events.end(),
                             [&](const EventDataSpec& event) { return event.name == name; })) {
                error = fail(line.where, "events are <seconds>:<declared event> within the animation: " + item);
                return false;
            }
            animation.events.push_back({*time, name});
        }
        skeleton.animations.push_back(std::move(animation));
        return true;
    }
    error = fail(line.where, "cannot read skeleton line \"" + keyword + "\"");
    return false;
}

// Names must be new within the skeleton, since animations refer to events by name.
bool DescriptionReader::readEvent(const Line& line, SkeletonSpec& skeleton, std::string& error) {
    EventDataSpec event;
    event.name = line.words[1];
    if (std::any_of(skeleton.events.begin(), skeleton.events.end(),
                    [&](const EventDataSpec& known) { return known.name == event.name; })) {
        error = fail(line.where, "event " + event.name + " is declared twice");
        return false;
    }
    for (const auto& [key, value] : WordParser::options(line.words, 2)) {
        // At most one of the two is filled, depending on the key. If neither is and the key is not
        // string, the key is unknown or its value unreadable, and one test covers both cases.
        auto integer = key == "int" ? WordParser::integer(value) : std::nullopt;
        auto number = key == "float" ? WordParser::number(value) : std::nullopt;
        if (key != "string" && !integer && !number) {
            error = fail(line.where, "an event takes int=<integer>, float=<number> and string=<text>: " + key + "=" +
                                         value);
            return false;
        }
        // Each option changes only its own field: value_or hands back the current value when the
        // key was a different one, so int, float and string can be combined.
        event.intValue = integer.value_or(event.intValue);
        event.floatValue = number.value_or(event.floatValue);
        event.stringValue = key == "string" ? value : event.stringValue;
    }
    skeleton.events.push_back(std::move(event));
    return true;
}

bool DescriptionReader::readShapes(const Line& head, Cursor& cursor, std::string& error) {
    const auto& w = head.words;
    if (w.size() < 2) {
        error = fail(head.where, "expected: shapes <path> [ptm=pixels per metre]");
        return false;
    }
    ShapesSpec shapes;
    shapes.path = w[1];
    auto options = WordParser::options(w, 2);
    // Without ptm the ratio is 32 pixels per metre; 0 and below are refused.
    auto ptm = WordParser::number(options.count("ptm") ? options["ptm"] : "32");
    if (!ptm || *ptm <= 0) {
        error = fail(head.where, "ptm is a number above 0");
        return false;
    }
    shapes.ptmRatio = *ptm;
    while (cursor.nestedFollows()) {
        if (!readShapesLine(cursor.lines[cursor.next++], shapes, error)) {
            return false;
        }
    }
    _pack.shapes.push_back(std::move(shapes));
    return true;
}

// A body line opens a new body, and the poly or circle lines after it go to the last body opened.
// Indentation plays no part in that, only order.
bool DescriptionReader::readShapesLine(const Line& line, ShapesSpec& shapes, std::string& error) {
    const auto& w = line.words;
    if (w[0] == "body" && w.size() >= 2) {
        BodySpec body;
        body.name = w[1];
        auto options = WordParser::options(w, 2);
        auto anchor = WordParser::pair(options.count("anchor") ? options["anchor"] : "0.5,0.5");
        if (!anchor) {
            error = fail(line.where, "anchor is x,y");
            return false;
        }
        std::tie(body.anchorX, body.anchorY) = *anchor;
        shapes.bodies.push_back(std::move(body));
        return true;
    }
    // The empty check also protects the call to bodies.back() at the end.
    if (shapes.bodies.empty() || (w[0] != "poly" && w[0] != "circle")) {
        error = fail(line.where, "expected: body <name> [anchor=x,y], then poly or circle lines");
        return false;
    }
    FixtureSpec fixture;
    std::size_t i = 1;
    if (w[0] == "circle") {
        auto radius = w.size() >= 3 ? WordParser::number(w[1]) : std::nullopt;
        auto centre = w.size() >= 3 ? WordParser::pair(w[2]) : std::nullopt;
        if (!radius || *radius <= 0 || !centre) {
            error = fail(line.where, "expected: circle <radius> <x>,<y> [options]");
            return false;
        }
        fixture.circle = true;
        fixture.radius = *radius;
        std::tie(fixture.cx, fixture.cy) = *centre;
        i = 3;
    } else {
        // Points run until the first word that is not a pair, and i then marks where the options
        // start. With three points after "poly", i stops at 4.
        for (; i < w.size() && WordParser::pair(w[i]); ++i) {
            fixture.points.push_back(*WordParser::pair(w[i]));
        }
        if (fixture.points.size() < 3 || fixture.points.size() > 8) {
            error = fail(line.where, "a polygon has 3 to 8 points");
            return false;
        }
    }
    fixture.options = WordParser::options(w, i);
    shapes.bodies.back().fixtures.push_back(std::move(fixture));
    return true;
}

// Keeps one entry per path. A new path is added; for a known one the sizes must agree, and the
// suffixes are merged into the existing entry, whose fill and border stay as they were.
bool DescriptionReader::addImage(ImageSpec image, std::string& error) {
    auto known = std::find_if(_pack.images.begin(), _pack.images.end(),
                              [&](const ImageSpec& other) { return other.path == image.path; });
    if (known == _pack.images.end()) {
        _pack.images.push_back(std::move(image));
        return true;
    }
    // Statements come before what nodes derive, so a derived mention takes the stated picture as it is.
    if (image.stated && known->stated) {
        error = fail(image.source, image.path + " is described twice, first at " + known->source);
        return false;
    }
    if (known->width != image.width || known->height != image.height) {
        error = fail(image.source, image.path + " is " + std::to_string(image.width) + "x" +
                                       std::to_string(image.height) + " here but " + std::to_string(known->width) +
                                       "x" + std::to_string(known->height) + " at " + known->source);
        return false;
    }
    // Two nodes may use the same picture with different states: if one asks for "_pressed" and the
    // other for "_disabled", the single entry ends up with both.
    for (const auto& variant : image.variants) {
        if (std::find(known->variants.begin(), known->variants.end(), variant) == known->variants.end()) {
            known->variants.push_back(variant);
        }
    }
    return true;
}

// A path that is already listed is ignored without an error, because many nodes may name the same
// font.
void DescriptionReader::addFont(const std::string& path) {
    if (std::none_of(_pack.fonts.begin(), _pack.fonts.end(), [&](const FontSpec& f) { return f.path == path; })) {
        _pack.fonts.push_back({path});
    }
}

bool DescriptionReader::readModel(const Line& head, Cursor& cursor, std::string& error) {
    const auto& w = head.words;
    if (w.size() < 2) {
        error = fail(head.where, "expected: model <path> [texture=<name>]");
        return false;
    }
    ModelSpec model;
    model.path = w[1];
    model.texture = textureBeside(w[1], WordParser::options(w, 2));
    while (cursor.nestedFollows()) {
        if (!readModelLine(cursor.lines[cursor.next++], model, error)) {
            return false;
        }
    }
    // Only a mesh line satisfies this; a model with nothing but animations is refused.
    if (model.meshes.empty()) {
        error = fail(head.where, "a model needs at least one mesh");
        return false;
    }
    _pack.models.push_back(std::move(model));
    return true;
}

bool DescriptionReader::readModelLine(const Line& line, ModelSpec& model, std::string& error) {
    const auto& w = line.words;
    if (w[0] == "anim" && w.size() == 3 && WordParser::number(w[2]) && *WordParser::number(w[2]) > 0) {
        model.animations.push_back({w[1], *WordParser::number(w[2])});
        return true;
    }
    // The checks are chained: size is read only if centre was, so a filled size proves that centre
    // is filled too and may be dereferenced below.
    auto centre = w[0] == "mesh" && w.size() == 4 ? triple(w[2]) : std::nullopt;
    auto size = centre ? triple(w[3]) : std::nullopt;
    if (!size || (*size)[0] <= 0 || (*size)[1] <= 0 || (*size)[2] <= 0) {
        error = fail(line.where, "expected: mesh <name> <x>,<y>,<z> <W>,<H>,<D> or anim <name> <seconds>");
        return false;
    }
    model.meshes.push_back({w[1], (*centre)[0], (*centre)[1], (*centre)[2], (*size)[0], (*size)[1], (*size)[2]});
    return true;
}

// Adds what a node implies to the pack, checks what it refers to, then does the same for its
// children. It stops at the first failure and leaves the rest of the tree untouched.
bool DescriptionReader::deriveNode(NodeSpec& node, int& nextActionTag, std::string& error) {
    auto option = [&](const char* key) {
        auto it = node.options.find(key);
        return it == node.options.end() ? std::string() : it->second;
    };
    std::string image = option("img");
    std::vector<std::string> variants = WordParser::list(option("variants"), ',');
    // The option's presence is what counts, not its value: a node with pressed adds the suffix
    // "_pressed" to those listed in variants.
    for (const char* state : {"pressed", "disabled"}) {
        if (node.options.count(state)) {
            variants.push_back(std::string("_") + state);
        }
    }
    // A button must have a picture even if it names none, so a button without img fails here.
    // Other kinds are checked only when img is given.
    if (!image.empty() || node.kind == "button") {
        if (image.empty() || !node.hasSize) {
            error = fail(node.source, node.name + ": a node with a picture needs img=<path> and a size");
            return false;
        }
        if (!addImage(derivedImage(image, static_cast<int>(node.width), static_cast<int>(node.height), variants,
                                   node.source),
                      error)) {
            return false;
        }
    }
    for (const auto& track : node.tracks) {
        for (const auto& frame : track.frames) {
            // Each frame of a FileData track names a picture, drawn at the node's own size.
            // readTrack has already cut off any tween type, so the value is the bare path.
            if (track.property == "FileData" &&
                !addImage(derivedImage(frame.value, static_cast<int>(node.width), static_cast<int>(node.height), {},
                                       node.source),
                          error)) {
                return false;
            }
        }
    }
    if (!option("font").empty()) {
        addFont(option("font"));
    }
    // Compares against the whole pack, which is why this waits for finish: a layout may refer to a
    // skeleton or particle described further down or in a later file.
    auto requireReference = [&](const char* key, bool declared) {
        if (!declared) {
            error = fail(node.source, node.name + ": " + key + "=" + option(key) + " is not described anywhere");
        }
        return declared;
    };
    if (node.kind == "skeleton" &&
        !requireReference("json", std::any_of(_pack.skeletons.begin(), _pack.skeletons.end(),
                                               [&](const SkeletonSpec& s) { return s.path == option("json"); }))) {
        return false;
    }
    if (node.kind == "particle" &&
        !requireReference("plist", std::any_of(_pack.particles.begin(), _pack.particles.end(),
                                                [&](const ParticleSpec& p) { return p.path == option("plist"); }))) {
        return false;
    }
    // Only animated nodes take a tag, parents before their children. The counter is passed by
    // reference through the whole tree, so tags do not repeat within a layout: the first two
    // animated nodes get 1001 and 1002.
    if (!node.tracks.empty()) {
        node.actionTag = nextActionTag++;
    }
    for (auto& child : node.children) {
        if (!deriveNode(child, nextActionTag, error)) {
            return false;
        }
    }
    return true;
}

// Call it after the last read. A picture statement read later would meet the entry derived here
// and be merged into it, losing its own fill and border. The steps below never clear message, so a
// failure in one of them survives to the end.
bool DescriptionReader::finish(std::string* error) {
    std::string message;
    // Added for each pack, whether or not a node names a font.
    addFont("fonts/DejaVuSans.ttf");
    for (const auto& particle : _pack.particles) {
        // A particle texture is 32x32 unless stated; a statement for the same path must use that
        // size too, or addImage reports the mismatch.
        if (!addImage(derivedImage(particle.texture, 32, 32, {}, particle.path), message)) {
            break;
        }
    }
    for (const auto& model : _pack.models) {
        if (!addImage(derivedImage(model.texture, 64, 64, {}, model.path), message)) {
            break;
        }
    }
    // Shared by all kinds of output below, so a sound and a skeleton with the same path clash as
    // well. Pictures are not entered here, as addImage already keeps one entry per path.
    std::set<std::string> seen;
    auto unique = [&](const std::string& path) {
        if (!seen.insert(path).second) {
            message = path + " is described twice";
        }
        return message.empty();
    };
    for (auto& layout : _pack.layouts) {
        // Tags start well above the small numbers the game code uses as node tags.
        int nextActionTag = 1001;
        // Once a message is set, the remaining layouts are skipped, so the first problem found
        // among them is the one reported.
        if (message.empty() && unique(layout.path)) {
            deriveNode(layout.root, nextActionTag, message);
        }
    }
    // Generic because the lists hold different types; each element only needs a path.
    auto eachUnique = [&](const auto& outputs) {
        for (const auto& output : outputs) {
            if (message.empty()) {
                unique(output.path);
            }
        }
    };
    eachUnique(_pack.skeletons);
    eachUnique(_pack.sounds);
    eachUnique(_pack.particles);
    eachUnique(_pack.shapes);
    eachUnique(_pack.models);
    // The caller's string is written only on failure, and a null pointer is accepted.
    if (!message.empty() && error) {
        *error = message;
    }
    return message.empty();
}

} // namespace assetgen
