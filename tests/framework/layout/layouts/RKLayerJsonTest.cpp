/*
 * Exercises the layout reader on small JSON texts and checks which reader class is chosen, which
 * named nodes end up in the layout's table and how that table answers lookups and edits. Most
 * tests wrap a list of node objects with rootWith, hand the text to load and query the layout that
 * comes back. The table lives beside the scene graph: an entry pairs a key with a node, entries
 * stand in reading order, and a lookup by key stops at the first match. Some edits touch the table
 * alone and others move nodes in the graph too, so the tests check both sides.
 */
#include "framework/layout/RKLayerJson.h"

#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "framework/layout/RKLayerJson1x.h"
#include "framework/layout/RKLayerJson2x.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "tests/framework/layout/layouts/LayoutFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using engine::Json;

namespace {

// The caller owns the parsed document, and items fetched from it are plain pointers into it, so it
// has to outlive them.
std::unique_ptr<Json> parse(const std::string& text) {
    return Json::parse(text.data(), text.size());
}

// Three sprites a, b, star; the middle one holds a second star.
const char* const kTable = R"(
    {"Name":"a","ctype":"SpriteObjectData"},
    {"Name":"star","ctype":"SpriteObjectData","Tag":1,"Children":[{"Name":"star","ctype":"SpriteObjectData","Tag":2}]},
    {"Name":"star","ctype":"SpriteObjectData","Tag":3},
    {"Name":"btn","ctype":"ButtonObjectData"},
    {"Name":"text","ctype":"TextObjectData"})";

// Adds nothing to LayoutFixture; the separate name groups these tests into their own suite.
class RKLayerJsonTest : public LayoutFixture {};

} // namespace

TEST_F(RKLayerJsonTest, FilesThatCannotBeReadGiveNoLayout) {
    EXPECT_EQ(RKLayerJson::create("missing.json"), nullptr);
    writeResource("empty.json", "");
    EXPECT_EQ(RKLayerJson::create("empty.json"), nullptr);
    writeResource("broken.json", R"({"Content":)");
    EXPECT_EQ(RKLayerJson::create("broken.json"), nullptr);
    // None of the three failures, a missing, an empty and a cut-off file, writes to the log; the
    // null result is the only signal.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(RKLayerJsonTest, TheRootChoosesTheReader) {
    // "widgetTree" makes a first-format file even when second-format members are there too.
    writeResource("old.json", R"({"widgetTree":{"classname":"Panel","options":{}},
        "Content":{"Content":{"ObjectData":{"ctype":"LayerObjectData"}}}})");
    // A dynamic_cast of null gives null, so this one check covers both that a layout was created
    // and that it has the first-format class.
    EXPECT_NE(dynamic_cast<RKLayerJson1x*>(RKLayerJson::create("old.json")), nullptr);
}

TEST_F(RKLayerJsonTest, SecondFormatFileBuildsItsReader) {
    writeLayout("game/json/screen.json", rootWith(R"({"Name":"a","ctype":"SpriteObjectData"})"));
    RKLayerJson* layout = RKLayerJson::create("game/json/screen.json");
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(dynamic_cast<RKLayerJson2x*>(layout), nullptr);
    EXPECT_EQ(dynamic_cast<RKLayerJson1x*>(layout), nullptr);
    EXPECT_EQ(layout->getJsonFileName(), "game/json/screen.json");
    // The layout takes its own name from the root object that rootWith writes around the child.
    EXPECT_EQ(layout->getName(), "root");
    // A file without "Content" -> "Content" is an empty layout.
    writeResource("bare.json", R"({"Name":"x"})");
    // A readable file of this kind still gives a layout, so a caller can't take a non-null result
    // as proof that there are nodes in it.
    RKLayerJson* bare = RKLayerJson::create("bare.json");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getChildrenCount(), 0u);
    EXPECT_EQ(bare->getSubNodeCount(), 0);
}

