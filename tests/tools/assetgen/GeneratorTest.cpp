// The generator on small hand-written descriptions: what it refuses, what it writes for the engine's
// readers, what it keeps between runs, and what the pack check catches.

#include "tools/assetgen/DescriptionReader.h"
#include "tools/assetgen/PackChecker.h"
#include "tools/assetgen/PackGenerator.h"

#include "engine/3d/Mesh.h"
#include "engine/3d/ModelReader.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/json/Json.h"
#include "engine/nodes/ParticleConfig.h"
#include "engine/render/Image.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The generator is handed this font before it generates, and if initWithFont refuses it,
// generate() answers -1, so the Fixture tests need the font installed at this path.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The nesting is carried by the indentation, so keep the leading spaces when editing. Tests pin
// many of these values, and KeepsWhatDidNotChange finds two of the lines by their exact text.
// Pictures such as room.png, bg.png, star.png and paint.png have no image line of their own: they
// are named only by the nodes and the model that use them.
const char* const kFixture = R"(
image button/next.png 60x40 _selected
image game/a/none.png 8x8 clear
image game/a/frame.png 120x160 border=20 _selected
sound sound/tick.mp3 0.3
sound sound/snap.wav 0.5
particle particles/spark.plist duration=0.5 count=10
model game/a/toy.m3d texture=paint.png
  mesh body 0,0,0 100,100,100
  mesh lid 10,60,-5 60,20,40
  anim open 2
  anim shake 0.5
shapes game/world.plist ptm=32
  body duck anchor=0.5,0.2
    poly 0,0 64,0 64,32
    poly 0,0 32,32 0,32 friction=0.9
  body world
    circle 16 64,32 sensor
layout game/json/a.json 768x1363 duration=60 img=game/a/room.png
  range wave 10 40
  sprite bg 384,681.5 768x1363 img=game/a/bg.png
  button go 100,100 120x60 img=game/a/go.png pressed
  skeleton hero 300,300 json=game/a/hero.json anim=idle
  particle spark 10,10 plist=particles/spark.plist
  sprite photo 400,400 120x160 img=game/a/frame.png
  sprite star 200,200 50x50 img=game/a/star.png
    @Position 0=200,200 40=200,260
    @FrameEvent 40=starDone
skeleton game/a/hero.json 100x200
  bone body root 0,0
  slot body body 0,100 80x200
  box hit body 0,100 80x200
  event step int=-3 float=0.25 string="left foot"
  event plain
  anim idle 1.5 events=0.75:step,1.0:plain
)";

