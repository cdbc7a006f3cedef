/*
 * Produces the three matching parts of a skeleton: JSON, atlas text and page picture.
 * packRegions() lays out a rectangle for each picture, and both the atlas text and the painted
 * page are made from that one list, so their coordinates agree. The JSON is built separately and
 * refers to the pictures by region name only, which is why skinRegionName() serves both sides.
 * Names in the description must already be resolved, as a skin's slot is looked up without a
 * fallback.
 */
#include "tools/assetgen/SkeletonWriter.h"

#include "tools/assetgen/JsonText.h"
#include "tools/assetgen/PackPaths.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {

namespace {

// Free pixels kept around each region, at the page edges as well as between neighbours, so that
// linear filtering does not mix in another picture.
constexpr int kPadding = 2;
constexpr double kDefaultSwing = 4; // degrees, for animations that name no motion

// An empty path leaves the picture to be found under the attachment's own name. Skins pass a path
// because their region is named differently.
JsonText regionAttachment(const SlotSpec& slot, const std::string& path) {
    JsonText attachment = JsonText::object();
    if (!path.empty()) {
        attachment.set("path", path);
    }
    attachment.set("x", slot.x);
    attachment.set("y", slot.y);
    attachment.set("width", slot.width);
    attachment.set("height", slot.height);
    return attachment;
}

JsonText boxAttachment(const SlotSpec& slot) {
    JsonText attachment = JsonText::object();
    attachment.set("type", "boundingbox");
    attachment.set("vertexCount", 4);
    // The slot gives centre and size, the format wants corners: x 10 and width 40 run from -10 to
    // 30. Dividing by 2.0 keeps the half pixel of odd sizes.
    const double left = slot.x - slot.width / 2.0, right = slot.x + slot.width / 2.0;
    const double bottom = slot.y - slot.height / 2.0, top = slot.y + slot.height / 2.0;
    JsonText vertices = JsonText::array();
    // Corners go round the box from the bottom left, as x and y in turn; another order could make
    // the outline cross itself.
    for (double v : {left, bottom, right, bottom, right, top, left, top}) {
        vertices.push(v);
    }
    attachment.set("vertices", std::move(vertices));
    return attachment;
}

JsonText key(double time) {
    JsonText k = JsonText::object();
    k.set("time", time);
    return k;
}

// Gives an animation a translate timeline, a rotate timeline or both. One that asks for neither
// gets the default swing, so the result has at least one timeline and spans the animation's
// length.
JsonText boneMotion(const AnimationSpec& animation) {
    JsonText timelines = JsonText::object();
    if (animation.moves) {
        JsonText keys = JsonText::array();
        JsonText first = key(0);
        first.set("x", animation.fromX);
        first.set("y", animation.fromY);
        JsonText last = key(animation.seconds);
        last.set("x", animation.toX);
        last.set("y", animation.toY);
        keys.push(std::move(first));
        keys.push(std::move(last));
        timelines.set("translate", std::move(keys));
    }
    if (animation.rotate != 0 || !animation.moves) {
        double swing = animation.rotate != 0 ? animation.rotate : kDefaultSwing;
        JsonText keys = JsonText::array();
        // The swing ends at the angle it began with, so a loop has no jump. Two seconds with a
        // rotation of 10 give 0 at 0 s, 10 at 1 s and 0 at 2 s.
        for (auto [time, angle] : {std::pair{0.0, 0.0}, {animation.seconds / 2, swing}, {animation.seconds, 0.0}}) {
            JsonText k = key(time);
            k.set("angle", angle);
            keys.push(std::move(k));
        }
        timelines.set("rotate", std::move(keys));
    }
    return timelines;
}

} // namespace

std::string SkeletonWriter::skinRegionName(const std::string& skin, const std::string& attachment) {
    return skin + "_" + attachment;
}

