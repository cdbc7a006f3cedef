/*
 * Checks how plist shape files become Box2D fixture definitions and how these are attached to
 * bodies. Helper functions assemble the XML text, load writes it as a resource and has the loader
 * read it, and the tests then inspect the stored definitions or add them to bodies in a real
 * b2World. The loader is a single shared object whose bodies and ratio stay from one file to the
 * next, so the test class resets it before and after each test. Files give lengths in pixels,
 * which are divided by the file's ptm_ratio to get metres.
 */
#include "framework/layout/PhysicsLoader.h"

#include "tests/support/DirectorFixture.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Small shape files written as plist text: a fixture is a dict body, a body a list of fixtures.
std::string points(const std::vector<std::string>& texts) {
    // Each entry is a point in the "{x,y}" text form. The numbers are passed as text so that tests
    // can also write values such as nan.
    std::string xml = "<array>";
    for (const std::string& text : texts) {
        xml += "<string>" + text + "</string>";
    }
    return xml + "</array>";
}

// The extra keys go into the same dict as the polygon list, so one set of material values applies
// to each polygon of the fixture.
std::string polygonFixture(const std::vector<std::vector<std::string>>& polygons, const std::string& extra = "") {
    std::string xml = "<dict><key>fixture_type</key><string>POLYGON</string><key>polygons</key><array>";
    for (const auto& polygon : polygons) {
        xml += points(polygon);
    }
    return xml + "</array>" + extra + "</dict>";
}

// Radius and position are in pixels, and extra lands beside the circle dict, not inside it.
std::string circleFixture(const std::string& radius, const std::string& position, const std::string& extra = "") {
    return "<dict><key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</key><real>" +
           radius + "</real><key>position</key><string>" + position + "</string></dict>" + extra + "</dict>";
}

// The numbers differ from zero, and the sensor flag from false, so a key that was not read would
// show up as a wrong value.
const std::string kMaterial = "<key>friction</key><real>0.4</real><key>density</key><real>2</real>"
                              "<key>restitution</key><real>0.3</real><key>isSensor</key><true/>"
                              "<key>filter_categoryBits</key><integer>2</integer>"
                              "<key>filter_maskBits</key><integer>65535</integer>"
                              "<key>filter_groupIndex</key><integer>-3</integer>";

// An empty anchor string is allowed, and several tests use one where the anchor doesn't matter.
std::string body(const std::string& name, const std::string& anchor, const std::vector<std::string>& fixtures) {
    std::string xml = "<key>" + name + "</key><dict><key>anchorpoint</key><string>" + anchor +
                      "</string><key>fixtures</key><array>";
    for (const std::string& fixture : fixtures) {
        xml += fixture;
    }
    return xml + "</array></dict>";
}

// The bodies come before the metadata, so in text order the shapes appear ahead of the ratio that
// scales them.
std::string shapeFile(const std::string& metadata, const std::vector<std::string>& bodies) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>bodies</key><dict>";
    for (const std::string& b : bodies) {
        xml += b;
    }
    return xml + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

// Takes text instead of a number so that a test can write "nan", "inf" or a value too large for a
// float.
std::string ratio(const std::string& value) {
    return "<key>format</key><integer>1</integer><key>ptm_ratio</key><real>" + value + "</real>";
}

// At a ratio of 32 the triangle is (0,0), (2,0), (2,1) in metres, and the square below has sides
// of 1 metre.
const std::vector<std::string> kTriangle{"{0,0}", "{64,0}", "{64,32}"};
const std::vector<std::string> kSquare{"{0,0}", "{32,0}", "{32,32}", "{0,32}"};

// Walks the linked list of definitions in order. Each polygon has a definition of its own, so the
// size counts shapes and not fixture dicts; an unknown name gives an empty list. The pointers
// belong to the loader and must not be used after a reset or after the body has been replaced.
std::vector<const PhysicsLoader::FixtureDef*> fixturesOf(const std::string& name) {
    std::vector<const PhysicsLoader::FixtureDef*> list;
    const PhysicsLoader::BodyDef* def = PhysicsLoader::getInstance()->getBodyDef(name);
    for (const PhysicsLoader::FixtureDef* f = def ? def->fixtures.get() : nullptr; f; f = f->next.get()) {
        list.push_back(f);
    }
    return list;
}

