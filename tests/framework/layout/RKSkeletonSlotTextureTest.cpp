#include "engine/core/WeakPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/RegionAttachment.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/layout/RKSlotTextureRegistry.h"
#include "tests/framework/layout/SkeletonNodeFixture.h"

using engine::Color4B;
using engine::RefPtr;
using engine::WeakPtr;

namespace {

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), GREY(128, 128, 128, 255);
const Color4B YELLOW(255, 255, 0, 255), CYAN(0, 255, 255, 255), MAGENTA(255, 0, 255, 255);

class SlotTextureTest : public SkeletonNodeFixture {
protected:
    void SetUp() override {
        SkeletonNodeFixture::SetUp();
        node = RKSkeletonAnimation::createWithFile("hero", 1.0f);
        ASSERT_TRUE(node);
    }
    void TearDown() override {
        node.reset();
        SkeletonNodeFixture::TearDown();
    }
    // A plain image file of one colour in the resource folder.
    void writeImage(const std::string& name, int width, int height, Color4B color) const {
        saveImage(name, *makeImage(width, height, [color](int, int) { return color; }));
    }
    engine::RefPtr<engine::Image> drawn() {
        node->update(0);
        return draw(node.get());
    }
    engine::Attachment* shown(const char* slot) { return node->findSlot(slot)->getAttachment(); }

    RefPtr<RKSkeletonAnimation> node;
};

