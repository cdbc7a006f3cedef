/*
 * Turns skeleton JSON into a SkeletonData, resolving names to indices and pointers on the way. The
 * two public entry points each create a Reader for one call, and its read method runs the sections
 * in a fixed order: header, bones, slots, skins, linked meshes, events, animations. That order
 * matters because later sections look up names that earlier ones have stored in the shared _data.
 * When a step answers false, read gives up on the half-built data and hands back the message kept
 * in _error. The entry points then log that message and return null.
 */
#include "engine/skeleton/SkeletonJson.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/skeleton/AttachmentTimeline.h"
#include "engine/skeleton/BoneTimeline.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/ColorTimeline.h"
#include "engine/skeleton/DeformTimeline.h"
#include "engine/skeleton/DrawOrderTimeline.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

const char* const LOG_TAG = "skeleton";

// Members of an object or elements of an array, in document order.
struct Children {
    const Json* first;
    struct Iterator {
        const Json* node;
        const Json& operator*() const { return *node; }
        Iterator& operator++() {
            node = node->next();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return node != other.node; }
    };
    Iterator begin() const { return {first}; }
    Iterator end() const { return {nullptr}; }
};

// A null node gives an empty range, which is why the section readers can loop over an optional
// member without testing for it first.
Children childrenOf(const Json* node) {
    return {node ? node->child() : nullptr};
}

bool isNumber(const Json& node) {
    return node.type() == Json::Type::Number;
}