// Searches for the point instead of comparing by index, because Box2D builds a convex hull from
// the points and may store them in another order.
bool hasVertex(const b2PolygonShape& shape, float x, float y) {
    for (int i = 0; i < shape.m_count; ++i) {
        if (std::abs(shape.m_vertices[i].x - x) < 1e-5f && std::abs(shape.m_vertices[i].y - y) < 1e-5f) {
            return true;
        }
    }
    return false;
}

class PhysicsLoaderTest : public engine::test::DirectorFixture {
protected:
    // No graphics context is needed, as the tests only read files and step a physics world.
    PhysicsLoaderTest() { configure({.withGL = false}); }
    void SetUp() override {
        DirectorFixture::SetUp();
        // The base class sets up first, and TearDown runs the other way round, so the loader is
        // reset while the base environment is still there.
        loader()->reset();
    }
    void TearDown() override {
        loader()->reset();
        DirectorFixture::TearDown();
    }
    static PhysicsLoader* loader() { return PhysicsLoader::getInstance(); }

    // Tests that call this twice with the default path overwrite the first file, so the second
    // call makes the loader read the new text from the same name.
    bool load(const std::string& xml, const std::string& path = "shapes.plist") {
        writeResource(path, xml);
        return loader()->addShapesWithFile(path);
    }
};

TEST_F(PhysicsLoaderTest, ReadsPolygonsAndCirclesInMetresAndKeepsTheAnchorAsGiven) {
    const std::string toy = body("duck", "{0.5,0.2}",
                                 {polygonFixture({kTriangle, kSquare, {"{0,0}", "{64,32}", "{0,32}"}}, kMaterial),
                                  circleFixture("16", "{32,-64}", "<key>userdataCbValue</key><integer>7</integer>")});
    ASSERT_TRUE(load(shapeFile(ratio("32"), {toy})));

    EXPECT_FLOAT_EQ(loader()->getPtmRatio(), 32.0f);
    EXPECT_FLOAT_EQ(loader()->getAnchorPointForShape("duck").x, 0.5f);
    EXPECT_FLOAT_EQ(loader()->getAnchorPointForShape("duck").y, 0.2f);
    auto fixtures = fixturesOf("duck");
    // Three polygons of the first fixture dict and one circle of the second make four definitions,
    // in file order.
    ASSERT_EQ(fixtures.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const b2FixtureDef& def = fixtures[i]->fixture;
        ASSERT_EQ(def.shape->GetType(), b2Shape::e_polygon);
        EXPECT_FLOAT_EQ(def.friction, 0.4f);
        EXPECT_FLOAT_EQ(def.density, 2.0f);
        EXPECT_FLOAT_EQ(def.restitution, 0.3f);
        EXPECT_TRUE(def.isSensor);
        EXPECT_EQ(def.filter.categoryBits, 2);
        EXPECT_EQ(def.filter.maskBits, 0xFFFF);
        EXPECT_EQ(def.filter.groupIndex, -3);
        // Box2D's own user data stays zero; the file's callback value goes into callbackData,
        // which is 0 for the polygons because their dict has no such key.
        EXPECT_EQ(def.userData.pointer, 0u);
        EXPECT_EQ(fixtures[i]->callbackData, 0);
    }
    const auto& triangle = *static_cast<const b2PolygonShape*>(fixtures[0]->fixture.shape);
    EXPECT_EQ(triangle.m_count, 3);
    // The corner {64,32} divided by 32 is (2, 1).
    EXPECT_TRUE(hasVertex(triangle, 2, 1));
    EXPECT_EQ(static_cast<const b2PolygonShape*>(fixtures[1]->fixture.shape)->m_count, 4);

    const b2FixtureDef& circle = fixtures[3]->fixture;
    ASSERT_EQ(circle.shape->GetType(), b2Shape::e_circle);
    // 16 / 32 gives a radius of 0.5, and the position {32,-64} becomes (1, -2), its sign kept.
    EXPECT_FLOAT_EQ(circle.shape->m_radius, 0.5f);
    EXPECT_FLOAT_EQ(static_cast<const b2CircleShape*>(circle.shape)->m_p.x, 1.0f);
    EXPECT_FLOAT_EQ(static_cast<const b2CircleShape*>(circle.shape)->m_p.y, -2.0f);
    EXPECT_EQ(fixtures[3]->callbackData, 7);
    // Absent material keys read as zero.
    EXPECT_FLOAT_EQ(circle.density, 0.0f);
    EXPECT_FALSE(circle.isSensor);
}

