/*
 * Walks the manifest of a pack folder and tests each listed file with the check that belongs to
 * its kind. check reads the manifest line by line, requireFile confirms that the file exists, and
 * checkEntry hands the path on by kind. The checks do not stop the run: each adds sentences to
 * _problems, and the pack passes when that list stays empty. Paths are relative to the pack until
 * fullPath puts the folder in front, and names found inside a file go back through requireFile.
 */
#include "tools/assetgen/PackChecker.h"

#include "tools/assetgen/PackGenerator.h"
#include "tools/assetgen/PackPaths.h"

#include "engine/3d/ModelReader.h"
#include "engine/json/Json.h"
#include "engine/nodes/ParticleConfig.h"
#include "engine/render/Image.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace assetgen {

namespace {

// A text shorter than the prefix compares unequal, so an empty or cut-off file gives false and
// needs no length test first.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Looks a key up without inserting it; the pointer refers into the map and is good only while the
// map lives.
const engine::Value* member(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

PackChecker::PackChecker(std::string packDir) : _packDir(std::move(packDir)) {}

bool PackChecker::check() {
    // Starting from an empty list lets check run again on the same object without old findings.
    _problems.clear();
    auto* files = engine::FileUtils::getInstance();
    // This replaces the search paths of the shared FileUtils instance, so the setting outlasts the
    // check.
    files->setSearchPaths({_packDir});
    std::string manifest = files->getStringFromFile(fullPath(PackGenerator::kManifestName));
    // An empty manifest is treated like an absent one, since both read as an empty string.
    if (manifest.empty()) {
        problem(_packDir + ": no manifest; generate the pack first");
        return false;
    }
    std::istringstream lines(manifest);
    std::string kind, path;
    // The kind ends at the first blank and the path takes the rest of the line, so "image ui/big
    // button.png" keeps the blank in its path.
    while (lines >> kind && std::getline(lines >> std::ws, path)) {
        // A file that is absent gets this one problem and skips its kind's check, which would only
        // fail on it again.
        if (requireFile(path, PackGenerator::kManifestName)) {
            checkEntry(kind, path);
        }
    }
    return _problems.empty();
}

// The kind strings must match those PackGenerator passes to produce; a new kind there needs a
// branch here, or its files end up in the last one.
void PackChecker::checkEntry(const std::string& kind, const std::string& path) {
    if (kind == "layout") {
        checkLayout(path);
    } else if (kind == "skeleton") {
        checkSkeleton(path);
    } else if (kind == "atlas") {
        checkAtlasText(path);
    } else if (kind == "particle") {
        checkParticle(path);
    } else if (kind == "shapes") {
        checkShapes(path);
    } else if (kind == "model") {
        checkModel(path);
    } else if (kind == PackGenerator::kImageKind) {
        decodeImage(path);
    } else if (kind == PackGenerator::kClearImageKind) {
        checkClearImage(path);
    } else if (kind == PackGenerator::kFrameImageKind) {
        checkFrameImage(path);
    } else if (kind == "sound") {
        checkSound(path);
    } else if (kind == "font") {
        checkFont(path);
    } else {
        problem(path + ": unknown kind " + kind + " in the manifest");
    }
}

bool PackChecker::requireFile(const std::string& path, const std::string& referrer) {
    // The path is judged as text first, so a name such as "../x.png" is refused before the disk is
    // asked. A folder does not count as a file.
    if (!PackPaths::isInsidePack(path) || !std::filesystem::is_regular_file(fullPath(path))) {
        problem(referrer + ": names \"" + path + "\", which is not in the pack");
        return false;
    }
    return true;
}

void PackChecker::checkLayout(const std::string& path) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(fullPath(path));
    std::string error;
    auto document = engine::Json::parse(text.data(), text.size(), &error);
    if (!document) {
        problem(path + ": does not parse: " + error);
        return;
    }
    // Two objects named "Content" are nested; each step passes null on, so a gap at any level ends
    // in the one message below.
    const engine::Json* content = document->getItem("Content");
    content = content ? content->getItem("Content") : nullptr;
    const engine::Json* root = content ? content->getItem("ObjectData") : nullptr;
    if (!root || root->type() != engine::Json::Type::Object) {
        problem(path + ": has no \"Content\" -> \"Content\" -> \"ObjectData\"");
        return;
    }
    checkRootPicture(*root, path);
    std::map<int, int> nodeTags; // action tag -> number of nodes carrying it
    std::vector<int> trackTags;
    // The walk starts at the inner "Content", so node tree and tracks are both covered. Tags are
    // compared only afterwards, because a track may be met before or after the node it moves.
    checkReferences(*content, path, nodeTags, trackTags);
    for (int tag : trackTags) {
        // With two nodes tagged 7, a track for 7 finds a count of 2 and is reported; a tag no node
        // carries counts 0. Nodes may share a tag as long as no track uses it.
        if (tag == 0 || nodeTags[tag] != 1) {
            problem(path + ": a track's action tag " + std::to_string(tag) + " is carried by " +
                    std::to_string(nodeTags[tag]) + " nodes; animated nodes need a unique non-zero tag");
        }
    }
}

void PackChecker::checkRootPicture(const engine::Json& root, const std::string& layout) {
    const engine::Json* file = root.getItem("FileData");
    const char* picture = file ? file->getString("Path", "") : "";
    // A root without a picture is fine. One that is not in the pack has been noted by requireFile,
    // so no decoding is tried.
    if (!*picture || !requireFile(picture, layout)) {
        return;
    }
    auto image = decodeImage(picture);
    const engine::Json* size = root.getItem("Size");
    // A picture of 960x640 needs a "Size" with X 960 and Y 640. A missing "Size" is a mismatch
    // too, while a picture that failed to decode was already reported.
    if (image && (!size || image->getWidth() != size->getInt("X", 0) || image->getHeight() != size->getInt("Y", 0))) {
        problem(layout + ": the root picture " + picture + " does not cover the root");
    }
}

void PackChecker::checkReferences(const engine::Json& value, const std::string& layout, std::map<int, int>& nodeTags,
                                  std::vector<int>& trackTags) {
    if (value.type() == engine::Json::Type::Object) {
        const char* filePath = value.getString("Path", "");
        // A file named under "JsonFile" also needs its atlas beside it: "fx/hero.json" asks for
        // "fx/hero.atlas". The atlas is asked for only when the first file exists.
        if (*filePath && requireFile(filePath, layout) && value.name() == "JsonFile") {
            requireFile(PackPaths::replaceExtension(filePath, ".atlas"), layout);
        }
        // An object with "ctype" counts as a node. Tag 0 means untagged here and is left out of
        // the count.
        if (value.getItem("ctype")) {
            int tag = value.getInt("ActionTag", 0);
            if (tag != 0) {
                ++nodeTags[tag];
            }
        }
        // "Property" together with "Frames" marks a track. Its tag is kept even when 0, so that
        // checkLayout can report it.
        if (value.getItem("Property") && value.getItem("Frames")) {
            trackTags.push_back(value.getInt("ActionTag", 0));
        }
    }
    // Going through the children of every value, not only of objects, reaches nodes and tracks
    // held in arrays.
    for (const engine::Json* child = value.child(); child; child = child->next()) {
        checkReferences(*child, layout, nodeTags, trackTags);
    }
}

void PackChecker::checkAtlasText(const std::string& path) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(fullPath(path));
    // An empty text fails the first test, so back() is never called on an empty string.
    if (!startsWith(text, "\n") || text.back() != '\n') {
        problem(path + ": an atlas starts with an empty line and ends with a line feed");
    }
    std::string error;
    auto atlas = engine::Atlas::createFromFile(fullPath(path), nullptr, engine::Atlas::TextureLookup::FindOnly, &error);
    if (!atlas) {
        problem(path + ": does not read: " + error);
        return;
    }
    for (const auto& page : atlas->getPages()) {
        // Page names are relative to the atlas: page "hero.png" of "fx/hero.atlas" must exist as
        // "fx/hero.png".
        requireFile(PackPaths::beside(path, page.name), path);
    }
}

