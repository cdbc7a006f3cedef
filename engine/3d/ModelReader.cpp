/*
 * Turns JSON text into a ModelData, or into a message about the first problem met. The helpers
 * return an empty string for success and a message otherwise, and readText stops at the first
 * message. It fills one model step by step but hands it out only when everything passed, so
 * callers never see a partial one. readFile adds file access and logging on top.
 */
#include "engine/3d/ModelReader.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/storage/FileUtils.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 5; // x, y, z, u, v
// 16-bit indices address this many vertices.
constexpr std::size_t kMaxVertices = std::numeric_limits<std::uint16_t>::max() + std::size_t{1};

// Stores the message when the caller gave a place for it and returns the empty result, so a
// failing check in readText is a single return.
struct Failure {
    std::string* error;
    std::optional<ModelData> operator()(const std::string& message) const {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    }
};

// Null stands for both a missing member and one of the wrong type; a caller that must tell them
// apart also asks getItem.
const Json* arrayMember(const Json& object, const char* name) {
    const Json* item = object.getItem(name);
    return item && item->type() == Json::Type::Array ? item : nullptr;
}

// Every element a finite number; false otherwise.
bool readNumbers(const Json& array, std::vector<double>& out) {
    out.reserve(static_cast<std::size_t>(array.size()));
    for (const Json* item = array.child(); item; item = item->next()) {
        if (item->type() != Json::Type::Number || !std::isfinite(item->valueDouble())) {
            return false;
        }
        out.push_back(item->valueDouble());
    }
    return true;
}

std::string readVertices(const Json& array, ModelData::Mesh& mesh) {
    std::vector<double> numbers;
    // The remainder check keeps the loop below from reading past the end: 15 numbers are 3
    // vertices, 16 are refused.
    if (!readNumbers(array, numbers) || numbers.size() % kFloatsPerVertex != 0) {
        return "vertices are numbers, five (x, y, z, u, v) per vertex";
    }
    // With 65536 vertices the highest index is 65535, the largest value 16 bits can hold.
    if (numbers.empty() || numbers.size() / kFloatsPerVertex > kMaxVertices) {
        return "a mesh has 1 to 65536 vertices";
    }
    for (std::size_t i = 0; i < numbers.size(); i += kFloatsPerVertex) {
        auto f = [&](std::size_t k) { return static_cast<float>(numbers[i + k]); };
        mesh.vertices.push_back({{f(0), f(1), f(2)}, {f(3), f(4)}});
    }
    return {};
}

std::string readIndices(const Json& array, ModelData::Mesh& mesh) {
    std::vector<double> numbers;
    if (!readNumbers(array, numbers) || numbers.empty() || numbers.size() % 3 != 0) {
        return "indices are whole numbers, three per triangle, at least one triangle";
    }
    for (double n : numbers) {
        // Checked before the cast, as converting an out-of-range double to 16 bits is undefined.
        // In a mesh of 3 vertices 0, 1 and 2 pass, while 3, -1 and 1.5 are refused.
        if (n < 0 || n >= static_cast<double>(mesh.vertices.size()) || n != std::floor(n)) {
            return "an index names no vertex of its mesh";
        }
        mesh.indices.push_back(static_cast<std::uint16_t>(n));
    }
    return {};
}

std::string readMesh(const Json& item, ModelData& model) {
    // Each lookup depends on the one before, so the single test of indices below covers a wrong
    // item type and either missing array.
    const Json* vertices = item.type() == Json::Type::Object ? arrayMember(item, "vertices") : nullptr;
    const Json* indices = vertices ? arrayMember(item, "indices") : nullptr;
    if (!indices) {
        return "a mesh is an object with the arrays \"vertices\" and \"indices\"";
    }
    ModelData::Mesh mesh;
    mesh.name = item.getString("name", "");
    std::string problem = readVertices(*vertices, mesh);
    if (problem.empty()) {
        // Indices come after vertices because they are checked against the vertex count.
        problem = readIndices(*indices, mesh);
    }
    // The mesh is appended even after a problem; readText then discards the whole model.
    model.meshes.push_back(std::move(mesh));
    return problem;
}

std::string readAnimation(const Json& item, ModelData& model) {
    const Json* name = item.type() == Json::Type::Object ? item.getItem("name") : nullptr;
    float duration = name ? item.getFloat("duration", 0) : 0;
    // Written as a negated comparison so that NaN is refused too. A missing duration reads as 0
    // and fails the same test.
    if (!name || name->type() != Json::Type::String || !(duration > 0) || !std::isfinite(duration)) {
        return "an animation has a \"name\" and a \"duration\" above 0";
    }
    model.animations.push_back({name->valueString(), duration});
    return {};
}

// Applies readItem to the elements in file order and stops at the first problem, which becomes the
// result.
template <typename ReadItem>
std::string readEach(const Json& array, ModelData& model, ReadItem readItem) {
    for (const Json* item = array.child(); item; item = item->next()) {
        std::string problem = readItem(*item, model);
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

} // namespace

std::optional<ModelData> ModelReader::readText(const char* text, std::size_t length, std::string* error) {
    Failure fail{error};
    std::unique_ptr<Json> root = Json::parse(text, length);
    if (!root || root->type() != Json::Type::Object) {
        return fail("not a JSON object");
    }
    // A missing version reads as 0 and is refused like an unknown one.
    if (root->getInt("version", 0) != FORMAT_VERSION) {
        return fail("unknown version (this reader knows " + std::to_string(FORMAT_VERSION) + ")");
    }
    const Json* meshes = arrayMember(*root, "meshes");
    if (!meshes || meshes->size() == 0) {
        return fail("no \"meshes\"");
    }
    const Json* texture = root->getItem("texture");
    if (texture && texture->type() != Json::Type::String) {
        return fail("\"texture\" is a path");
    }
    ModelData model;
    model.texture = texture ? texture->valueString() : "";
    std::string problem = readEach(*meshes, model, readMesh);
    const Json* animations = arrayMember(*root, "animations");
    // Animations are optional: an absent member is accepted, but one that is present must be an
    // array. Testing problem first keeps an earlier mesh message from being overwritten.
    if (problem.empty() && root->getItem("animations") && !animations) {
        problem = "\"animations\" is an array";
    }
    if (problem.empty() && animations) {
        problem = readEach(*animations, model, readAnimation);
    }
    if (!problem.empty()) {
        return fail(problem);
    }
    return model;
}

std::optional<ModelData> ModelReader::readFile(const std::string& path) {
    constexpr const char* kFunction = "ModelReader::readFile";
    FileUtils* files = FileUtils::getInstance();
    // A missing file gets its own message here, rather than failing later as text that is not
    // JSON.
    if (path.empty() || !files->isFileExist(path)) {
        Log::debug(kFunction, "model file not found: " + path);
        return std::nullopt;
    }
    std::vector<unsigned char> data = files->getDataFromFile(path);
    std::string error;
    // The length is passed along because the bytes carry no terminating zero.
    std::optional<ModelData> model = readText(reinterpret_cast<const char*>(data.data()), data.size(), &error);
    if (!model) {
        Log::debug(kFunction, path + ": " + error);
    }
    return model;
}

} // namespace engine