// The page size is known only after packing, so the atlas text and the blank page must come after
// packRegions().
SkeletonWriter::Files SkeletonWriter::write(const SkeletonSpec& skeleton, const ImagePainter& painter) {
    Files files;
    files.jsonText = jsonText(skeleton);
    files.atlasPath = PackPaths::replaceExtension(skeleton.path, ".atlas");
    files.pagePath = PackPaths::replaceExtension(skeleton.path, ".png");
    int pageWidth = 0, pageHeight = 0;
    auto regions = packRegions(skeleton, pageWidth, pageHeight);
    files.atlasText = atlasText(PackPaths::fileName(files.pagePath), pageWidth, pageHeight, regions);
    files.page = ImagePainter::blank(pageWidth, pageHeight);
    for (const auto& region : regions) {
        // The colour is derived from the skeleton path and the region name together, so equally
        // named regions of two skeletons are coloured from different keys.
        painter.paintShape(files.page, region.x, region.y, region.width, region.height,
                           ImagePainter::colourForPath(skeleton.path + ":" + region.name), region.name);
    }
    return files;
}

std::vector<SkeletonWriter::Region> SkeletonWriter::packRegions(const SkeletonSpec& skeleton, int& pageWidth,
                                                                int& pageHeight) {
    std::vector<Region> regions;
    for (const auto& slot : skeleton.slots) {
        // Bounding boxes are plain geometry and need no room on the page.
        if (!slot.boundingBox) {
            regions.push_back({slot.attachment, slot.width, slot.height});
        }
    }
    for (const auto& skin : skeleton.skins) {
        for (const auto& slotName : skin.slots) {
            // Every slot name of a skin must exist in the skeleton, since the result is used
            // directly.
            auto slot = std::find_if(skeleton.slots.begin(), skeleton.slots.end(),
                                     [&](const SlotSpec& s) { return s.name == slotName; });
            regions.push_back({skinRegionName(skin.name, slot->attachment), slot->width, slot->height});
        }
    }
    // Shelves, tallest first, on a page as wide as the widest region or 512 pixels.
    std::vector<Region*> order;
    // Sorting pointers leaves the regions in description order for the atlas while positions are
    // written through them. The vector must not grow from here on, or the pointers would dangle.
    for (auto& region : regions) {
        order.push_back(&region);
    }
    // The stable sort keeps equally tall regions in description order, so the same input gives the
    // same page.
    std::stable_sort(order.begin(), order.end(),
                     [](const Region* a, const Region* b) { return a->height > b->height; });
    pageWidth = 512;
    for (const auto* region : order) {
        pageWidth = std::max(pageWidth, region->width + 2 * kPadding);
    }
    int x = kPadding, y = kPadding, shelfHeight = 0;
    for (auto* region : order) {
        // Starts a new shelf when the region and its right padding do not fit. On a 512 page,
        // 300x100 goes to x 2 and 200x80 to x 304; 100x50 would need 608, so it goes to x 2, y
        // 104, and the page becomes 156 high.
        if (x + region->width + kPadding > pageWidth) {
            x = kPadding;
            y += shelfHeight + kPadding;
            shelfHeight = 0;
        }
        region->x = x;
        region->y = y;
        x += region->width + kPadding;
        shelfHeight = std::max(shelfHeight, region->height);
    }
    pageHeight = std::max(y + shelfHeight + kPadding, 1);
    return regions;
}

std::string SkeletonWriter::atlasText(const std::string& pageName, int pageWidth, int pageHeight,
                                      const std::vector<Region>& regions) {
    std::string text = "\n" + pageName + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "size: %d,%d\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",
                  pageWidth, pageHeight);
    text += line;
    for (const auto& region : regions) {
        // Pictures are stored whole and upright, so the original size equals the packed size and
        // the offset is zero. The name is appended outside the fixed buffer, so its length is not
        // limited by it.
        std::snprintf(line, sizeof line,
                      "  rotate: false\n  xy: %d, %d\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n  index: -1\n",
                      region.x, region.y, region.width, region.height, region.width, region.height);
        text += region.name + "\n" + line;
    }
    return text;
}