// Takes six or eight hex digits in either case and writes color only when all of them are valid,
// so a failure leaves the caller's value alone. With six digits the fourth channel keeps its
// initial 1: "ff8000" becomes 1, 128 / 255 = 0.502, 0, 1.
bool parseHexColor(const std::string& text, Color4F& color) {
    if (text.size() != 8 && text.size() != 6) {
        return false;
    }
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        int value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            char c = text[i * 2 + k];
            int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) {
                return false;
            }
            value = value * 16 + digit;
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    color = Color4F{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// Builds one SkeletonData; every step answers false with error set on malformed input.
class Reader {
public:
    Reader(RefPtr<Atlas> atlas, float scale) : _atlas(std::move(atlas)), _scale(scale) {}

    RefPtr<SkeletonData> read(const std::string& text, std::string& error);

private:
    // Answers false so that a caller can store the message and leave in one statement. A later
    // call replaces the earlier message.
    bool fail(std::string what) {
        _error = std::move(what);
        return false;
    }
    bool readHeader(const Json& root);
    bool readBones(const Json* bones);
    bool readSlots(const Json* slots);
    bool readSkins(const Json* skins);
    bool readSkin(const Json& skin);
    bool readAttachment(const Json& map, Skin& skin, int slotIndex);
    RefPtr<Attachment> readRegion(const Json& map, const std::string& name, const AtlasRegion& region,
                                  const std::string& path);
    RefPtr<MeshAttachment> readMesh(const Json& map, const std::string& name, const AtlasRegion& region,
                                    const std::string& path);
    bool readVertices(const Json& map, int vertexCount, VertexAttachment& attachment);
    bool resolveLinkedMeshes();
    bool readEvents(const Json* events);
    bool readAnimation(const Json& map);
    bool readBoneTimelines(const Json* bones, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration);
    bool readSlotTimelines(const Json* slots, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration);
    bool readEventTimeline(const Json* events, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration);
    bool readDrawOrderTimeline(const Json* keys, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration);
    std::vector<int> readDrawOrderKey(const Json& key);
    bool readDeformTimelines(const Json* deform, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration);
    bool readKeyTimes(const Json& keys, const std::string& what, std::vector<float>& times, float& duration);
    bool readCurve(const Json& key, CurveTimeline& timeline, int index);
    int requireSlot(const std::string& name, const std::string& context);
    bool readColor(const Json& map, const char* member, Color4F& color, const std::string& context);

    // A mesh that takes its geometry from another one, noted while skins are read and joined to
    // its parent by resolveLinkedMeshes. It shares ownership of the mesh with the skin. An empty
    // skin name stands for the default skin.
    struct LinkedMesh {
        RefPtr<MeshAttachment> mesh;
        std::string skin;
        int slotIndex;
        std::string parent;
        bool inheritDeform;
    };

    RefPtr<Atlas> _atlas;
    // Multiplies lengths and positions as they are read: bone length and x, y, attachment
    // positions and sizes, vertex coordinates, translate keys and deform offsets. Rotations, scale
    // factors, shears, bone weights and the header's width and height stay as the file has them.
    float _scale;
    RefPtr<SkeletonData> _data;
    std::vector<LinkedMesh> _linkedMeshes;
    // Weighted vertices name bones by their place in the file, so readVertices needs this table to
    // find the place in SkeletonData.
    std::vector<int> _boneIndexOfFileIndex; // bones are reordered parents first
    std::string _error;
};

// Good for one call per Reader: success moves _data out, and _linkedMeshes is not cleared.
RefPtr<SkeletonData> Reader::read(const std::string& text, std::string& error) {
    std::string parseError;
    std::unique_ptr<Json> root = Json::parse(text.data(), text.size(), &parseError);
    if (!root || root->type() != Json::Type::Object) {
        error = "bad JSON: " + (root ? std::string("the root is not an object") : parseError);
        return nullptr;
    }
    _data = RefPtr<SkeletonData>::adopt(new SkeletonData());
    _data->setAtlas(_atlas);
    // The && chain stops at the first failing step and fixes the order. Slots look up bones, skins
    // look up slots, and a linked mesh may name a parent in a skin that comes later in the file,
    // so linking waits until the skins are in.
    bool ok = readHeader(*root) && readBones(root->getItem("bones")) && readSlots(root->getItem("slots")) &&
              readSkins(root->getItem("skins")) && resolveLinkedMeshes() && readEvents(root->getItem("events"));
    // After a failure the range is built from null, so the loop body is skipped and ok stays
    // false. Animations come last because their timelines refer to bones, slots, skins and events.
    for (const Json& animation : childrenOf(ok ? root->getItem("animations") : nullptr)) {
        if (!(ok = readAnimation(animation))) {
            break;
        }
    }
    if (!ok) {
        error = _error;
        return nullptr;
    }
    return std::move(_data);
}

// The header is optional and nothing in it is refused, so the answer is true in either case; it
// returns bool to fit the chain in read. The "spine" member wins over "version" when both are
// present.
bool Reader::readHeader(const Json& root) {
    if (const Json* skeleton = root.getItem("skeleton")) {
        _data->setHash(skeleton->getString("hash", ""));
        _data->setVersion(skeleton->getString("spine", skeleton->getString("version", "")));
        _data->setSize(skeleton->getFloat("width", 0), skeleton->getFloat("height", 0));
    }
    return true;
}

// Works in three passes: read the bones in file order, turn parent names into file positions, then
// append to SkeletonData with parents first. Parents are resolved only after the first pass
// because a child may stand before its parent in the file.
bool Reader::readBones(const Json* bones) {
    if (bones && bones->type() != Json::Type::Array) {
        return fail("\"bones\" is not an array");
    }
    std::vector<BoneData> fileOrder;
    std::vector<std::string> parentNames;
    std::unordered_map<std::string, int> byName;
    for (const Json& map : childrenOf(bones)) {
        BoneData bone;
        bone.name = map.getString("name", "");
        // emplace refuses a name that is already there, so this one test finds duplicates and also
        // records the file position. Unique names keep the later lookups by name unambiguous.
        if (bone.name.empty() || !byName.emplace(bone.name, static_cast<int>(fileOrder.size())).second) {
            return fail("bone without a name or named twice: \"" + bone.name + "\"");
        }
        bone.length = map.getFloat("length", 0) * _scale;
        bone.x = map.getFloat("x", 0) * _scale;
        bone.y = map.getFloat("y", 0) * _scale;
        bone.rotation = map.getFloat("rotation", 0);
        bone.scaleX = map.getFloat("scaleX", 1);
        bone.scaleY = map.getFloat("scaleY", 1);
        bone.shearX = map.getFloat("shearX", 0);
        bone.shearY = map.getFloat("shearY", 0);
        parentNames.emplace_back(map.getString("parent", ""));
        fileOrder.push_back(std::move(bone));
    }
    std::vector<int> parentOf(fileOrder.size(), -1);
    for (std::size_t i = 0; i < fileOrder.size(); ++i) {
        if (parentNames[i].empty()) {
            continue;
        }
        auto found = byName.find(parentNames[i]);
        if (found == byName.end()) {
            return fail("bone \"" + fileOrder[i].name + "\": parent not found: " + parentNames[i]);
        }
        parentOf[i] = found->second;
    }
    // Parents first, otherwise in file order; a chain that comes back to itself is a cycle.
    std::vector<int> newIndex(fileOrder.size(), -1);
    // Flags are not cleared between walks. They need not be: a finished walk has placed all the
    // bones it marked, and the loop below stops at a placed bone before it looks at the flag.
    std::vector<bool> onPath(fileOrder.size(), false);
    std::vector<BoneData>& ordered = _data->getBones();
    for (std::size_t start = 0; start < fileOrder.size(); ++start) {
        std::vector<int> chain;
        // Climbs from the bone towards its root, collecting bones until it passes a root or meets
        // one already placed. Each bone enters a chain once, so the total work grows linearly with
        // the number of bones.
        for (int bone = static_cast<int>(start); bone >= 0 && newIndex[static_cast<std::size_t>(bone)] < 0;
             bone = parentOf[static_cast<std::size_t>(bone)]) {
            // A marked bone that is still unplaced must be on the current chain, so the climb has
            // come back to itself. A bone that names itself as parent is caught here on the second
            // step.
            if (onPath[static_cast<std::size_t>(bone)]) {
                return fail("bone parents form a cycle at \"" + fileOrder[static_cast<std::size_t>(bone)].name + "\"");
            }
            onPath[static_cast<std::size_t>(bone)] = true;
            chain.push_back(bone);
        }
        // Goes through the chain backwards, from the topmost bone down. For a file listing hand,
        // arm, root, each the child of the next, the chain is 0, 1, 2; root is placed at 0, arm at
        // 1 and hand at 2, so newIndex ends as 2, 1, 0.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto old = static_cast<std::size_t>(*it);
            newIndex[old] = static_cast<int>(ordered.size());
            BoneData bone = fileOrder[old];
            bone.index = newIndex[old];
            // The parent is either placed by an earlier walk or was just placed by this loop, so
            // its new index is known here.
            bone.parent = parentOf[old] < 0 ? -1 : newIndex[static_cast<std::size_t>(parentOf[old])];
            ordered.push_back(std::move(bone));
        }
    }
    _boneIndexOfFileIndex = std::move(newIndex);
    return true;
}