TEST_F(SlotTextureTest, ASwappedImageTakesTheSetupGeometryAndTakingItOffEmptiesTheSlot) {
    writeImage("shirt.png", 4, 4, YELLOW);
    writeImage("coat.png", 2, 8, CYAN);
    node->setSlotTexture("body", "shirt.png", "RGBA8888", false);
    auto* first = dynamic_cast<engine::RegionAttachment*>(shown("body"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "rkattachment");
    WeakPtr<engine::RegionAttachment> firstWatch(first);
    RefPtr<engine::Image> image = drawn();
    EXPECT_EQ(pixel(*image, 20, 30), YELLOW);
    EXPECT_EQ(pixel(*image, 13, 37), YELLOW); // the whole 16 x 16 square of the body
    EXPECT_EQ(pixel(*image, 11, 30).a, 0);

    // Again: the first swap goes, the second image takes the same geometry (from the skin, not from it).
    node->setSlotTexture("body", "coat.png", "RGBA8888", false);
    auto* second = dynamic_cast<engine::RegionAttachment*>(shown("body"));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(firstWatch);
    EXPECT_FLOAT_EQ(second->getWidth(), 16.0f);
    EXPECT_FLOAT_EQ(second->getHeight(), 16.0f);
    image = drawn();
    EXPECT_EQ(pixel(*image, 13, 37), CYAN);
    EXPECT_EQ(pixel(*image, 27, 23), CYAN);

    // Taken off, the slot shows nothing; the skin's own picture is intact for the setup pose.
    WeakPtr<engine::RegionAttachment> secondWatch(second);
    node->clearSlotTexture("body");
    EXPECT_EQ(shown("body"), nullptr);
    EXPECT_FALSE(secondWatch);
    EXPECT_EQ(pixel(*drawn(), 20, 30).a, 0);
    node->setSlotsToSetupPose();
    EXPECT_EQ(pixel(*drawn(), 20, 30), RED);

    // A slot that shows its skeleton picture is emptied as well; unknown slots are ignored.
    node->clearSlotTexture("badge");
    node->clearSlotTexture("none");
    EXPECT_EQ(shown("badge"), nullptr);
}

TEST_F(SlotTextureTest, FlippedImagesShowUpsideDown) {
    saveImage("stripes.png", *makeImage(4, 4, [](int, int y) { return y < 2 ? RED : BLUE; }));
    node->setSlotTexture("body", "stripes.png", "RGBA8888", false);
    RefPtr<engine::Image> image = drawn();
    EXPECT_EQ(pixel(*image, 20, 36), RED);
    EXPECT_EQ(pixel(*image, 20, 24), BLUE);

    node->setSlotTexture("body", "stripes.png", "RGBA8888", true);
    auto* flipped = dynamic_cast<engine::RegionAttachment*>(shown("body"));
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(flipped->getRegion().originalHeight, -4);
    EXPECT_EQ(flipped->getRegion().offsetY, -4);
    EXPECT_EQ(flipped->getAtlas()->getPages().at(0).format, "RGBA8888");
    image = drawn();
    EXPECT_EQ(pixel(*image, 20, 36), BLUE);
    EXPECT_EQ(pixel(*image, 20, 24), RED);
}

TEST_F(SlotTextureTest, ATextureShownInASlotOutlivesTheCallersReference) {
    RefPtr<engine::Image> green = makeImage(2, 2, [](int, int) { return GREEN; });
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(green.get(), "green-key");
    node->setSlotTexture("body", texture, false);
    EXPECT_EQ(RKSlotTextureRegistry::_getSlotAttachmentTexture("_slotTextureKey_"), nullptr);
    engine::TextureCache::getInstance()->removeTexture(texture);
    EXPECT_EQ(pixel(*drawn(), 20, 30), GREEN);
}

TEST_F(SlotTextureTest, TheRegistryKeepsTheFirstTextureOfAName) {
    RefPtr<engine::Image> yellow = makeImage(2, 2, [](int, int) { return YELLOW; });
    RefPtr<engine::Image> cyan = makeImage(2, 2, [](int, int) { return CYAN; });
    engine::Texture2D* first = engine::TextureCache::getInstance()->addImage(yellow.get(), "first");
    engine::Texture2D* second = engine::TextureCache::getInstance()->addImage(cyan.get(), "second");
    RKSlotTextureRegistry::_addSlotAttachmentTexture("shirt", first);
    RKSlotTextureRegistry::_addSlotAttachmentTexture("shirt", second);
    EXPECT_EQ(RKSlotTextureRegistry::_getSlotAttachmentTexture("shirt").get(), first);
    node->setSlotTexture("body", "shirt", "RGBA8888", false);
    EXPECT_EQ(pixel(*drawn(), 20, 30), YELLOW);
    RKSlotTextureRegistry::_removeSlotAttachmentTexture("shirt");
    EXPECT_EQ(RKSlotTextureRegistry::_getSlotAttachmentTexture("shirt"), nullptr);
    RKSlotTextureRegistry::_addSlotAttachmentTexture("coat", second);
    RKSlotTextureRegistry::_clearSlotAttachmentTexture();
    EXPECT_EQ(RKSlotTextureRegistry::_getSlotAttachmentTexture("coat"), nullptr);
}

TEST_F(SlotTextureTest, RefusedSwapsLeaveTheSlotAsItWas) {
    writeImage("shirt.png", 4, 4, YELLOW);
    struct Case {
        const char* slot;
        const char* image;
    };
    const Case cases[] = {
        {"body", "missing.png"},   // no such image
        {"body", "shirt\n.png"},  // a line break would write lines of its own into the atlas text
        {"cloth", "shirt.png"},    // a mesh gives no geometry to take
        {"empty", "shirt.png"},    // nothing to take the geometry from
        {"none", "shirt.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        engine::Slot* slot = node->findSlot(c.slot);
        engine::Attachment* before = slot ? slot->getAttachment() : nullptr;
        node->setSlotTexture(c.slot, c.image, "RGBA8888", false);
        EXPECT_EQ(slot ? slot->getAttachment() : nullptr, before);
    }
    node->setSlotTexture("body", "shirt.png", "RGBA\n8888", false);
    EXPECT_EQ(pixel(*drawn(), 20, 30), RED);
}

TEST_F(SlotTextureTest, AFailureAfterTheTemplateWasTakenKeepsTheShownImageAlive) {
    // Without a setup attachment the slot's current picture is the template, a swapped one included.
    writeImage("shirt.png", 4, 4, YELLOW);
    writeImage("coat.png", 4, 4, CYAN);
    ASSERT_TRUE(node->setAttachment("empty", "spare"));
    node->setSlotTexture("empty", "shirt.png", "RGBA8888", false);
    node->setSlotTexture("empty", "coat.png", "RGBA8888", false);
    auto* coat = dynamic_cast<engine::RegionAttachment*>(shown("empty"));
    ASSERT_NE(coat, nullptr);
    EXPECT_FLOAT_EQ(coat->getWidth(), 8.0f);

    // Found in the registry under a name the atlas reads back trimmed: refused once everything was taken.
    RefPtr<engine::Image> green = makeImage(2, 2, [](int, int) { return GREEN; });
    RKSlotTextureRegistry::_addSlotAttachmentTexture(
        "padded ", engine::TextureCache::getInstance()->addImage(green.get(), "green-key"));
    node->setSlotTexture("empty", "padded ", "RGBA8888", false);
    EXPECT_TRUE(logContains("slot image atlas failed"));
    EXPECT_EQ(shown("empty"), coat);
    RefPtr<engine::Image> image = drawn();
    EXPECT_EQ(pixel(*image, 20, 30), CYAN); // the hip, over the body
    node->clearSlotTexture("empty");
    EXPECT_EQ(pixel(*drawn(), 20, 30), RED);
}

class PaintedPageTest : public SlotTextureTest {
protected:
    // The page texture drawn as a sprite filling 0..32: answers the page pixel (x, y), top row first.
    Color4B pagePixel(engine::Texture2D* page, int x, int y) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(page);
        sprite->setPosition(16, 16);
        return pixel(*draw(sprite), x, 31 - y);
    }
    engine::Texture2D* page() {
        auto* body = dynamic_cast<engine::RegionAttachment*>(shown("body"));
        return dynamic_cast<engine::Texture2D*>(body->getTexture());
    }
};

TEST_F(PaintedPageTest, PaintingAnAttachmentChangesItsPageForEveryNode) {
    RefPtr<RKSkeletonAnimation> other = RKSkeletonAnimation::createWithFile("hero", 1.0f);
    EXPECT_TRUE(node->setSlotAttachmentTexture("body", nullptr, makeImage(16, 16, [](int, int) { return CYAN; }).get()));
    other->update(0);
    EXPECT_EQ(pixel(*draw(other.get()), 20, 30), CYAN);

    // A smaller image covers its corner; the rest turns transparent, and nothing is read beyond it.
    EXPECT_TRUE(node->setSlotAttachmentTexture("body", "body", makeImage(4, 4, [](int, int) { return YELLOW; }).get()));
    EXPECT_EQ(pagePixel(page(), 1, 1), YELLOW);
    EXPECT_EQ(pagePixel(page(), 8, 8).a, 0);
    EXPECT_EQ(pagePixel(page(), 17, 1), GREEN);
    EXPECT_TRUE(node->setSlotAttachmentTexture("body", nullptr, static_cast<engine::Image*>(nullptr)));
    EXPECT_EQ(pagePixel(page(), 1, 1).a, 0);
}

TEST_F(PaintedPageTest, ATurnedRegionIsPaintedInItsPackedRectangle) {
    // The head picture is 16 x 8, packed turned at (16, 0) as 8 x 16: its left half lands on top.
    RefPtr<engine::Image> halves = makeImage(16, 8, [](int x, int) { return x < 8 ? MAGENTA : CYAN; });
    ASSERT_TRUE(node->setSlotAttachmentTexture("head", nullptr, halves.get()));
    EXPECT_EQ(pagePixel(page(), 18, 2), MAGENTA);
    EXPECT_EQ(pagePixel(page(), 18, 12), CYAN);
    EXPECT_EQ(pagePixel(page(), 28, 2), GREY);
    EXPECT_EQ(pagePixel(page(), 18, 20), BLUE);
}

TEST_F(PaintedPageTest, NothingToPaintAnswersFalse) {
    RefPtr<engine::Image> image = makeImage(8, 8, [](int, int) { return YELLOW; });
    EXPECT_FALSE(node->setSlotAttachmentTexture("none", nullptr, image.get()));
    EXPECT_FALSE(node->setSlotAttachmentTexture("empty", nullptr, image.get()));
    EXPECT_FALSE(node->setSlotAttachmentTexture("body", nullptr, std::string("missing.png")));
    // A named attachment of the slot wins over the one it shows; the mesh paints its region too.
    saveImage("patch.png", *image);
    EXPECT_TRUE(node->setSlotAttachmentTexture("empty", "spare", std::string("patch.png")));
    EXPECT_EQ(pagePixel(page(), 17, 17), YELLOW);
    EXPECT_TRUE(node->setSlotAttachmentTexture("cloth", nullptr, makeImage(8, 8, [](int, int) { return RED; }).get()));
    EXPECT_EQ(pagePixel(page(), 17, 17), RED);
}

} // namespace