TEST_F(RKLayerJsonTest, JsonHelpers) {
    auto document = parse(R"({"widgetTree":1,"t":true,"f":false,"one":1,"text":"true","nil":null,"list":[10,20,30]})");
    ASSERT_TRUE(document);
    EXPECT_TRUE(RKLayerJson::isJson1x(document.get()));
    // The temporary document lives until the end of this statement, long enough for the call to
    // read it.
    EXPECT_FALSE(RKLayerJson::isJson1x(parse(R"({"widget":1})").get()));

    struct Case {
        const char* member;
        bool def;
        bool expected;
    };
    // The default counts only when the member is absent. A member that is present but not a
    // boolean reads as false: "one", "text" and "nil" give false although the default is true. "T"
    // finds the member "t" and gives true against a default of false, so member lookup ignores
    // case.
    for (const Case& c : {Case{"t", false, true}, Case{"f", true, false}, Case{"one", true, false},
                          Case{"text", true, false}, Case{"nil", true, false}, Case{"absent", true, true},
                          Case{"absent", false, false}, Case{"T", false, true}}) {
        EXPECT_EQ(RKLayerJson::Json_getBool(document.get(), c.member, c.def), c.expected) << c.member;
    }

    const Json* list = document->getItem("list");
    EXPECT_EQ(RKLayerJson::Json_getItemAt(list, 0)->valueInt(), 10);
    EXPECT_EQ(RKLayerJson::Json_getItemAt(list, 2)->valueInt(), 30);
    // A negative index is taken as 0, while an index past the end gives null, as 3 does for this
    // list of three.
    EXPECT_EQ(RKLayerJson::Json_getItemAt(list, -4)->valueInt(), 10);
    EXPECT_EQ(RKLayerJson::Json_getItemAt(list, 3), nullptr);
    // Objects can be indexed like arrays: member 0 is "widgetTree", so member 1 is "t".
    EXPECT_EQ(RKLayerJson::Json_getItemAt(document.get(), 1)->name(), "t");

    writeResource("data.json", R"([1])");
    // The text [1] is three bytes long, so the size shows that no terminator or padding is
    // counted.
    EXPECT_EQ(RKLayerJson::readJsonFileData("data.json").size(), 3u);
    EXPECT_TRUE(RKLayerJson::readJsonFileData("nothing.json").empty());
    EXPECT_NE(RKLayerJson::readJsonFromFile("data.json"), nullptr);
}

TEST_F(RKLayerJsonTest, TableKeepsReadingOrderAndFirstKeyWins) {
    RKLayerJson* layout = load(rootWith(kTable));
    ASSERT_NE(layout, nullptr);
    // Five objects stand at the top level, and the star nested in the first star makes the sixth
    // entry: nested nodes share one flat table with the others.
    ASSERT_EQ(layout->getSubNodeCount(), 6);
    const char* expected[] = {"a", "star", "star", "star", "btn", "text"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(layout->getSubKeyByIndex(i), expected[i]);
    }
    // A node comes before its descendants, an earlier sibling's subtree before a later sibling.
    EXPECT_EQ(layout->getSubNodeByIndex(1)->getTag(), 1);
    // The tags tell the three equal keys apart: 1 is the outer star, 2 its child and 3 the later
    // sibling.
    EXPECT_EQ(layout->getSubNodeByIndex(2)->getTag(), 2);
    EXPECT_EQ(layout->getSubNodeByIndex(3)->getTag(), 3);
    EXPECT_EQ(layout->getSubNode("star")->getTag(), 1);
    EXPECT_EQ(layout->getSubNodeIndexByKey("star"), 1);
    // Keys are compared whole and with case, unlike the member names of the JSON itself, so
    // neither "Star" nor "sta" matches "star".
    EXPECT_EQ(layout->getSubNodeIndexByKey("Star"), -1);
    EXPECT_EQ(layout->getSubNodeIndexByKey("sta"), -1);
    EXPECT_EQ(layout->getSubKeyByIndex(-1), nullptr);
    EXPECT_EQ(layout->getSubKeyByIndex(6), nullptr);
    EXPECT_EQ(layout->getSubNodeByIndex(6), nullptr);
    // The reverse lookup goes by the node's identity, so it works for the third star, which a
    // lookup by key can't reach.
    EXPECT_STREQ(layout->getSubKeyByNode(layout->getSubNodeByIndex(3)), "star");
    // The layout is not an entry of its own table, whether it is looked up by node or by its name
    // "root".
    EXPECT_EQ(layout->getSubKeyByNode(layout), nullptr);
    EXPECT_EQ(layout->getSubNode("root"), nullptr);
}