// A slot's index is its place in the file, which readDrawOrderKey later takes as the setup draw
// order.
bool Reader::readSlots(const Json* slots) {
    if (slots && slots->type() != Json::Type::Array) {
        return fail("\"slots\" is not an array");
    }
    for (const Json& map : childrenOf(slots)) {
        SlotData slot;
        slot.index = static_cast<int>(_data->getSlots().size());
        slot.name = map.getString("name", "");
        if (slot.name.empty() || _data->findSlotIndex(slot.name) >= 0) {
            return fail("slot without a name or named twice: \"" + slot.name + "\"");
        }
        // A missing "bone" gives an empty name, which matches nothing because readBones refuses
        // bones without a name.
        std::string boneName = map.getString("bone", "");
        slot.bone = _data->findBoneIndex(boneName);
        if (slot.bone < 0) {
            return fail("slot \"" + slot.name + "\": bone not found: " + boneName);
        }
        if (!readColor(map, "color", slot.color, "slot \"" + slot.name + "\"")) {
            return false;
        }
        // Kept as a plain name and not checked, since the skins that hold the attachments have not
        // been read at this point.
        slot.attachmentName = map.getString("attachment", "");
        std::string blend = map.getString("blend", "normal");
        static const std::pair<const char*, BlendMode> modes[] = {{"normal", BlendMode::Normal},
                                                                  {"additive", BlendMode::Additive},
                                                                  {"multiply", BlendMode::Multiply},
                                                                  {"screen", BlendMode::Screen}};
        auto mode = std::find_if(std::begin(modes), std::end(modes), [&](const auto& m) { return blend == m.first; });
        if (mode == std::end(modes)) {
            return fail("slot \"" + slot.name + "\": unknown blend mode: " + blend);
        }
        slot.blendMode = mode->second;
        _data->getSlots().push_back(std::move(slot));
    }
    return true;
}

// A missing member counts as success and leaves color as the caller had it, so defaults are set by
// the caller. A value of another type or with bad digits is an error.
bool Reader::readColor(const Json& map, const char* member, Color4F& color, const std::string& context) {
    const Json* item = map.getItem(member);
    if (!item) {
        return true;
    }
    if (item->type() != Json::Type::String || !parseHexColor(item->valueString(), color)) {
        return fail(context + ": bad colour");
    }
    return true;
}

// Answers -1 with the error already set; callers only have to stop. The context goes in front of
// the message to tell which part of the file named the slot.
int Reader::requireSlot(const std::string& name, const std::string& context) {
    int index = _data->findSlotIndex(name);
    if (index < 0) {
        fail(context + ": slot not found: " + name);
    }
    return index;
}

bool Reader::readSkins(const Json* skins) {
    if (skins && skins->type() != Json::Type::Object) {
        return fail("\"skins\" is not an object of skins");
    }
    for (const Json& skin : childrenOf(skins)) {
        if (!readSkin(skin)) {
            return false;
        }
    }
    return true;
}

// The file nests skin, then slot name, then attachment key. The skin joins _data only after all
// its slots have been read, so a false answer midway leaves no partial skin there.
bool Reader::readSkin(const Json& map) {
    auto skin = std::make_unique<Skin>(map.name());
    for (const Json& slotMap : childrenOf(&map)) {
        int slotIndex = requireSlot(slotMap.name(), "skin \"" + map.name() + "\"");
        if (slotIndex < 0) {
            return false;
        }
        for (const Json& attachment : childrenOf(&slotMap)) {
            if (!readAttachment(attachment, *skin, slotIndex)) {
                return false;
            }
        }
    }
    // The raw pointer has to be taken before the move on the next step empties the unique_ptr. It
    // stays valid afterwards because the Skin object itself does not move.
    if (skin->getName() == "default") {
        _data->setDefaultSkin(skin.get());
    }
    _data->getSkins().push_back(std::move(skin));
    return true;
}