TEST_F(PhysicsLoaderTest, TheFilterGivenToAddFixturesToBodyStaysForLaterBodies) {
    ASSERT_TRUE(load(shapeFile(ratio("32"), {body("duck", "", {polygonFixture({kTriangle, kSquare}, kMaterial)})})));
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* first = world.CreateBody(&def);
    b2Body* second = world.CreateBody(&def);

    // The filter given here overrides the one in the file, category 2 and group -3. Only the
    // filter is replaced: the fixtures remain sensors, as the file says.
    loader()->addFixturesToBody(first, "duck", 1, 0xFFFF, 0);
    // This call passes no filter, yet the second body gets 1, 0xFFFF and 0 as well: the values of
    // the previous call were kept for the shape. The order of the two calls matters for that
    // reason.
    loader()->addFixturesToBodyWithFilter(second, "duck");

    for (b2Body* b : {first, second}) {
        int count = 0;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext(), ++count) {
            EXPECT_EQ(f->GetFilterData().categoryBits, 1);
            EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
            EXPECT_EQ(f->GetFilterData().groupIndex, 0);
            EXPECT_TRUE(f->IsSensor());
        }
        EXPECT_EQ(count, 2);
    }
    // Unknown names and null bodies add nothing.
    b2Body* third = world.CreateBody(&def);
    loader()->addFixturesToBody(third, "swan", 1, 1, 0);
    loader()->addFixturesToBodyWithFilter(third, "swan");
    loader()->addFixturesToBody(nullptr, "duck", 1, 1, 0);
    EXPECT_EQ(third->GetFixtureList(), nullptr);
}

TEST_F(PhysicsLoaderTest, ReadingAgainReplacesBodiesOfTheSameName) {
    ASSERT_TRUE(load(shapeFile(ratio("32"), {body("duck", "{0.1,0.1}", {polygonFixture({kTriangle})}),
                                             body("tub", "", {polygonFixture({kSquare})})})));
    // Reading the same body again must replace its list; appending would give two definitions
    // instead of one.
    ASSERT_TRUE(load(shapeFile(ratio("32"), {body("duck", "{0.1,0.1}", {polygonFixture({kTriangle})})})));
    EXPECT_EQ(fixturesOf("duck").size(), 1u);

    ASSERT_TRUE(load(shapeFile(ratio("64"), {body("duck", "{0.7,0.3}", {polygonFixture({kTriangle, kSquare})})}),
                     "other.plist"));
    EXPECT_EQ(fixturesOf("duck").size(), 2u);
    EXPECT_FLOAT_EQ(loader()->getAnchorPointForShape("duck").x, 0.7f);
    // The loader holds one ratio, that of the last file it accepted, so code that converts between
    // pixels and metres should not mix files of different ratios.
    EXPECT_FLOAT_EQ(loader()->getPtmRatio(), 64.0f);
    EXPECT_EQ(fixturesOf("tub").size(), 1u) << "bodies of an earlier file stay";

    loader()->reset();
    EXPECT_EQ(loader()->getBodyDef("tub"), nullptr);
}

TEST_F(PhysicsLoaderTest, AFileWithoutAUsableRatioIsRefusedWhole) {
    // A good file with ratio 16 goes first, so the checks below can show that a refused file
    // leaves the earlier ratio and bodies as they were.
    ASSERT_TRUE(load(shapeFile(ratio("16"), {body("tub", "", {polygonFixture({kSquare})})})));
    const std::string duck = body("duck", "", {polygonFixture({kTriangle})});
    // In turn: no ratio, zero, negative, not a number, infinite, beyond the float range (which
    // ends near 3.4e38) and text that is no number. Dividing by any of these would give useless
    // coordinates or none.
    for (const std::string& metadata : {std::string(), ratio("0"), ratio("-32"), ratio("nan"), ratio("inf"), ratio("1e39"),
                                        std::string("<key>ptm_ratio</key><string>many</string>")}) {
        SCOPED_TRACE(metadata);
        EXPECT_FALSE(load(shapeFile(metadata, {duck})));
        EXPECT_EQ(loader()->getBodyDef("duck"), nullptr);
        EXPECT_FLOAT_EQ(loader()->getPtmRatio(), 16.0f);
    }
    EXPECT_TRUE(logContains("ptm_ratio"));

    EXPECT_FALSE(loader()->addShapesWithFile("missing.plist"));
    // The XML breaks off before its tags are closed, so it fails in parsing, before any ratio is
    // looked at.
    EXPECT_FALSE(load("<plist><dict><key>bodies</key>", "broken.plist"));
    EXPECT_EQ(fixturesOf("tub").size(), 1u);
}