TEST_F(RKLayerJsonTest, TypedGettersTestTheClass) {
    RKLayerJson* layout = load(rootWith(kTable));
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(layout->getSubSprite("a"), nullptr);
    // A typed getter gives null both for a missing key and for a node of another class; the result
    // alone does not say which it was.
    EXPECT_EQ(layout->getSubButton("a"), nullptr);
    EXPECT_EQ(layout->getSubImageView("a"), nullptr);
    // A button is a sprite and an image view too.
    EXPECT_EQ(layout->getSubSprite("btn"), layout->getSubButton("btn"));
    EXPECT_NE(layout->getSubImageView("btn"), nullptr);
    EXPECT_NE(layout->getSubLabel("text"), nullptr);
    // The label is in the table but is no RKBase, which is also why setSubNodeOnClick gives null
    // for "text".
    EXPECT_EQ(layout->getSubBase("text"), nullptr);
    EXPECT_NE(layout->getSubBase("btn"), nullptr);
    EXPECT_EQ(layout->getSubLayer("a"), nullptr);
    EXPECT_EQ(layout->getSubSkeleton("btn"), nullptr);
    EXPECT_EQ(layout->getSubParticle("missing"), nullptr);
}

TEST_F(RKLayerJsonTest, TableEdits) {
    RKLayerJson* layout = load(rootWith(kTable));
    ASSERT_NE(layout, nullptr);
    // Both pointers are fetched before the edits, because after setSubNode the key "a" no longer
    // leads to the first node.
    engine::Node* first = layout->getSubNodeByIndex(0);
    engine::Node* button = layout->getSubNode("btn");

    // set: the key now finds the other node; the scene graph is untouched.
    const std::size_t children = layout->getChildrenCount();
    layout->setSubNode("a", button);
    EXPECT_EQ(layout->getSubNode("a"), button);
    EXPECT_EQ(first->getParent(), layout);
    EXPECT_EQ(layout->getChildrenCount(), children);
    // An unknown key is appended: indices 0 to 5 are taken, so "new" gets 6.
    layout->setSubNode("new", first);
    EXPECT_EQ(layout->getSubNodeIndexByKey("new"), 6);

    // add with an existing key: a second entry that lookups never reach.
    layout->addSubNode("btn", first);
    EXPECT_EQ(layout->getSubNode("btn"), button);
    EXPECT_EQ(layout->getSubNodeCount(), 8);

    // remove the first "star" of the three: the others move up, in their order.
    layout->removeSubNode("nothing", true);
    EXPECT_EQ(layout->getSubNodeCount(), 8);
    // The reference keeps the star alive after it leaves its parent, so its parent can still be
    // read. It also keeps the nested star alive, whose entry is checked below.
    engine::RefPtr<engine::Node> star(layout->getSubNode("star"));
    // Only the first match goes, taking the count from 8 to 7. The child with tag 2 leaves the
    // scene along with its parent, yet its own entry stays in the table and moves up to index 1.
    layout->removeSubNode("star", true);
    EXPECT_EQ(star->getParent(), nullptr);
    EXPECT_EQ(layout->getSubNodeCount(), 7);
    EXPECT_STREQ(layout->getSubKeyByIndex(0), "a");
    EXPECT_EQ(layout->getSubNodeByIndex(1)->getTag(), 2);
    EXPECT_EQ(layout->getSubNodeByIndex(2)->getTag(), 3);
    EXPECT_STREQ(layout->getSubKeyByIndex(3), "btn");
}

TEST_F(RKLayerJsonTest, DestroyedNodesAreNeverAnswered) {
    RKLayerJson* layout = load(rootWith(kTable));
    ASSERT_NE(layout, nullptr);
    // Draining the pool drops the references it holds. The layout needs this retain to survive
    // that, while its nodes are then held by their parents alone, so removing one from its parent
    // destroys it. The release at the end balances the retain.
    layout->retain();
    engine::AutoreleasePool::current().drain();
    // The first "star" dies with its child: the later "star" entry is not answered in its place.
    layout->getSubNodeByIndex(1)->removeFromParent();
    EXPECT_EQ(layout->getSubNode("star"), nullptr);
    EXPECT_EQ(layout->getSubNodeByIndex(2), nullptr);
    // The dead entry keeps its key and index. Indices of later entries therefore don't shift when
    // a node dies, but a found index does not promise a live node.
    EXPECT_EQ(layout->getSubNodeIndexByKey("star"), 1);
    EXPECT_EQ(layout->getSubNodeByIndex(3)->getTag(), 3);
    EXPECT_EQ(layout->getSubSprite("star"), nullptr);
    layout->release();
}