// Three names are in play. The key is what the skin files the attachment under, "name" defaults to
// the key, and "path", which picks the atlas region, defaults to the name. With key "head", name
// "head-a" and no path, the region "head-a" is drawn but lookups in the skin use "head".
bool Reader::readAttachment(const Json& map, Skin& skin, int slotIndex) {
    const std::string& key = map.name();
    std::string name = map.getString("name", key.c_str());
    std::string type = map.getString("type", "region");
    std::string context = "attachment \"" + key + "\"";
    // Handled before the atlas lookup because a bounding box has no image. The other types fail
    // when there is no atlas or it lacks the region.
    if (type == "boundingbox") {
        auto box = RefPtr<BoundingBoxAttachment>::adopt(new BoundingBoxAttachment(name));
        if (!readVertices(map, map.getInt("vertexCount", 0), *box)) {
            return false;
        }
        skin.addAttachment(slotIndex, key, std::move(box));
        return true;
    }
    if (type != "region" && type != "mesh" && type != "linkedmesh") {
        return fail(context + ": unknown type: " + type);
    }
    std::string path = map.getString("path", name.c_str());
    const AtlasRegion* region = _atlas ? _atlas->findRegion(path) : nullptr;
    if (!region) {
        return fail(context + ": region not found in atlas: " + path);
    }
    if (type == "region") {
        skin.addAttachment(slotIndex, key, readRegion(map, name, *region, path));
        return true;
    }
    RefPtr<MeshAttachment> mesh = readMesh(map, name, *region, path);
    if (!mesh) {
        return false;
    }
    // The parent may not have been read yet, so only its name is noted here. The vertices of a
    // linked mesh are not read, as they come from the parent. The mesh still joins its skin below,
    // and the later link works on that same object.
    if (type == "linkedmesh") {
        _linkedMeshes.push_back({mesh, map.getString("skin", ""), slotIndex, map.getString("parent", ""),
                                 map.getBool("deform", true)});
    } else if (!readVertices(map, static_cast<int>(mesh->getRegionUVs().size() / 2), *mesh)) {
        return false;
    }
    skin.addAttachment(slotIndex, key, std::move(mesh));
    return true;
}

RefPtr<Attachment> Reader::readRegion(const Json& map, const std::string& name, const AtlasRegion& region,
                                      const std::string& path) {
    auto attachment = RefPtr<RegionAttachment>::adopt(new RegionAttachment(name, path, _atlas, region));
    attachment->setX(map.getFloat("x", 0) * _scale);
    attachment->setY(map.getFloat("y", 0) * _scale);
    attachment->setScaleX(map.getFloat("scaleX", 1));
    attachment->setScaleY(map.getFloat("scaleY", 1));
    attachment->setRotation(map.getFloat("rotation", 0));
    // Without a size in the file the region's original size is used, and it is scaled too: an
    // original width of 200 with a scale of 0.5 gives 100.
    attachment->setWidth(map.getFloat("width", static_cast<float>(region.originalWidth)) * _scale);
    attachment->setHeight(map.getFloat("height", static_cast<float>(region.originalHeight)) * _scale);
    if (!readColor(map, "color", attachment->getColor(), "attachment \"" + name + "\"")) {
        return nullptr;
    }
    // Comes after the position, scale, rotation and size are set, so that it works from the final
    // values.
    attachment->updateOffset();
    return attachment;
}

// Reads what a mesh has apart from its vertices, which readAttachment reads next because their
// count is derived from the uvs stored here. Null means failure, with the error set.
RefPtr<MeshAttachment> Reader::readMesh(const Json& map, const std::string& name, const AtlasRegion& region,
                                        const std::string& path) {
    auto mesh = RefPtr<MeshAttachment>::adopt(new MeshAttachment(name, path, _atlas, region));
    std::string context = "mesh \"" + name + "\"";
    if (!readColor(map, "color", mesh->getColor(), context)) {
        return nullptr;
    }
    mesh->setSize(map.getFloat("width", 0) * _scale, map.getFloat("height", 0) * _scale);
    // The test is for the "parent" member, not the type, so a mesh without one must bring its own
    // uvs. Colour and size belong to the mesh itself and have been read by now.
    if (map.getItem("parent")) {
        return mesh; // geometry comes from the parent
    }
    std::vector<float> uvs;
    for (const Json& value : childrenOf(map.getItem("uvs"))) {
        uvs.push_back(value.valueFloat());
    }
    if (uvs.empty() || uvs.size() % 2 != 0) {
        fail(context + ": \"uvs\" needs x, y pairs");
        return nullptr;
    }
    std::size_t vertexCount = uvs.size() / 2;
    std::vector<std::uint16_t> triangles;
    for (const Json& value : childrenOf(map.getItem("triangles"))) {
        int index = value.valueInt();
        // Indices are stored in 16 bits. With at most 65536 vertices the highest index is 65535,
        // which still fits, so the cast below loses nothing. An element that is not a number is
        // refused too.
        if (!isNumber(value) || index < 0 || static_cast<std::size_t>(index) >= vertexCount || vertexCount > 65536) {
            fail(context + ": triangle index out of range");
            return nullptr;
        }
        triangles.push_back(static_cast<std::uint16_t>(index));
    }
    if (triangles.size() % 3 != 0) {
        fail(context + ": \"triangles\" needs index triples");
        return nullptr;
    }
    mesh->setRegionUVs(std::move(uvs));
    mesh->setTriangles(std::move(triangles));
    // The file counts hull vertices; doubling gives the count of x and y floats, so a hull of 4 is
    // stored as 8.
    mesh->setHullLength(map.getInt("hull", 0) * 2);
    return mesh;
}