// Gives each test its own folder with desc for the descriptions and pack for the output. A test
// calls generate(), may change the descriptions or damage the pack, and then looks at the files
// directly, through the engine's readers or through checkProblems().
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests run in parallel processes out of
        // each other's folders.
        _root = fs::temp_directory_path() /
                ("assetgen_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run may have left a folder of the same name, and old outputs would upset the
        // written counts. Only desc is made here; pack is left to the generator.
        fs::remove_all(_root);
        fs::create_directories(_root / "desc");
        writeDescription(kFixture);
    }
    void TearDown() override {
        // What a test made autoreleased (a model's mesh): no director drains the pool here.
        engine::AutoreleasePool::current().drain();
        // FileUtils is one instance shared by the whole process, while each test has its own root,
        // so it is reset before the next test uses it.
        engine::FileUtils::getInstance()->reset();
        fs::remove_all(_root);
    }
    void writeDescription(const std::string& text) {
        // Opening the stream truncates the file, so the new text replaces the old description. The
        // temporary stream is closed at the end of the statement, before any generate() reads the
        // file.
        std::ofstream(_root / "desc" / "fixture.desc") << text;
    }
    std::string pack() const { return (_root / "pack").string(); }
    // Binary mode gives the bytes as written. A file that cannot be opened reads as an empty
    // string, not as an error, so a missing output shows up in the expectation that follows.
    std::string read(const std::string& path) const {
        std::ifstream in(_root / "pack" / path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Generates the fixture; answers the generator's written count, or -1 on failure.
    int generate(std::string* error = nullptr) {
        // Reader and generator are new on each call, so two calls in one test stand for two runs
        // of the tool over the same folders.
        assetgen::DescriptionReader reader;
        std::string message;
        // finish() runs only when the whole folder has been read, since it checks references that
        // may cross files. The message is from whichever of the two steps refused.
        if (!reader.readFolder((_root / "desc").string(), &message) || !reader.finish(&message)) {
            if (error) {
                *error = message;
            }
            return -1;
        }
        assetgen::PackGenerator generator(pack());
        if (!generator.initWithFont(kFont, &message) || !generator.generate(reader.pack(), &message)) {
            if (error) {
                *error = message;
            }
            return -1;
        }
        // Zero is a valid answer, meaning everything was up to date, which is why failure is -1
        // and tests of a first run ask for more than 0.
        return generator.writtenCount();
    }
    // Checks the pack as it is on disk at this moment with a new checker, so a test can damage
    // files between calls and get only the problems of the present state.
    std::vector<std::string> checkProblems() {
        assetgen::PackChecker checker(pack());
        checker.check();
        return checker.problems();
    }
    fs::path _root;
};

// Matches a part of a problem, so the tests pin the telling words and not the whole sentence. An
// empty list answers false.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& problem : problems) {
        if (problem.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(DescriptionReader, RefusesWhatItCannotWriteNamingTheLine) {
    struct Case {
        const char* text;
        const char* where; // expected start of the error
    };
    const Case cases[] = {
        {"image a.png 10x10\nsprite a 1,2\n", "t.desc:2"},
        {"layout a.json 10x10\n  blob b 1,1\n", "t.desc:2"},
        {"layout a.json 10x10 duration=5\n  @Position 0=1,1\n", "t.desc:2"},
        {"layout a.json 10x10\n  range r 0 5\n", "t.desc:1"},
        {"layout a.json 10x10\n  sprite s 1,1 4x4 img=s.png\n    @Position x=1,1\n", "t.desc:3"},
        {"skeleton s.json 10x10\n  slot a nobone 0,0 4x4\n", "t.desc:2"},
        {"skeleton s.json 10x10\n  event e\n  anim a 1 events=2:e\n", "t.desc:3"},
        {"skeleton s.json 10x10\n  anim a 1 events=0.5:undeclared\n", "t.desc:2"},
        {"shapes w.plist\n  poly 0,0 1,1 2,0\n", "t.desc:2"},
        {"shapes w.plist\n  body b\n  poly 0,0 1,1\n", "t.desc:3"},
        {"image a.png 10x10\n\timage b.png 4x4\n", "t.desc:2"},
        {"sound a.mp3 0\n", "t.desc:1"},
        {"image a.png 10x10 clear border=2\n", "t.desc:1"},
        {"image a.png 10x10 border=5\n", "t.desc:1"}, // no middle left
        {"image a.png 10x10 border=0\n", "t.desc:1"},
        {"image a.png 10x10 border=thin\n", "t.desc:1"},
        {"image a.png 10x10 hollow\n", "t.desc:1"},
        {"image a.png 10x10\nimage a.png 10x10 clear\n", "t.desc:2"},
        {"layout a.json 10x10 image=a.png\n", "t.desc:1"},
        {"layout a.json 10x10 img=\n", "t.desc:1"},
        {"skeleton s.json 10x10\n  event e int=1.5\n", "t.desc:2"},
        {"skeleton s.json 10x10\n  event e float=half\n", "t.desc:2"},
        {"skeleton s.json 10x10\n  event e text=a\n", "t.desc:2"},
        {"skeleton s.json 10x10\n  event e\n  event e string=again\n", "t.desc:3"},
        {"model m.m3d\n", "t.desc:1"},
        {"model m.m3d\n  mesh a 0,0 1,1,1\n", "t.desc:2"},
        {"model m.m3d\n  mesh a 0,0,0 1,0,1\n", "t.desc:2"},
        {"model m.m3d\n  mesh a 0,0,0 1,1,1\n  anim a 0\n", "t.desc:3"},
    };
    for (const auto& c : cases) {
        // A new reader for each case keeps the declarations of one text from counting as
        // duplicates or references in the next.
        assetgen::DescriptionReader reader;
        std::string error;
        EXPECT_FALSE(reader.readText(c.text, "t.desc", &error)) << c.text;
        // Searching backwards from position 0 can only match at the start, so 0 means the error
        // begins with the file and line, and anything else gives npos.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(DescriptionReader, RefusesContradictionsAcrossFiles) {
    // These texts are wrong only when lines are compared with each other, such as a 12x12 sprite
    // showing a 10x10 picture. The last one names the picture before the line that gives its size,
    // so the check must not depend on the order of declaration.
    const char* const cases[] = {
        "image a.png 10x10\nlayout l.json 10x10\n  sprite s 1,1 12x12 img=a.png\n",
        "layout l.json 10x10\n  skeleton k 1,1 json=nowhere.json\n",
        "layout l.json 10x10\n  particle p 1,1 plist=nowhere.plist\n",
        "layout l.json 10x10\n  button b 1,1\n",
        "sound a.mp3 1\nsound a.mp3 2\n",
        "particle p.plist\nparticle p.plist count=3\n",
        "shapes w.plist\n  body b\n    circle 4 0,0\nshapes w.plist\n  body c\n    circle 4 0,0\n",
        "layout l.json 10x10 img=bg.png\nimage bg.png 12x12\n", // the root picture is the root's size
    };
    for (const char* text : cases) {
        assetgen::DescriptionReader reader;
        std::string error;
        // Either step may refuse: a duplicate can be seen while reading, a missing target only at
        // the end. When readText fails, finish is skipped, so the error belongs to the step that
        // refused.
        EXPECT_FALSE(reader.readText(text, "t.desc", &error) && reader.finish(&error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(Fixture, WritesFilesTheEngineReadersAcceptAndTheCheckPasses) {
    std::string error;
    ASSERT_GT(generate(&error), 0) << error;
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(checkProblems().empty()) << checkProblems().front();

    std::string layout = read("game/json/a.json");
    auto document = engine::Json::parse(layout.data(), layout.size());
    ASSERT_TRUE(document);
    // The layout's data sits two Content objects deep; Animation, AnimationList and ObjectData are
    // all members of the inner one.
    const engine::Json* content = document->getItem("Content")->getItem("Content");
    EXPECT_EQ(content->getItem("Animation")->getInt("Duration", 0), 60);
    const engine::Json* range = content->getItem("AnimationList")->child();
    EXPECT_STREQ(range->getString("Name", ""), "wave");
    EXPECT_EQ(range->getInt("EndIndex", 0), 40);
    // The animated node's tag is unique, non-zero and carried by both of its tracks; the event keeps its name.
    const engine::Json* star = content->getItem("ObjectData")->getItem("Children")->child();
    while (star && std::string(star->getString("Name", "")) != "star") {
        star = star->next();
    }
    ASSERT_TRUE(star);
    // The default is 0, so a node without a tag fails the next expectation just as a zero tag
    // does.
    int tag = star->getInt("ActionTag", 0);
    EXPECT_NE(tag, 0);
    int tracks = 0;
    // Star is the only animated node in the fixture, with one @Position and one @FrameEvent line,
    // so there must be two tracks and both must carry its tag.
    for (const engine::Json* track = content->getItem("Animation")->getItem("Timelines")->child(); track;
         track = track->next(), ++tracks) {
        EXPECT_EQ(track->getInt("ActionTag", 0), tag);
        if (std::string(track->getString("Property", "")) == "FrameEvent") {
            EXPECT_STREQ(track->getItem("Frames")->child()->getString("Value", ""), "starDone");
        }
    }
    EXPECT_EQ(tracks, 2);
    // Searching with the quotes included matches the whole JSON string, so a longer path that
    // merely contains this one does not count.
    EXPECT_NE(layout.find("\"game/a/go_pressed.png\""), std::string::npos);
    EXPECT_TRUE(fs::exists(_root / "pack/game/a/go_pressed.png"));
    EXPECT_TRUE(fs::exists(_root / "pack/button/next_selected.png"));

    auto* files = engine::FileUtils::getInstance();
    // The second argument is the folder that the texture name is resolved against, which is why
    // textureFile is expected as a full path below.
    auto particle = engine::ParticleConfig::fromValueMap(files->getValueMapFromFile(pack() + "/particles/spark.plist"),
                                                          pack() + "/particles/");
    ASSERT_TRUE(particle);
    EXPECT_FLOAT_EQ(particle->duration, 0.5f);
    EXPECT_EQ(particle->maxParticles, 10);
    EXPECT_EQ(particle->textureFile, pack() + "/particles/spark.png");

    auto shapes = files->getValueMapFromFile(pack() + "/game/world.plist");
    EXPECT_DOUBLE_EQ(shapes["metadata"].asValueMap().at("ptm_ratio").asDouble(), 32.0);
    const auto& duck = shapes["bodies"].asValueMap().at("duck").asValueMap();
    EXPECT_EQ(duck.at("anchorpoint").asString(), "{0.5,0.2}");
    // Each poly or circle line of a body becomes one fixture, and duck has two poly lines.
    EXPECT_EQ(duck.at("fixtures").asValueVector().size(), 2u);
    const auto& world = shapes["bodies"].asValueMap().at("world").asValueMap();
    const auto& circle = world.at("fixtures").asValueVector().front().asValueMap();
    EXPECT_EQ(circle.at("fixture_type").asString(), "CIRCLE");
    EXPECT_TRUE(circle.at("isSensor").asBool());
    EXPECT_EQ(circle.at("circle").asValueMap().at("position").asString(), "{64,32}");
}

TEST_F(Fixture, ModelsReadBackWithTheirBoxesTextureAndAnimations) {
    ASSERT_GT(generate(), 0);
    std::optional<engine::ModelData> model = engine::ModelReader::readFile(pack() + "/game/a/toy.m3d");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->texture, "paint.png");
    EXPECT_TRUE(fs::exists(_root / "pack/game/a/paint.png"));
    ASSERT_EQ(model->meshes.size(), 2u);
    // The mesh comes autoreleased from create, so the RefPtr holds it for the test and TearDown
    // drains the pool afterwards.
    auto lid = engine::RefPtr<engine::Mesh>(engine::Mesh::create(model->meshes[1]));
    EXPECT_EQ(lid->getName(), "lid");
    // The description gives centre and size. For lid, 10,60,-5 with 60,20,40 gives a minimum of
    // 10-30, 60-10, -5-20 and a maximum of 10+30, 60+10, -5+20.
    EXPECT_EQ(lid->getAABB().getMin(), (engine::Vec3{-20, 50, -25}));
    EXPECT_EQ(lid->getAABB().getMax(), (engine::Vec3{40, 70, 15}));
    // A box has 6 faces of 2 triangles with 3 indices each, which makes 36.
    EXPECT_EQ(model->meshes[0].indices.size(), 36u);
    ASSERT_EQ(model->animations.size(), 2u);
    EXPECT_EQ(model->animations[1].name, "shake");
    EXPECT_FLOAT_EQ(model->animations[1].duration, 0.5f);
}

TEST_F(Fixture, ClearPicturesAndFramesReadBackWithTheirAlpha) {
    ASSERT_GT(generate(), 0);
    // Uses EXPECT and not ASSERT because a gtest ASSERT can only stand in a function that returns
    // void, and this one returns the image. The new Image already has its first reference, which
    // adopt takes over.
    auto decoded = [&](const std::string& path) {
        auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        EXPECT_TRUE(image->initWithImageFile(pack() + "/" + path, false)) << path;
        return image;
    };
    auto none = decoded("game/a/none.png");
    ASSERT_EQ(none->getWidth(), 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(none->getPixel(x, y).a, 0) << x << "," << y;
        }
    }
    // The band of 20 pixels is opaque, the middle fully transparent, in the picture and its variant;
    // the layout node that shows the frame takes it as stated.
    for (const char* path : {"game/a/frame.png", "game/a/frame_selected.png"}) {
        SCOPED_TRACE(path);
        auto frame = decoded(path);
        ASSERT_EQ(frame->getWidth(), 120);
        ASSERT_EQ(frame->getHeight(), 160);
        // One point on each side, then the innermost pixels of the band: with border=20 the band
        // covers 0 to 19, so 19 must still be opaque.
        for (auto [x, y] : {std::pair{60, 2}, {60, 157}, {2, 80}, {117, 80}, {19, 80}, {60, 19}}) {
            EXPECT_EQ(frame->getPixel(x, y).a, 255) << x << "," << y;
        }
        // The centre and the outermost pixels of the middle: it runs from 20 to 120-20-1 = 99
        // across and to 160-20-1 = 139 down.
        for (auto [x, y] : {std::pair{60, 80}, {20, 20}, {99, 139}, {20, 80}, {60, 139}}) {
            EXPECT_EQ(frame->getPixel(x, y).a, 0) << x << "," << y;
        }
    }
    // Both pictures have the same shape, so a pixel of the band is compared to show that the
    // _selected variant differs in colour.
    EXPECT_NE(decoded("game/a/frame.png")->getPixel(60, 2), decoded("game/a/frame_selected.png")->getPixel(60, 2));
}

TEST_F(Fixture, EventsCarryTheirIntFloatAndStringThroughTheRuntime) {
    ASSERT_GT(generate(), 0);
    std::string error;
    auto atlas = engine::Atlas::createFromFile(pack() + "/game/a/hero.atlas", nullptr,
                                               engine::Atlas::TextureLookup::FindOnly, &error);
    // Without an atlas the skeleton is not read, so error still holds the atlas's message when the
    // assertion prints it.
    auto data = atlas ? engine::SkeletonJson::readFile(pack() + "/game/a/hero.json", atlas, 1.0f, &error) : nullptr;
    ASSERT_TRUE(data) << error;
    engine::Skeleton skeleton(data);
    engine::AnimationState state(data);
    struct Heard {
        std::string name;
        int intValue;
        float floatValue;
        std::string stringValue;
    };
    std::vector<Heard> heard;
    // Set before the animation starts, and limited to Event because the listener is also called
    // for other types. It copies the values into heard, so nothing refers to the event after the
    // call.
    state.setListener([&](engine::TrackEntry&, engine::AnimationEventType type, const engine::SkeletonEvent* event,
                          int) {
        if (type == engine::AnimationEventType::Event) {
            heard.push_back({event->data->name, event->intValue, event->floatValue, event->stringValue});
        }
    });
    ASSERT_TRUE(state.setAnimation(0, "idle", false));
    // The time reaches 0.8 s, past step at 0.75 and short of plain at 1.0, so exactly one event is
    // due.
    state.update(0.8f, skeleton); // past the key at 0.75 s
    ASSERT_EQ(heard.size(), 1u);
    // The time is now 1.3 s, still inside the 1.5 s animation, and step must not be heard again.
    state.update(0.5f, skeleton); // past the key at 1 s
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].name, "step");
    EXPECT_EQ(heard[0].intValue, -3);
    EXPECT_FLOAT_EQ(heard[0].floatValue, 0.25f);
    EXPECT_EQ(heard[0].stringValue, "left foot");
    EXPECT_EQ(heard[1].name, "plain");
    // The description gives plain no values, so it arrives with zeros and an empty string, and
    // nothing left over from step.
    EXPECT_EQ(heard[1].intValue, 0);
    EXPECT_FLOAT_EQ(heard[1].floatValue, 0.0f);
    EXPECT_EQ(heard[1].stringValue, "");
}

TEST_F(Fixture, KeepsWhatDidNotChangeAndRemovesWhatIsNoLongerDescribed) {
    ASSERT_GT(generate(), 0);
    // A second run over unchanged descriptions must write nothing at all.
    EXPECT_EQ(generate(), 0);
    std::string changed = kFixture;
    // The count is the exact length of the text replaced, 18 here and 38 for the image line with
    // its newline. Changing these lines in the fixture means changing the counts too.
    changed.replace(changed.find("sound/tick.mp3 0.3"), 18, "sound/tick.mp3 0.4");
    changed.replace(changed.find("image button/next.png 60x40 _selected\n"), 38, "");
    writeDescription(changed);
    // Removing the image line takes away both next.png and its _selected variant, but removals are
    // not part of the written count.
    EXPECT_EQ(generate(), 1); // only the sound is made again
    EXPECT_FALSE(fs::exists(_root / "pack/button/next.png"));
    EXPECT_FALSE(fs::exists(_root / "pack/button/next_selected.png"));
    EXPECT_TRUE(checkProblems().empty());
    // A deleted output is made again even though its stamp is unchanged.
    fs::remove(_root / "pack/sound/snap.wav");
    EXPECT_EQ(generate(), 1);
}

TEST_F(Fixture, RefusesPathsThatLeaveThePack) {
    // Replaces the whole fixture. Seen from pack, the path would land in the test's root folder,
    // which is where the last expectation looks.
    writeDescription("image ../outside.png 8x8\n");
    std::string error;
    EXPECT_EQ(generate(&error), -1);
    EXPECT_NE(error.find("../outside.png"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(_root / "outside.png"));
}

TEST_F(Fixture, CheckNamesMissingFilesDamagedReadersAndSharedActionTags) {
    ASSERT_GT(generate(), 0);
    fs::remove(_root / "pack/game/a/star.png");
    fs::remove(_root / "pack/game/a/hero.png"); // the atlas page
    // Well-formed XML with an empty dictionary, so the complaint is about the missing particle
    // values and not about the syntax.
    std::ofstream(_root / "pack/particles/spark.plist") << "<plist><dict></dict></plist>";
    std::string layout = read("game/json/a.json");
    // The inner search finds the node bg and the outer one the first zero tag after it. Bg has no
    // tracks, so its tag is 0, and giving it 1001 makes it share the tag star was given. The
    // replaced text is 14 characters long.
    auto bg = layout.find("\"ActionTag\": 0", layout.find("\"Name\": \"bg\""));
    layout.replace(bg, 14, "\"ActionTag\": 1001");
    std::ofstream(_root / "pack/game/json/a.json") << layout;

    auto problems = checkProblems();
    EXPECT_TRUE(mentions(problems, "game/a/star.png"));
    EXPECT_TRUE(mentions(problems, "hero.png"));
    EXPECT_TRUE(mentions(problems, "particles/spark.plist: is not a particle description"));
    EXPECT_TRUE(mentions(problems, "action tag 1001 is carried by 2 nodes"));

    // Done last, after the other problems have been collected, because this check is about the
    // pack having no manifest at all.
    fs::remove(_root / "pack" / assetgen::PackGenerator::kManifestName);
    EXPECT_TRUE(mentions(checkProblems(), "no manifest"));
}

TEST_F(Fixture, CheckNamesVisibleClearPicturesFilledFramesSmallRootPicturesAndLostEventValues) {
    ASSERT_GT(generate(), 0);
    // Writes the one value into all four channels of every pixel, so 255 is opaque white and 1 is
    // nearly invisible. The lambda returns void, so a failed ASSERT inside leaves only the lambda
    // and the test goes on.
    auto overwrite = [&](const std::string& path, int width, int height, std::uint8_t alpha) {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), alpha);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), width, height, false));
        ASSERT_TRUE(image.saveToFile(pack() + "/" + path, false));
    };
    // Alpha 1 is the smallest value that is not fully transparent, so this pins the check at
    // exactly zero.
    overwrite("game/a/none.png", 8, 8, 1);
    overwrite("game/a/frame_selected.png", 120, 160, 255);
    // The root is 768 wide, so a picture 700 wide leaves part of it uncovered although the height
    // is right.
    overwrite("game/a/room.png", 700, 1363, 255);
    std::string skeleton = read("game/a/hero.json");
    // Turns the number into a string of the same digits: the file stays valid JSON, but the event
    // no longer has an integer.
    skeleton.replace(skeleton.find("\"int\": -3"), 9, "\"int\": \"-3\"");
    std::ofstream(_root / "pack/game/a/hero.json") << skeleton;

    auto problems = checkProblems();
    EXPECT_TRUE(mentions(problems, "game/a/none.png: a clear picture has a visible pixel")) << problems.front();
    EXPECT_TRUE(mentions(problems, "game/a/frame_selected.png: a frame is opaque along its edges"));
    // The untouched frame must not be named: damage to the variant is reported for the variant
    // alone.
    EXPECT_FALSE(mentions(problems, "game/a/frame.png"));
    EXPECT_TRUE(mentions(problems, "game/json/a.json: the root picture game/a/room.png does not cover the root"));
    EXPECT_TRUE(mentions(problems, "game/a/hero.json: event \"step\" does not carry"));
    EXPECT_FALSE(mentions(problems, "event \"plain\""));
}

} // namespace