void PackChecker::checkSkeleton(const std::string& path) {
    // The atlas is found by name alone, so skeleton and atlas must share folder and stem. Without
    // the atlas there is nothing to load the skeleton against, and the check ends.
    const std::string atlasPath = PackPaths::replaceExtension(path, ".atlas");
    if (!requireFile(atlasPath, path)) {
        return;
    }
    std::string error;
    auto atlas =
        engine::Atlas::createFromFile(fullPath(atlasPath), nullptr, engine::Atlas::TextureLookup::FindOnly, &error);
    // The skeleton is read only if the atlas was, so error tells of whichever step failed first.
    auto data = atlas ? engine::SkeletonJson::readFile(fullPath(path), atlas, 1.0f, &error) : nullptr;
    if (!data) {
        problem(path + ": does not load: " + error);
        return;
    }
    const auto& bones = data->getBones();
    if (bones.empty() || bones.front().name != "root") {
        problem(path + ": the first bone is not \"root\"");
    }
    checkEventValues(path, *data);
}

void PackChecker::checkEventValues(const std::string& path, const engine::SkeletonData& data) {
    std::string json = engine::FileUtils::getInstance()->getStringFromFile(fullPath(path));
    // The raw JSON is parsed a second time because the loaded data alone cannot show whether a
    // field was written out or filled in by the reader.
    auto document = engine::Json::parse(json.data(), json.size());
    const engine::Json* events = document ? document->getItem("events") : nullptr;
    for (const engine::Json* written = events ? events->child() : nullptr; written; written = written->next()) {
        const engine::Json* integer = written->getItem("int");
        const engine::Json* number = written->getItem("float");
        const engine::Json* text = written->getItem("string");
        // All three fields must be present with the right type. The pointers are tested before
        // their types, and the comparison below uses them only when typed is true.
        const bool typed = integer && integer->type() == engine::Json::Type::Number && number &&
                           number->type() == engine::Json::Type::Number && text &&
                           text->type() == engine::Json::Type::String;
        const engine::EventData* read = data.findEvent(written->name());
        // The order of the tests matters: read is null for an event the loader does not know, and
        // must be ruled out before its values are compared.
        if (!typed || !read || read->intValue != integer->valueInt() || read->floatValue != number->valueFloat() ||
            read->stringValue != text->valueString()) {
            problem(path + ": event \"" + written->name() +
                    "\" does not carry an int, a float and a string that read back through the runtime");
        }
    }
}

