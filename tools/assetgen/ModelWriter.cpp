/*
 * Builds the JSON text of a model: write fills one root object, calls mesh for each box and dumps
 * the result at the end. The box geometry comes from two constant tables, corner signs and texture
 * coordinates, which mesh reads with the same corner number, so their orders must stay matched.
 * Nothing is kept between calls.
 */
#include "tools/assetgen/ModelWriter.h"

#include "tools/assetgen/JsonText.h"
#include "tools/assetgen/PackPaths.h"

#include "engine/3d/ModelReader.h"

namespace assetgen {

namespace {

// Each face: its four corners as signs of the half extents, counter-clockwise seen from outside.
constexpr int kFaces[6][4][3] = {
    {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     // front (+z)
    {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, // back
    {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, // left
    {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},     // right
    {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},     // top
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, // bottom
};
// One u, v pair per corner, in the corner order of kFaces. v grows downward: on a side face the
// two lower corners get 1, the two upper ones 0.
constexpr int kTexCoords[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

JsonText mesh(const ModelMeshSpec& spec) {
    JsonText vertices = JsonText::array(), indices = JsonText::array();
    double half[3] = {spec.width / 2, spec.height / 2, spec.depth / 2};
    double centre[3] = {spec.x, spec.y, spec.z};
    for (int face = 0; face < 6; ++face) {
        for (int corner = 0; corner < 4; ++corner) {
            for (int axis = 0; axis < 3; ++axis) {
                // A box 4 wide centred at x = 10 has half[0] = 2, so its corners lie at 8 and 12.
                vertices.push(centre[axis] + kFaces[face][corner][axis] * half[axis]);
            }
            vertices.push(kTexCoords[corner][0]);
            vertices.push(kTexCoords[corner][1]);
        }
        // The two triangles share the diagonal 0-2 and keep the face's winding; face 2 gives 8, 9,
        // 10, 8, 10, 11.
        for (int index : {0, 1, 2, 0, 2, 3}) {
            indices.push(face * 4 + index);
        }
    }
    JsonText out = JsonText::object();
    out.set("name", spec.name);
    out.set("vertices", std::move(vertices));
    out.set("indices", std::move(indices));
    return out;
}

} // namespace

std::string ModelWriter::write(const ModelSpec& model) {
    JsonText root = JsonText::object();
    root.set("version", engine::ModelReader::FORMAT_VERSION);
    // Only the name is stored, so the texture has to lie in the model's own folder, where
    // PackChecker looks for it.
    root.set("texture", PackPaths::fileName(model.texture));
    JsonText& meshes = root.set("meshes", JsonText::array());
    for (const auto& spec : model.meshes) {
        meshes.push(mesh(spec));
    }
    JsonText& animations = root.set("animations", JsonText::array());
    for (const auto& spec : model.animations) {
        JsonText& animation = animations.push(JsonText::object());
        animation.set("name", spec.name);
        animation.set("duration", spec.seconds);
    }
    return root.dump();
}

} // namespace assetgen
