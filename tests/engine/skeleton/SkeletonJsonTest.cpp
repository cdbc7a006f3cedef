/*
 * Checks that skeleton text turns into the right data, or into null with a reason. Well-formed
 * input comes from the shared fixture or skeletonText(), and the tests look at parsed values,
 * links by index and scaling. Broken input goes through the same reader, which has to return null,
 * fill the error text and log.
 */
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using namespace engine;

namespace {

TEST(SkeletonJson, ReadsEverySection) {
    RefPtr<SkeletonData> data = loadFixtureSkeleton();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getVersion(), "3.6.53");
    EXPECT_FLOAT_EQ(data->getWidth(), 40);
    ASSERT_EQ(data->getBones().size(), 3u);
    // Parents are stored as indexes into the bone list: the arm's is 1, the hip.
    EXPECT_EQ(data->getBones()[2].parent, 1);
    const SlotData* head = data->findSlot("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->blendMode, BlendMode::Additive);
    // The colour text ff000080 ends in hex 80, which is 128 of 255.
    EXPECT_NEAR(head->color.a, 128.0f / 255, 1e-6);
    EXPECT_EQ(head->attachmentName, "head");
    ASSERT_NE(data->getDefaultSkin(), nullptr);
    ASSERT_NE(data->findSkin("red"), nullptr);
    const EventData* step = data->findEvent("step");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->intValue, 1);
    EXPECT_EQ(step->stringValue, "default");
    ASSERT_NE(data->findAnimation("ease"), nullptr);
    // A duration is the time of the last key: 2 for ease, 1 for spin.
    EXPECT_FLOAT_EQ(data->findAnimation("ease")->getDuration(), 2);
    EXPECT_FLOAT_EQ(data->findAnimation("spin")->getDuration(), 1);
    EXPECT_EQ(data->findAnimation("nope"), nullptr);

    auto* cloth = dynamic_cast<MeshAttachment*>(data->getDefaultSkin()->getAttachment(3, "cloth"));
    ASSERT_NE(cloth, nullptr);
    // Six uv numbers against 19 vertex numbers mark the mesh as weighted; its three vertices still
    // come out as 6 world coordinates.
    EXPECT_TRUE(cloth->isWeighted());
    EXPECT_EQ(cloth->getWorldVerticesLength(), 6);
    auto* link = dynamic_cast<MeshAttachment*>(data->getDefaultSkin()->getAttachment(3, "clothLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getParentMesh(), cloth);
    // A linked mesh borrows the parent's triangles and follows deform keys made for it, but keeps
    // a region of its own.
    EXPECT_EQ(link->getTriangles(), cloth->getTriangles());
    EXPECT_EQ(link->getRegion().name, "body");
    EXPECT_TRUE(link->appliesDeform(cloth));
}

TEST(SkeletonJson, ChildrenListedBeforeParentsAreOrderedParentsFirst) {
    // The list runs from child to root. Sorting reverses it, so the indexes in parent and slot
    // links must be those that hold after the sort.
    std::string text = skeletonText(R"([{"name":"hand","parent":"arm","x":1},{"name":"arm","parent":"root","x":2},
                                        {"name":"root"}])",
                                    R"([{"name":"s","bone":"hand"}])");
    RefPtr<SkeletonData> data = SkeletonJson::readText(text, nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getBones()[0].name, "root");
    EXPECT_EQ(data->getBones()[1].name, "arm");
    EXPECT_EQ(data->getBones()[2].name, "hand");
    EXPECT_EQ(data->getBones()[2].parent, 1);
    EXPECT_EQ(data->findSlot("s")->bone, 2);
}