void PackChecker::checkParticle(const std::string& path) {
    auto map = engine::FileUtils::getInstance()->getValueMapFromFile(fullPath(path));
    std::string folder = PackPaths::folderOf(path);
    // The folder goes in with its slash, "fx/" for "fx/fire.plist", and as an empty string for a
    // file at the top of the pack.
    auto config = engine::ParticleConfig::fromValueMap(map, folder.empty() ? "" : folder + "/");
    if (!config) {
        problem(path + ": is not a particle description");
        return;
    }
    requireFile(config->textureFile, path);
}

void PackChecker::checkShapes(const std::string& path) {
    auto map = engine::FileUtils::getInstance()->getValueMapFromFile(fullPath(path));
    const engine::Value* metadata = member(map, "metadata");
    const engine::Value* bodies = member(map, "bodies");
    // member may be given only a real map, so the type is tested first; metadata of another type
    // leaves ptm null and fails below.
    const engine::Value* ptm = metadata && metadata->getType() == engine::Value::Type::MAP
                                   ? member(metadata->asValueMap(), "ptm_ratio")
                                   : nullptr;
    if (!ptm || ptm->asDouble() <= 0 || !bodies || bodies->getType() != engine::Value::Type::MAP ||
        bodies->asValueMap().empty()) {
        problem(path + ": a shape file needs metadata with a ptm_ratio above 0 and at least one body");
        return;
    }
    for (const auto& [name, body] : bodies->asValueMap()) {
        // A body that is not a map is reported the same way as one with no fixtures. The loop goes
        // on, so each bad body gets its own message.
        const engine::Value* fixtures =
            body.getType() == engine::Value::Type::MAP ? member(body.asValueMap(), "fixtures") : nullptr;
        if (!fixtures || fixtures->getType() != engine::Value::Type::VECTOR || fixtures->asValueVector().empty()) {
            problem(path + ": body \"" + name + "\" has no fixtures");
        }
    }
}

