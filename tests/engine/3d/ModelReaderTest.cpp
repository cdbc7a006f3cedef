// The model reader on texts that are not models: each answers nothing and says what is wrong.

#include "engine/3d/ModelReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each vertex takes five numbers, x, y, z, u, v, so these fifteen make three vertices, and the
// indices 0, 1, 2 join them into one triangle.
const char* const kTriangle = R"({"version": 1, "texture": "t.png",
  "meshes": [{"name": "m", "vertices": [0,0,0,0,0, 1,0,0,1,0, 0,1,0,0,1], "indices": [0,1,2]}],
  "animations": [{"name": "a", "duration": 1.5}]})";

// Without an error string the caller learns only whether the text was read; the refusal tests pass
// one to check the reason as well.
std::optional<engine::ModelData> read(const std::string& text, std::string* error = nullptr) {
    return engine::ModelReader::readText(text.data(), text.size(), error);
}

// The mesh text goes in as it stands, so a case can put a bare 7 where an object belongs. The rest
// of the file is valid, which leaves the mesh as the one thing to refuse.
std::string withMesh(const std::string& mesh) {
    return R"({"version": 1, "meshes": [)" + mesh + "]}";
}

} // namespace

TEST(ModelReader, ReadsMeshesTextureAndAnimations) {
    std::optional<engine::ModelData> model = read(kTriangle);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->texture, "t.png");
    ASSERT_EQ(model->meshes.size(), 1u);
    // Vertex 1 is the second group of five, 1,0,0,1,0, so its position is (1, 0, 0). Vertex 2 ends
    // in 0,1, which is its texture coordinate.
    EXPECT_EQ(model->meshes[0].vertices[1].position, (engine::Vec3{1, 0, 0}));
    EXPECT_EQ(model->meshes[0].vertices[2].texCoord, (engine::Vec2{0, 1}));
    EXPECT_EQ(model->meshes[0].indices, (std::vector<std::uint16_t>{0, 1, 2}));
    ASSERT_EQ(model->animations.size(), 1u);
    EXPECT_FLOAT_EQ(model->animations[0].duration, 1.5f);
}

TEST(ModelReader, RefusesMalformedFilesWithAReason) {
    struct Case {
        std::string text;
        const char* reason;
    };
    // Three good vertices allow the indices 0 to 2, so a case built on them that is refused for
    // its indices fails on those alone: 3 is the first index past the end.
    const std::string vertices = R"("vertices": [0,0,0,0,0, 1,0,0,1,0, 0,1,0,0,1])";
    // The reason is a fragment of the message, so the wording around it may change. Order counts
    // where a text has two faults: the texture case also holds an empty mesh, yet the texture must
    // be reported.
    const Case cases[] = {
        {"", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"version": 1, "meshes": [)", "not a JSON object"},
        {R"({"meshes": []})", "unknown version"},
        {R"({"version": 2, "meshes": []})", "unknown version"},
        {R"({"version": 1})", "no \"meshes\""},
        {R"({"version": 1, "meshes": []})", "no \"meshes\""},
        {R"({"version": 1, "texture": 3, "meshes": [{}]})", "\"texture\" is a path"},
        {withMesh("7"), "a mesh is an object"},
        {withMesh(R"({"vertices": [0,0,0,0,0]})"), "a mesh is an object"},
        {withMesh(R"({"vertices": [0,0,0,0], "indices": [0,0,0]})"), "five (x, y, z, u, v)"},
        {withMesh(R"({"vertices": [0,0,"z",0,0], "indices": [0,0,0]})"), "five (x, y, z, u, v)"},
        {withMesh(R"({"vertices": [0,0,1e999,0,0], "indices": [0,0,0]})"), "not a JSON object"}, // out of range
        {withMesh(R"({"vertices": [], "indices": [0,0,0]})"), "1 to 65536 vertices"},
        {withMesh("{" + vertices + R"(, "indices": []})"), "three per triangle"},
        {withMesh("{" + vertices + R"(, "indices": [0,1]})"), "three per triangle"},
        {withMesh("{" + vertices + R"(, "indices": [0,1,3]})"), "names no vertex"},
        {withMesh("{" + vertices + R"(, "indices": [0,1,-1]})"), "names no vertex"},
        {withMesh("{" + vertices + R"(, "indices": [0,1,1.5]})"), "names no vertex"},
        {R"({"version": 1, "meshes": [{)" + vertices + R"(, "indices": [0,1,2]}], "animations": {}})",
         "\"animations\" is an array"},
        {R"({"version": 1, "meshes": [{)" + vertices + R"(, "indices": [0,1,2]}], "animations": [{"name": "a"}]})",
         "a \"duration\" above 0"},
        {R"({"version": 1, "meshes": [{)" + vertices +
             R"(, "indices": [0,1,2]}], "animations": [{"name": 4, "duration": 1}]})",
         "has a \"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(read(c.text, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ModelReader, RefusesMoreVerticesThanSixteenBitIndicesReach) {
    std::string numbers;
    // A 16-bit index reaches 0 to 65535, so 65536 vertices are the most a mesh can address, and
    // 65537 is the smallest count to refuse.
    for (int i = 0; i < 65537; ++i) {
        numbers += i == 0 ? "0,0,0,0,0" : ",0,0,0,0,0";
    }
    std::string error;
    // The indices 0,0,0 are in range and form a whole triangle, so only the vertex count can cause
    // the refusal.
    EXPECT_FALSE(read(withMesh(R"({"vertices": [)" + numbers + R"(], "indices": [0,0,0]})"), &error));
    EXPECT_NE(error.find("1 to 65536 vertices"), std::string::npos) << error;
}