// Tells the two layouts apart by length alone. Plain vertices take exactly two floats each, while
// a weighted one takes at least five (a count and one group of four), so weighted data can never
// have the plain length. In both cases setVertices gets twice the vertex count as its last
// argument.
bool Reader::readVertices(const Json& map, int vertexCount, VertexAttachment& attachment) {
    std::vector<float> values;
    for (const Json& value : childrenOf(map.getItem("vertices"))) {
        values.push_back(value.valueFloat());
    }
    std::string context = "attachment \"" + map.name() + "\"";
    if (vertexCount <= 0) {
        return fail(context + ": no vertices");
    }
    auto length = static_cast<std::size_t>(vertexCount) * 2;
    if (values.size() == length) {
        for (float& value : values) {
            value *= _scale;
        }
        // The empty bone list goes with the plain layout, whose values are just scaled x, y pairs.
        attachment.setVertices({}, std::move(values), static_cast<int>(length));
        return true;
    }
    // Weighted: per vertex a bone count, then bone index, x, y, weight for each bone.
    std::vector<int> bones;
    std::vector<float> weights;
    std::size_t i = 0;
    int boneCount = static_cast<int>(_boneIndexOfFileIndex.size());
    // Splits the mixed list in two: bones gets the count followed by the bone indices, weights
    // gets x, y, weight per bone. The values 2, 0, 10, 0, 0.5, 3, 4, 2, 0.5 describe one vertex on
    // file bones 0 and 3; they add three ints and six floats, and i moves on by 9.
    for (int vertex = 0; vertex < vertexCount; ++vertex) {
        if (i >= values.size()) {
            return fail(context + ": too few vertices");
        }
        int count = static_cast<int>(values[i++]);
        // i already stands past the count here, so this makes sure that all count groups of four
        // lie inside the list before the inner loop reads them.
        if (count <= 0 || i + static_cast<std::size_t>(count) * 4 > values.size()) {
            return fail(context + ": bad weighted vertex");
        }
        bones.push_back(count);
        for (int k = 0; k < count; ++k, i += 4) {
            int bone = static_cast<int>(values[i]);
            if (bone < 0 || bone >= boneCount) {
                return fail(context + ": bone index out of range");
            }
            // Swaps the file position for the place after sorting. The unsorted number would tie
            // the vertex to the wrong bone whenever the file does not list parents first.
            bones.push_back(_boneIndexOfFileIndex[static_cast<std::size_t>(bone)]);
            // Only x and y are lengths; the weight is a share and must not be scaled.
            weights.insert(weights.end(), {values[i + 1] * _scale, values[i + 2] * _scale, values[i + 3]});
        }
    }
    // Leftover values mean that the vertex count and the list disagree, so the split above cannot
    // be relied on.
    if (i != values.size()) {
        return fail(context + ": vertices do not match the vertex count");
    }
    attachment.setVertices(std::move(bones), std::move(weights), static_cast<int>(length));
    return true;
}

// Runs after readSkins, so a parent is found whatever the order of skins in the file. It is looked
// up in the same slot as the linked mesh.
bool Reader::resolveLinkedMeshes() {
    for (const LinkedMesh& linked : _linkedMeshes) {
        const Skin* skin = linked.skin.empty() ? _data->getDefaultSkin() : _data->findSkin(linked.skin);
        // The cast gives null for an attachment that is not a mesh, so a region of that name is
        // reported as a missing parent.
        auto* parent = skin ? dynamic_cast<MeshAttachment*>(skin->getAttachment(linked.slotIndex, linked.parent)) : nullptr;
        if (!parent || parent == linked.mesh.get()) {
            return fail("linked mesh \"" + linked.mesh->getName() + "\": parent mesh not found: " + linked.parent);
        }
        linked.mesh->setParentMesh(parent, linked.inheritDeform);
    }
    return true;
}

// Stores the default values of each event; readEventTimeline falls back on them for members that a
// key leaves out.
bool Reader::readEvents(const Json* events) {
    for (const Json& map : childrenOf(events)) {
        auto event = std::make_unique<EventData>();
        event->name = map.name();
        event->intValue = map.getInt("int", 0);
        event->floatValue = map.getFloat("float", 0);
        event->stringValue = map.getString("string", "");
        _data->getEvents().push_back(std::move(event));
    }
    return true;
}