void PackChecker::checkModel(const std::string& path) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(fullPath(path));
    std::string error;
    std::optional<engine::ModelData> model = engine::ModelReader::readText(text.data(), text.size(), &error);
    if (!model) {
        problem(path + ": " + error);
        return;
    }
    // A model may go without a texture. A named one is looked up beside the model, matching the
    // bare file name ModelWriter stores.
    if (!model->texture.empty()) {
        requireFile(PackPaths::beside(path, model->texture), path);
    }
}

engine::RefPtr<engine::Image> PackChecker::decodeImage(const std::string& path) {
    auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    // A picture that loads but has no width is refused as well, so callers need only test for
    // null.
    if (!image->initWithImageFile(fullPath(path), false) || image->getWidth() <= 0) {
        problem(path + ": does not decode as a picture");
        return nullptr;
    }
    return image;
}

void PackChecker::checkClearImage(const std::string& path) {
    auto image = decodeImage(path);
    // The null test sits in the loop condition: a picture that did not decode runs no pass and
    // keeps the one problem decodeImage noted.
    for (int y = 0; image && y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            if (image->getPixel(x, y).a != 0) {
                problem(path + ": a clear picture has a visible pixel at " + std::to_string(x) + "," +
                        std::to_string(y));
                // The first visible pixel is enough; going on could add a message for each pixel
                // of the picture.
                return;
            }
        }
    }
}

void PackChecker::checkFrameImage(const std::string& path) {
    auto image = decodeImage(path);
    if (!image) {
        return;
    }
    const int w = image->getWidth(), h = image->getHeight();
    // Five samples stand for the whole frame. For 100x60 the centre is (50,30) and the edge points
    // are (50,1), (50,58), (1,30) and (98,30), each one pixel in from the border.
    const bool hollow = image->getPixel(w / 2, h / 2).a == 0;
    const bool banded = image->getPixel(w / 2, 1).a == 255 && image->getPixel(w / 2, h - 2).a == 255 &&
                        image->getPixel(1, h / 2).a == 255 && image->getPixel(w - 2, h / 2).a == 255;
    if (!hollow || !banded) {
        problem(path + ": a frame is opaque along its edges and transparent in its middle");
    }
}

void PackChecker::checkSound(const std::string& path) {
    auto bytes = engine::FileUtils::getInstance()->getDataFromFile(fullPath(path));
    // At most 12 bytes are taken, as many as the WAV test needs; the minimum keeps the range
    // inside a shorter file.
    std::string head(bytes.begin(), bytes.begin() + static_cast<long>(std::min<std::size_t>(bytes.size(), 12)));
    bool wav = head.size() == 12 && startsWith(head, "RIFF") && head.compare(8, 4, "WAVE") == 0;
    // An MP3 opens with an ID3 tag or directly with a frame, whose first 11 bits are all set:
    // 0xff, then a byte such as 0xfb. The size test comes first because bytes[1] is read.
    bool mp3 = head.size() >= 2 && (startsWith(head, "ID3") ||
                                    (bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0));
    // The name decides which test counts: a path that already ends in ".wav" must be WAV, any
    // other must be MP3. The comparison is case-sensitive.
    if (PackPaths::replaceExtension(path, ".wav") == path ? !wav : !mp3) {
        problem(path + ": is not a sound of the kind its name says");
    }
}

void PackChecker::checkFont(const std::string& path) {
    auto bytes = engine::FileUtils::getInstance()->getDataFromFile(fullPath(path));
    // The first four bytes must be 00 01 00 00, the version tag of TrueType outlines; other font
    // containers are refused.
    bool trueType = bytes.size() > 4 && bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 0;
    if (!trueType) {
        problem(path + ": is not a TrueType font");
    }
}

} // namespace assetgen