std::string SkeletonWriter::jsonText(const SkeletonSpec& skeleton) {
    JsonText document = JsonText::object();
    JsonText& info = document.set("skeleton", JsonText::object());
    info.set("hash", "assetgen-" + PackPaths::stem(skeleton.path));
    info.set("spine", "3.6.53");
    info.set("width", skeleton.width);
    info.set("height", skeleton.height);

    JsonText& bones = document.set("bones", JsonText::array());
    for (const auto& spec : skeleton.bones) {
        JsonText& bone = bones.push(JsonText::object());
        bone.set("name", spec.name);
        // A bone without a parent gets no position, so an x or y in its description is not
        // written.
        if (!spec.parent.empty()) {
            bone.set("parent", spec.parent);
            bone.set("x", spec.x);
            bone.set("y", spec.y);
        }
        if (spec.rotation != 0) {
            bone.set("rotation", spec.rotation);
        }
    }

    JsonText& slots = document.set("slots", JsonText::array());
    // Built beside the slot list so that one loop fills both, then moved into the document when
    // the named skins are in.
    JsonText skins = JsonText::object();
    JsonText& defaultSkin = skins.set("default", JsonText::object());
    for (const auto& spec : skeleton.slots) {
        JsonText& slot = slots.push(JsonText::object());
        slot.set("name", spec.name);
        slot.set("bone", spec.bone);
        // A hidden slot still has its attachment in the default skin; only the setup pose does not
        // show it.
        if (spec.visible) {
            slot.set("attachment", spec.attachment);
        }
        defaultSkin.set(spec.name, JsonText::object())
            .set(spec.attachment, spec.boundingBox ? boxAttachment(spec) : regionAttachment(spec, ""));
    }
    for (const auto& skin : skeleton.skins) {
        JsonText& out = skins.set(skin.name, JsonText::object());
        for (const auto& slotName : skin.slots) {
            const auto& slot = *std::find_if(skeleton.slots.begin(), skeleton.slots.end(),
                                             [&](const SlotSpec& s) { return s.name == slotName; });
            // Slot and attachment keep the names of the default skin, and only the path differs.
            // Changing the skin thus swaps the picture under the same attachment name.
            out.set(slot.name, JsonText::object())
                .set(slot.attachment, regionAttachment(slot, skinRegionName(skin.name, slot.attachment)));
        }
    }
    document.set("skins", std::move(skins));

    if (!skeleton.events.empty()) {
        JsonText& events = document.set("events", JsonText::object());
        for (const auto& spec : skeleton.events) {
            JsonText& event = events.set(spec.name, JsonText::object());
            event.set("int", spec.intValue);
            event.set("float", spec.floatValue);
            event.set("string", spec.stringValue);
        }
    }

    JsonText& animations = document.set("animations", JsonText::object());
    // Animations that name no bone move the first one after the root, or "root" itself when there
    // is no other.
    std::string defaultBone = skeleton.bones.size() > 1 ? skeleton.bones[1].name : "root";
    for (const auto& spec : skeleton.animations) {
        JsonText& animation = animations.set(spec.name, JsonText::object());
        animation.set("bones", JsonText::object()).set(spec.bone.empty() ? defaultBone : spec.bone, boneMotion(spec));
        if (!spec.events.empty()) {
            JsonText& events = animation.set("events", JsonText::array());
            // Keys are written in time order whatever the order of the description. Sorting a copy
            // leaves the description untouched, and events at the same time keep their order.
            auto ordered = spec.events;
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](const SkeletonEventSpec& a, const SkeletonEventSpec& b) { return a.time < b.time; });
            for (const auto& event : ordered) {
                JsonText& out = events.push(key(event.time));
                out.set("name", event.name);
            }
        }
    }
    return document.dump();
}

} // namespace assetgen