TEST_F(PhysicsLoaderTest, ShapesBox2DCannotHoldAreSkippedAndTheRestKept) {
    // Box2D takes 3 to 8 vertices by default and merges points that lie very close together. In
    // the fourth polygon 0.01 pixels is about 0.0003 metres, well under that distance, so fewer
    // than three points would be left.
    const std::vector<std::vector<std::string>> polygons{
        {"{0,0}", "{32,0}"},                                                        // two points
        {"{0,0}", "{8,0}", "{16,4}", "{24,12}", "{24,24}", "{16,30}", "{8,30}", "{0,24}", "{-4,12}"}, // nine
        {"{0,0}", "{32,32}", "{64,64}"},                                            // on one line
        {"{0,0}", "{0.01,0}", "{0,0.01}"},                                          // welded into one point
        {"{0,0}", "{nan,0}", "{0,32}"},                                             // not a number
        kTriangle,
    };
    // A bad shape costs only itself: the load succeeds, and the last polygon and the circle of
    // radius 8 remain. The EDGE fixture is neither of the two known types and is passed over.
    ASSERT_TRUE(load(shapeFile(ratio("32"), {body("duck", "", {polygonFixture(polygons),
                                                               circleFixture("0", "{0,0}"),
                                                               circleFixture("-5", "{0,0}"),
                                                               circleFixture("8", "{0,0}"),
                                                               "<dict><key>fixture_type</key><string>EDGE</string>"
                                                               "</dict>"})})));
    auto fixtures = fixturesOf("duck");
    ASSERT_EQ(fixtures.size(), 2u);
    EXPECT_EQ(fixtures[0]->fixture.shape->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(fixtures[1]->fixture.shape->GetType(), b2Shape::e_circle);
    EXPECT_TRUE(logContains("polygon of 2 vertices skipped"));
    EXPECT_TRUE(logContains("polygon of 9 vertices skipped"));
    EXPECT_TRUE(logContains("degenerate polygon skipped"));
    EXPECT_TRUE(logContains("circle without a positive radius"));
}

TEST_F(PhysicsLoaderTest, PolygonsBox2DFindsDegenerateAndShapesFarOutAreSkipped) {
    // Nearly on one line: far from the origin the plain area sum is 0.001 m², Box2D's is 0.
    const std::vector<std::string> sliver{"{-32.2664909,-609.66925}", "{-28.5347099,-615.872375}",
                                          "{-35.8491211,-603.71405}"};
    // A well-formed triangle with sides of about one metre; it is its distance from the origin
    // that rules it out.
    const std::vector<std::string> farOut{"{100000,0}", "{100001,0}", "{100000,1}"};
    const std::string density = "<key>density</key><real>1</real>";
    // With a ratio of 1 the file's numbers are metres already. One circle lies far out and the
    // other is centred on the origin with a radius of 5000, so a circle's reach counts as well as
    // its centre.
    ASSERT_TRUE(load(shapeFile(ratio("1"), {body("toy", "", {polygonFixture({sliver, farOut, {"{0,0}", "{2,0}", "{2,1}"}},
                                                                            density),
                                                             circleFixture("1", "{0,5000}", density),
                                                             circleFixture("5000", "{0,0}", density)})})));
    EXPECT_EQ(fixturesOf("toy").size(), 1u);
    EXPECT_TRUE(logContains("degenerate polygon skipped"));
    EXPECT_TRUE(logContains("polygon beyond the world's bounds skipped"));
    EXPECT_TRUE(logContains("circle beyond the world's bounds skipped"));

    b2World world(b2Vec2(0, -10));
    b2BodyDef toyDef;
    toyDef.type = b2_dynamicBody;
    b2Body* toy = world.CreateBody(&toyDef);
    loader()->addFixturesToBodyWithFilter(toy, "toy");
    // Box2D derives inertia from density and area on a dynamic body, so a positive value shows
    // that the remaining triangle has a real area.
    EXPECT_GT(toy->GetInertia(), 0.0f);
}

TEST_F(PhysicsLoaderTest, AnUnknownShapeAnchorsAtTheCentre) {
    // The fallback is a usable point, so a caller can't tell it from a real centre anchor; the log
    // line is what reports the missing name.
    const engine::Vec2 anchor = loader()->getAnchorPointForShape("nothing");
    EXPECT_FLOAT_EQ(anchor.x, 0.5f);
    EXPECT_FLOAT_EQ(anchor.y, 0.5f);
    EXPECT_TRUE(logContains("no shape named nothing"));
}

TEST_F(PhysicsLoaderTest, ABodyBuiltFromTheFileRestsOnTheTub) {
    // A 640 x 32 pixel floor and a ball of radius 16 pixels dropped from 5 metres.
    const std::string tub = body("world", "", {polygonFixture({{"{-320,-32}", "{320,-32}", "{320,0}", "{-320,0}"}},
                                                              "<key>friction</key><real>0.5</real>")});
    // The density gives the ball mass, and zero restitution keeps it from bouncing, so it can
    // settle within the steps below.
    const std::string ball = body("ball", "{0.5,0.5}",
                                  {circleFixture("16", "{0,0}", "<key>density</key><real>1</real>"
                                                                "<key>restitution</key><real>0</real>")});
    ASSERT_TRUE(load(shapeFile(ratio("32"), {tub, ball})));

    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    // A default body definition is static, so the floor does not fall.
    b2Body* ground = world.CreateBody(&groundDef);
    loader()->addFixturesToBody(ground, "world", 1, 0xFFFF, 0);
    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    // The ball's underside starts at 4.5 metres, which takes about 0.95 seconds to fall at 10
    // m/s². The loop runs 300 steps of 1/60, or 5 seconds, leaving time to come to rest.
    ballDef.position.Set(0, 5);
    b2Body* toy = world.CreateBody(&ballDef);
    loader()->addFixturesToBody(toy, "ball", 1, 0xFFFF, 0);
    ASSERT_GT(toy->GetMass(), 0.0f);

    bool touched = false;
    for (int i = 0; i < 300; ++i) {
        world.Step(1.0f / 60.0f, 8, 10);
        // Box2D creates a contact as soon as the bounding boxes overlap, so IsTouching has to be
        // asked too. The flag keeps its value once set.
        for (b2ContactEdge* edge = toy->GetContactList(); edge; edge = edge->next) {
            touched = touched || edge->contact->IsTouching();
        }
    }
    EXPECT_TRUE(touched);
    // Resting on the floor's top (y 0) with its 0.5 m radius.
    EXPECT_NEAR(toy->GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(toy->GetLinearVelocity().y, 0.0f, 0.01f);

    // Inside a contact callback the world is stepping and refuses new fixtures: nothing is added.
    struct AddOnContact : b2ContactListener {
        b2Body* target = nullptr;
        // Runs inside Step for a touching contact, when the world is locked. Box2D does not allow
        // fixtures to be created then, so the loader has to notice the lock before it tries.
        void PreSolve(b2Contact*, const b2Manifold*) override {
            PhysicsLoader::getInstance()->addFixturesToBody(target, "ball", 1, 1, 0);
        }
    } listener;
    listener.target = toy;
    world.SetContactListener(&listener);
    // PreSolve is not called for sleeping bodies, so without this the callback would not run and
    // the check would prove nothing.
    toy->SetAwake(true); // asleep on the floor by now
    world.Step(1.0f / 60.0f, 8, 10);
    // The listener is a local object, and the world keeps only a pointer to it, so it is detached
    // before it goes out of scope.
    world.SetContactListener(nullptr);
    int fixtures = 0;
    for (b2Fixture* f = toy->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
    }
    // Only the circle added at the start is left, so the call made during the step added nothing.
    EXPECT_EQ(fixtures, 1);
    EXPECT_TRUE(logContains("the world is stepping"));
}

} // namespace