// Adds one time per key, so afterwards times has as many entries as the key array and the callers
// can index it while they walk the same keys. Equal neighbouring times pass, falling ones do not.
// A key without "time" counts as 0 and is therefore refused after any later time.
bool Reader::readKeyTimes(const Json& keys, const std::string& what, std::vector<float>& times, float& duration) {
    if (keys.type() != Json::Type::Array) {
        return fail(what + ": keys are not an array");
    }
    for (const Json& key : childrenOf(&keys)) {
        float time = key.getFloat("time", 0);
        if (!std::isfinite(time) || time < 0 || (!times.empty() && time < times.back())) {
            return fail(what + ": key times must rise from 0");
        }
        times.push_back(time);
    }
    if (!times.empty()) {
        // Shared by all timelines of an animation, so it ends as the latest key time: bone keys up
        // to 1.2 and event keys up to 1.5 give 1.5.
        duration = std::max(duration, times.back());
    }
    return true;
}

// Accepts a curve as a word, as four numbers in an array, or spread over the key as "curve", "c2",
// "c3" and "c4". A missing curve and "linear" both leave the timeline untouched at this index.
bool Reader::readCurve(const Json& key, CurveTimeline& timeline, int index) {
    const Json* curve = key.getItem("curve");
    if (!curve) {
        return true;
    }
    if (curve->type() == Json::Type::String) {
        if (curve->valueString() == "stepped") {
            timeline.setStepped(index);
        } else if (curve->valueString() != "linear") {
            return fail("unknown curve: " + curve->valueString());
        }
        return true;
    }
    float c[4] = {0, 0, 1, 1};
    // The first number sits in "curve" itself and the others have defaults, so a key with curve
    // 0.25 and c3 0.75 calls setBezier with 0.25, 0, 0.75, 1.
    if (curve->type() == Json::Type::Number) {
        c[0] = curve->valueFloat();
        c[1] = key.getFloat("c2", 0);
        c[2] = key.getFloat("c3", 1);
        c[3] = key.getFloat("c4", 1);
    } else if (curve->type() == Json::Type::Array && curve->size() == 4) {
        int i = 0;
        for (const Json& value : childrenOf(curve)) {
            c[i++] = value.valueFloat();
        }
    } else {
        return fail("a curve is \"stepped\", \"linear\" or four numbers");
    }
    timeline.setBezier(index, c[0], c[1], c[2], c[3]);
    return true;
}

// Collects the timelines in a local list and creates the Animation only when all five groups have
// been read, so a failed animation does not reach _data.
bool Reader::readAnimation(const Json& map) {
    std::vector<std::unique_ptr<SkeletonTimeline>> timelines;
    float duration = 0;
    bool ok = readBoneTimelines(map.getItem("bones"), timelines, duration) &&
              readSlotTimelines(map.getItem("slots"), timelines, duration) &&
              readEventTimeline(map.getItem("events"), timelines, duration) &&
              readDrawOrderTimeline(map.getItem("drawOrder"), timelines, duration) &&
              readDeformTimelines(map.getItem("deform"), timelines, duration);
    if (!ok) {
        // Puts the animation's name in front of the inner message, as in: animation "walk": bone
        // not found: arm.
        _error = "animation \"" + map.name() + "\": " + _error;
        return false;
    }
    _data->getAnimations().push_back(std::make_unique<Animation>(map.name(), std::move(timelines), duration));
    return true;
}

bool Reader::readBoneTimelines(const Json* bones, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration) {
    // One row per kind of bone timeline: its name in the file, the members that hold its values,
    // the default for a missing value and the factor applied. A null second member marks a kind
    // with a single value.
    struct Kind {
        const char* name;
        BoneTimeline::Property property;
        const char* first;
        const char* second;
        float defaultValue;
        float scale;
    };
    // Built on each call rather than static because the translate row uses this Reader's _scale.
    // Scale keys default to 1, so leaving out an axis keeps it unchanged instead of shrinking it
    // to nothing.
    const Kind kinds[] = {{"rotate", BoneTimeline::Property::Rotate, "angle", nullptr, 0, 1},
                          {"translate", BoneTimeline::Property::Translate, "x", "y", 0, _scale},
                          {"scale", BoneTimeline::Property::Scale, "x", "y", 1, 1},
                          {"shear", BoneTimeline::Property::Shear, "x", "y", 0, 1}};
    for (const Json& boneMap : childrenOf(bones)) {
        int boneIndex = _data->findBoneIndex(boneMap.name());
        if (boneIndex < 0) {
            return fail("bone not found: " + boneMap.name());
        }
        for (const Json& timelineMap : childrenOf(&boneMap)) {
            const Kind* kind = std::find_if(std::begin(kinds), std::end(kinds),
                                            [&](const Kind& k) { return timelineMap.name() == k.name; });
            if (kind == std::end(kinds)) {
                return fail("unknown bone timeline: " + timelineMap.name());
            }
            std::vector<float> times;
            if (!readKeyTimes(timelineMap, boneMap.name() + " " + kind->name, times, duration)) {
                return false;
            }
            auto timeline = std::make_unique<BoneTimeline>(kind->property, boneIndex, static_cast<int>(times.size()));
            int index = 0;
            for (const Json& key : childrenOf(&timelineMap)) {
                // A rotate key is read from "angle", then from "value" if that is absent. For the
                // other kinds a missing axis takes the default of the row.
                float first = kind->second ? key.getFloat(kind->first, kind->defaultValue)
                                           : key.getFloat(kind->first, key.getFloat("value", 0));
                float second = kind->second ? key.getFloat(kind->second, kind->defaultValue) : 0.0f;
                timeline->setKey(index, times[static_cast<std::size_t>(index)], first * kind->scale,
                                 second * kind->scale);
                // The index moves on only here, after setKey has used it, so the key and its curve
                // land in the same place.
                if (!readCurve(key, *timeline, index++)) {
                    return false;
                }
            }
            out.push_back(std::move(timeline));
        }
    }
    return true;
}