TEST(SkeletonJson, MalformedFilesGiveNullWithErrorAndLogLine) {
    RefPtr<Atlas> atlas = Atlas::createFromText(skeleton_fixtures::ATLAS, "", nullptr);
    // These two parts are valid, so that a case fails for the one thing it breaks. The atlas is
    // there for the same reason: a mesh case must get past its region lookup.
    const std::string root = R"([{"name":"root"}])";
    const std::string slot = R"([{"name":"s","bone":"root"}])";
    // The reason is a piece of the expected message. The range cases point past the end: three uv
    // pairs allow triangle indexes 0 to 2 and the text uses 3, and a single slot cannot move by 5
    // in the draw order.
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {"{\"bones\": [", "bad JSON"},
        {"[1, 2]", "not an object"},
        {skeletonText(root, R"([{"name":"s","bone":"ghost"}])"), "bone not found: ghost"},
        {skeletonText(R"([{"name":"a","parent":"b"},{"name":"b","parent":"a"}])"), "cycle"},
        {skeletonText(R"([{"name":"a","parent":"nobody"}])"), "parent not found"},
        {skeletonText(R"([{"name":"a"},{"name":"a"}])"), "named twice"},
        {skeletonText(root, R"([{"name":"s","bone":"root","blend":"darken"}])"), "blend"},
        {skeletonText(root, slot, R"({"default":{"s":{"x":{}}}})"), "region not found"},
        {skeletonText(root, slot, R"({"default":{"ghost":{"body":{}}}})"), "slot not found"},
        {skeletonText(root, slot, R"({"default":{"s":{"m":{"type":"mesh","path":"body","uvs":[0,0,1,0,1,1],
            "triangles":[0,1,3],"vertices":[0,0,1,0,1,1]}}}})"), "triangle index out of range"},
        {skeletonText(root, slot, R"({"default":{"s":{"m":{"type":"mesh","path":"body","uvs":[0,0,1,0],
            "triangles":[],"vertices":[1,7,0,0,1,1,0,0,0,1]}}}})"), "bone index out of range"},
        {skeletonText(root, slot, R"({"default":{"s":{"m":{"type":"linkedmesh","path":"body","parent":"x"}}}})"),
         "parent mesh not found"},
        {skeletonText(root, slot, "{}", R"({"a":{"events":[{"time":0,"name":"boom"}]}})"), "event not found"},
        {skeletonText(root, slot, "{}", R"({"a":{"bones":{"ghost":{"rotate":[]}}}})"), "bone not found"},
        {skeletonText(root, slot, "{}", R"({"a":{"drawOrder":[{"time":0,"offsets":[{"slot":"s","offset":5}]}]}})"),
         "out of range"},
        {skeletonText(root, slot, "{}", R"({"a":{"bones":{"root":{"rotate":[{"time":1},{"time":0}]}}}})"),
         "key times"},
        {skeletonText(root, slot, "{}", R"({"a":{"bones":{"root":{"rotate":[{"time":0,"curve":"wobbly"}]}}}})"),
         "curve"},
    };
    for (const Case& c : cases) {
        // A new capture for each case lets the test demand exactly one line per broken file, so a
        // failure must not be logged twice on its way out.
        CapturedLog log;
        std::string error;
        RefPtr<SkeletonData> data = SkeletonJson::readText(c.text, atlas, 1.0f, &error);
        EXPECT_FALSE(data) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "expected \"" << c.reason << "\" in: " << error;
        EXPECT_EQ(log.lines.size(), 1u) << c.text;
    }
}

TEST(SkeletonJson, MissingFileFailsWithItsName) {
    std::string error;
    CapturedLog log;
    EXPECT_FALSE(SkeletonJson::readFile("/nonexistent/hero.json", nullptr, 1.0f, &error));
    EXPECT_NE(error.find("/nonexistent/hero.json"), std::string::npos);
}

TEST(SkeletonJson, ScaleMultipliesLengths) {
    RefPtr<Atlas> atlas = Atlas::createFromText(skeleton_fixtures::ATLAS, "", nullptr);
    RefPtr<SkeletonData> data = SkeletonJson::readText(skeleton_fixtures::SKELETON, atlas, 0.5f);
    ASSERT_TRUE(data);
    // At scale 0.5 the hip's x goes from 10 to 5, and the region's width from 16 to 8.
    EXPECT_FLOAT_EQ(data->findBone("hip")->x, 5);
    auto* body = dynamic_cast<RegionAttachment*>(data->getDefaultSkin()->getAttachment(0, "body"));
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->getWidth(), 8);
}

} // namespace