TEST_F(RKLayerJsonTest, ReplaceTakesThePlaceOfTheOldNode) {
    RKLayerJson* layout = load(rootWith(R"({"Name":"old","ctype":"SpriteObjectData","Tag":7,
        "Position":{"X":10,"Y":20},"Scale":{"ScaleX":2,"ScaleY":3},"RotationSkewX":30,"RotationSkewY":40,
        "Alpha":100,"CColor":{"R":10,"G":20,"B":30}},
        {"Name":"other","ctype":"SpriteObjectData"})"));
    ASSERT_NE(layout, nullptr);
    engine::Node* old = layout->getSubNode("old");
    const int oldZ = old->getLocalZOrder();

    RKSprite* kept = RKSprite::create();
    kept->setPosition(5, 5);
    // With false, the newcomer keeps its own position and scale, (5, 5) and 1, instead of the
    // file's (10, 20) and 3. Parent, z-order, tag and name are passed on either way.
    layout->replaceSubNode("old", kept, false);
    EXPECT_EQ(layout->getSubNode("old"), kept);
    EXPECT_EQ(kept->getParent(), layout);
    EXPECT_EQ(kept->getLocalZOrder(), oldZ);
    EXPECT_EQ(kept->getTag(), 7);
    EXPECT_EQ(kept->getName(), "old");
    EXPECT_EQ(kept->getPosition(), engine::Vec2(5, 5));
    EXPECT_FLOAT_EQ(kept->getScaleY(), 1);

    RKSprite* copied = RKSprite::create();
    // The values come from the node now under the key, which is kept at (5, 5), and not from the
    // file.
    layout->replaceSubNode("old", copied, true);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(copied->getPosition(), engine::Vec2(5, 5));
    EXPECT_EQ(copied->getTag(), 7);

    // Per axis: scale and rotation of a node that differs on X and Y.
    RKSprite* third = RKSprite::create();
    // The transform is set here by code on a fresh node, since "old" lost the file's scale and
    // rotation in the replacement without copying. X and Y differ so that a copy of one axis to
    // both would show.
    engine::Node* other = layout->getSubNode("other");
    other->setScale(2, 3);
    other->setRotationSkewX(30);
    other->setRotationSkewY(40);
    other->setOpacity(100);
    other->setColor(engine::Color3B(10, 20, 30));
    layout->replaceSubNode("other", third, true);
    EXPECT_FLOAT_EQ(third->getScaleX(), 2);
    EXPECT_FLOAT_EQ(third->getScaleY(), 3);
    EXPECT_FLOAT_EQ(third->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(third->getRotationSkewY(), 40);
    EXPECT_EQ(third->getOpacity(), 100);
    EXPECT_EQ(third->getColor(), engine::Color3B(10, 20, 30));

    // Without a parent only the table changes.
    engine::RefPtr<engine::Node> detached(layout->getSubNode("other"));
    detached->removeFromParent();
    RKSprite* fourth = RKSprite::create();
    layout->replaceSubNode("other", fourth, true);
    EXPECT_EQ(layout->getSubNode("other"), fourth);
    EXPECT_EQ(fourth->getParent(), nullptr);
    // An unknown key changes nothing here, whereas setSubNode would append an entry for it.
    layout->replaceSubNode("missing", RKSprite::create(), true);
    EXPECT_EQ(layout->getSubNodeIndexByKey("missing"), -1);
}

TEST_F(RKLayerJsonTest, SetSubNodeOnClickInstallsTheClick) {
    RKLayerJson* layout = load(rootWith(kTable));
    ASSERT_NE(layout, nullptr);
    int clicks = 0;
    RKBase* base = layout->setSubNodeOnClick("btn", [&](engine::Node*, RKTouchEvent*) { ++clicks; }, 0, 0, false);
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->isClickAble());
    EXPECT_FALSE(base->isTouchSwallowsTouches());
    EXPECT_FALSE(base->getClickEffect());
    // The handler is called directly with null arguments, which is fine because the lambda uses
    // neither of them.
    base->getOnClick()(nullptr, nullptr);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(layout->setSubNodeOnClick("text", nullptr, -1, 0, true), nullptr);
    EXPECT_EQ(layout->setSubNodeOnClick("nothing", nullptr, -1, 0, true), nullptr);
}

TEST_F(RKLayerJsonTest, MemberNamesIgnoreCaseAndTheFirstWins) {
    RKLayerJson* layout = load(rootWith(R"({"NAME":"upper","name":"lower","CTYPE":"SpriteObjectData"})"));
    // "NAME" comes before "name" in the text, so the node's key is "upper".
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(layout->getSubSprite("upper"), nullptr);
    // Type names are compared exactly.
    RKLayerJson* other = load(rootWith(R"({"Name":"s","ctype":"spriteobjectdata"})"));
    ASSERT_NE(other, nullptr);
    // A type name that is not recognised gives no entry, but the layout itself is still created.
    EXPECT_EQ(other->getSubNodeCount(), 0);
}