bool Reader::readSlotTimelines(const Json* slots, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration) {
    for (const Json& slotMap : childrenOf(slots)) {
        int slotIndex = requireSlot(slotMap.name(), "slot timeline");
        if (slotIndex < 0) {
            return false;
        }
        for (const Json& timelineMap : childrenOf(&slotMap)) {
            std::vector<float> times;
            if (!readKeyTimes(timelineMap, slotMap.name() + " " + timelineMap.name(), times, duration)) {
                return false;
            }
            int count = static_cast<int>(times.size());
            int index = 0;
            if (timelineMap.name() == "color") {
                auto timeline = std::make_unique<ColorTimeline>(slotIndex, count);
                for (const Json& key : childrenOf(&timelineMap)) {
                    Color4F color;
                    // A key without "color" passes and keeps the value of a default-built Color4F.
                    if (!readColor(key, "color", color, slotMap.name()) || !readCurve(key, *timeline, index)) {
                        return false;
                    }
                    timeline->setKey(index, times[static_cast<std::size_t>(index)], color);
                    ++index;
                }
                out.push_back(std::move(timeline));
            } else if (timelineMap.name() == "attachment") {
                auto timeline = std::make_unique<AttachmentTimeline>(slotIndex, count);
                for (const Json& key : childrenOf(&timelineMap)) {
                    // The name is stored unchecked, and a key without one stores an empty string.
                    // No curve is read for these keys.
                    timeline->setKey(index, times[static_cast<std::size_t>(index)], key.getString("name", ""));
                    ++index;
                }
                out.push_back(std::move(timeline));
            } else {
                return fail("unknown slot timeline: " + timelineMap.name());
            }
        }
    }
    return true;
}

// Makes one timeline for all events of the animation. Each key starts from the defaults of its
// EventData and may override the int, float and string.
bool Reader::readEventTimeline(const Json* events, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration) {
    if (!events) {
        return true;
    }
    std::vector<float> times;
    if (!readKeyTimes(*events, "events", times, duration)) {
        return false;
    }
    std::vector<SkeletonEvent> keys;
    std::size_t index = 0;
    for (const Json& key : childrenOf(events)) {
        std::string name = key.getString("name", "");
        const EventData* data = _data->findEvent(name);
        if (!data) {
            return fail("event not found: " + name);
        }
        SkeletonEvent event;
        // Points into _data, which holds each EventData behind a unique_ptr, so the address stays
        // good as long as the skeleton data lives.
        event.data = data;
        event.time = times[index++];
        event.intValue = key.getInt("int", data->intValue);
        event.floatValue = key.getFloat("float", data->floatValue);
        event.stringValue = key.getString("string", data->stringValue.c_str());
        keys.push_back(std::move(event));
    }
    out.push_back(std::make_unique<EventTimeline>(std::move(keys)));
    return true;
}

bool Reader::readDrawOrderTimeline(const Json* keys, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration) {
    if (!keys) {
        return true;
    }
    std::vector<float> times;
    if (!readKeyTimes(*keys, "drawOrder", times, duration)) {
        return false;
    }
    auto timeline = std::make_unique<DrawOrderTimeline>(static_cast<int>(times.size()));
    int index = 0;
    for (const Json& key : childrenOf(keys)) {
        std::vector<int> order = readDrawOrderKey(key);
        // An empty list is also the regular result for a key without offsets, so it cannot signal
        // a failure; _error has to be asked instead.
        if (!_error.empty()) {
            return false;
        }
        timeline->setKey(index, times[static_cast<std::size_t>(index)], std::move(order));
        ++index;
    }
    out.push_back(std::move(timeline));
    return true;
}

// Offsets move named slots from their setup position; the other slots keep their relative order.
std::vector<int> Reader::readDrawOrderKey(const Json& key) {
    // Gives, for each draw position, the index of the slot drawn there. With four slots and slot 0
    // moved by 2, order[2] becomes 0 and slots 1, 2, 3 are left over; filled in from the end they
    // give 1, 2, 0, 3.
    const Json* offsets = key.getItem("offsets");
    if (!offsets) {
        return {};
    }
    int slotCount = static_cast<int>(_data->getSlots().size());
    std::vector<int> order(static_cast<std::size_t>(slotCount), -1);
    std::vector<int> unchanged;
    int original = 0;
    for (const Json& offset : childrenOf(offsets)) {
        int slotIndex = requireSlot(offset.getString("slot", ""), "drawOrder");
        if (slotIndex < 0) {
            return {};
        }
        // original only moves forward, which lets one pass sort out the unmoved slots. A slot
        // named twice also ends here, since original is past it after the first time.
        if (slotIndex < original) {
            fail("drawOrder offsets must name slots in setup order");
            return {};
        }
        // Slots skipped on the way to the named one have no offset, so they are set aside in setup
        // order.
        while (original != slotIndex) {
            unchanged.push_back(original++);
        }
        int target = original + offset.getInt("offset", 0);
        // Also refuses a place that another moved slot has taken, which would otherwise lose that
        // slot from the order.
        if (target < 0 || target >= slotCount || order[static_cast<std::size_t>(target)] != -1) {
            fail("drawOrder offset out of range");
            return {};
        }
        order[static_cast<std::size_t>(target)] = original++;
    }
    while (original < slotCount) {
        unchanged.push_back(original++);
    }
    // Each named slot has filled one place, so the free places and the unmoved slots are equal in
    // number and back() always has an element. Going from the end while taking from the back keeps
    // their relative order.
    for (int i = slotCount - 1; i >= 0; --i) {
        if (order[static_cast<std::size_t>(i)] == -1) {
            order[static_cast<std::size_t>(i)] = unchanged.back();
            unchanged.pop_back();
        }
    }
    return order;
}

// The nesting is skin, slot, attachment key, then the array of keys. The attachment must exist
// already, since each key is built on its setup values.
bool Reader::readDeformTimelines(const Json* deform, std::vector<std::unique_ptr<SkeletonTimeline>>& out, float& duration) {
    for (const Json& skinMap : childrenOf(deform)) {
        const Skin* skin = _data->findSkin(skinMap.name());
        if (!skin) {
            return fail("deform: skin not found: " + skinMap.name());
        }
        for (const Json& slotMap : childrenOf(&skinMap)) {
            int slotIndex = requireSlot(slotMap.name(), "deform");
            if (slotIndex < 0) {
                return false;
            }
            for (const Json& timelineMap : childrenOf(&slotMap)) {
                const auto* attachment =
                    dynamic_cast<const VertexAttachment*>(skin->getAttachment(slotIndex, timelineMap.name()));
                if (!attachment) {
                    return fail("deform: mesh not found: " + timelineMap.name());
                }
                std::vector<float> times;
                if (!readKeyTimes(timelineMap, "deform " + timelineMap.name(), times, duration)) {
                    return false;
                }
                auto timeline = std::make_unique<DeformTimeline>(slotIndex, *attachment, static_cast<int>(times.size()));
                int index = 0;
                for (const Json& key : childrenOf(&timelineMap)) {
                    // Keys hold offsets from the setup vertices, starting at "offset".
                    std::vector<float> vertices = attachment->getSetupDeform();
                    // Counts single floats, not vertices. With "offset" 4, values 1 and 2 and a
                    // scale of 0.5, entry 4 grows by 0.5 and entry 5 by 1. Entries that the key
                    // does not reach keep their setup value, and a key without "vertices" is the
                    // setup shape.
                    int at = key.getInt("offset", 0);
                    for (const Json& value : childrenOf(key.getItem("vertices"))) {
                        // Tested for each value because the list may run past the end even when
                        // its start is inside.
                        if (at < 0 || static_cast<std::size_t>(at) >= vertices.size()) {
                            return fail("deform " + timelineMap.name() + ": vertices out of range");
                        }
                        vertices[static_cast<std::size_t>(at++)] += value.valueFloat() * _scale;
                    }
                    if (!readCurve(key, *timeline, index)) {
                        return false;
                    }
                    timeline->setKey(index, times[static_cast<std::size_t>(index)], std::move(vertices));
                    ++index;
                }
                out.push_back(std::move(timeline));
            }
        }
    }
    return true;
}

// Returns null so that both entry points can log, report and leave in one expression. The error
// pointer is optional.
RefPtr<SkeletonData> failed(const std::string& what, std::string* error) {
    Log::debug(LOG_TAG, what);
    if (error) {
        *error = what;
    }
    return nullptr;
}

} // namespace

// A missing file is reported before anything is parsed. Later errors carry the path in front, so
// the log shows which file was at fault.
RefPtr<SkeletonData> SkeletonJson::readFile(const std::string& path, RefPtr<Atlas> atlas, float scale,
                                            std::string* error) {
    FileUtils* files = FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) {
        return failed("skeleton file not found: " + path, error);
    }
    std::string reason;
    RefPtr<SkeletonData> data = Reader(std::move(atlas), scale).read(files->getStringFromFile(path), reason);
    return data ? data : failed(path + ": " + reason, error);
}

// Same route as readFile for text already in memory; with no path to name, the reason is passed on
// alone.
RefPtr<SkeletonData> SkeletonJson::readText(const std::string& text, RefPtr<Atlas> atlas, float scale,
                                            std::string* error) {
    std::string reason;
    RefPtr<SkeletonData> data = Reader(std::move(atlas), scale).read(text, reason);
    return data ? data : failed(reason, error);
}

} // namespace engine
