/*
 * Drives the photo dialog of the dress-up scene with taps and checks the picture that comes out of
 * it. The camera button opens the dialog with a photo in its holder, a frame button lays a frame
 * over it or takes it off, and a send button renders both with the watermark. The tests compare
 * that rendering by pixels, count the calls to the Java side and read the saved file back. The
 * camera button has to be tapped before the dialog's own buttons.
 */
#include "game/dressup/PhotoDialog.h"
#include "tests/game/dressup/p008/P008Fixture.h"

#include "engine/render/Image.h"
#include "engine/storage/FileUtils.h"
#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKLayer.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/KVModalDialogEx.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Pixel = std::array<int, 4>;

// Four bytes per pixel, rows counted from the top: in an image 768 wide, x 2 in row 1 starts at
// byte (768 + 2) * 4 = 3080. Nothing is range-checked, so x and the row must lie inside the image.
Pixel pixelAt(const engine::Image* image, int x, int rowFromTop) {
    const unsigned char* data = image->getData() + (static_cast<size_t>(rowFromTop) * image->getWidth() + x) * 4;
    return {data[0], data[1], data[2], data[3]};
}

// Each channel, alpha included, may differ by up to 10: 200 and 210 are near, 200 and 211 are not.
bool near(const Pixel& a, const Pixel& b) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > 10) {
            return false;
        }
    }
    return true;
}

engine::RefPtr<engine::Image> imageOf(const std::string& file) {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    image->initWithImageFile(engine::FileUtils::getInstance()->fullPathForFilename(file), true);
    return image;
}

class P008PhotoTest : public P008Fixture {
protected:
    RKButton* cameraButton() const { return scene->getPopupMenu()->getButtonByTag(PBase::TAG_CUSTOM_CAMERA); }
    PhotoDialog* photo() const { return scene->getPhotoDialog(); }

    void takePhoto() {
        tapNode(cameraButton());
        advance(0.5);
    }

    // Counts by name, because the holder may have other children. Each comparison adds 0 or 1.
    int photosInHolder() const {
        int count = 0;
        for (engine::Node* child : photo()->getHolder()->getChildren()) {
            count += child->getName() == PhotoDialog::PHOTO_NAME;
        }
        return count;
    }

    // Renders the framed photo as the share button does, and answers it.
    engine::Image* framedPhoto() {
        // The picture is fetched one frame after the tap. Callers put it in a RefPtr of their own,
        // so that an earlier picture can still be read after the next is rendered.
        tapNode("share");
        step();
        return RKUtils::getLastScreenShotImage();
    }
};

TEST_F(P008PhotoTest, ThePhotoButtonOpensTheDialogWithAFreshPhotoAndTheControlsBack) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_NE(cameraButton(), nullptr);
    tapNode(cameraButton());
    EXPECT_TRUE(Common::sound.isPlaying("Common:camera"));
    EXPECT_TRUE(photo()->getDialog()->isShowing());
    EXPECT_TRUE(scene->getBar()->isVisible());
    EXPECT_TRUE(scene->getPanel()->isVisible());
    EXPECT_FALSE(cameraButton()->isEnabled());
    EXPECT_EQ(photosInHolder(), 1);
    EXPECT_FALSE(photo()->getFrame()->isVisible());
    EXPECT_EQ(photo()->getFrame()->getTag(), PhotoDialog::NO_FRAME);

    advance(0.5);
    // A frame is put on before closing so that the second opening has something to reset;
    // otherwise the last check would hold anyway.
    tapNode("p-frame_0");
    advance(0.3);
    tapNode("close");
    EXPECT_TRUE(Common::sound.isPlaying("Common:windowOut"));
    advance(0.5);
    EXPECT_FALSE(cameraButton()->isEnabled()) << "back 0.6 s after the closing";
    // 0.5 s and 0.2 s make 0.7 s since the closing, just past the 0.6 s at which the button comes
    // back.
    advance(0.2);
    EXPECT_TRUE(cameraButton()->isEnabled());

    takePhoto();
    EXPECT_EQ(photosInHolder(), 1) << "the second photo replaces the first";
    EXPECT_FALSE(photo()->getFrame()->isVisible());
}

TEST_F(P008PhotoTest, FrameButtonsLayTheirFrameOverThePhotoAndTheSameOneTakesItOff) {
    ASSERT_NE(enter(), nullptr);
    takePhoto();
    RKSprite* frame = photo()->getFrame();
    struct Press {
        const char* button;
        bool shown;
        int tag;
    };
    // Buttons count from 0 and frames from 1: p-frame_2 sets tag 3 and shows photoFrame003.png.
    // Its second press hides the frame and sets -1, after which p-frame_3 shows its own frame at
    // once.
    const Press presses[] = {
        {"p-frame_0", true, 1}, {"p-frame_2", true, 3}, {"p-frame_2", false, -1}, {"p-frame_3", true, 4}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.button);
        // Read anew for each press, so that a sparkle left from an earlier one is not counted.
        const size_t childrenBefore = scene->getChildrenCount();
        tapNode(press.button);
        EXPECT_TRUE(Common::sound.isPlaying("Common:button02"));
        EXPECT_EQ(frame->isVisible(), press.shown);
        EXPECT_EQ(frame->getTag(), press.tag);
        if (press.shown) {
            EXPECT_EQ(frame->getSpriteFileName(), PhotoDialog::frameFile(press.tag));
            EXPECT_TRUE(Common::sound.isPlaying("Common:bling2"));
            EXPECT_EQ(scene->getChildrenCount(), childrenBefore + 1) << "the sparkle";
        }
        advance(0.3);
    }
    EXPECT_EQ(PhotoDialog::frameFile(3), "game/P009/photo/photoFrame003.png");
}

TEST_F(P008PhotoTest, TheSentPictureIsThePhotoWithItsFrameAndTheWatermark) {
    ASSERT_NE(enter(), nullptr);
    takePhoto();
    const int width = photo()->getPhotoTexture()->getPixelsWide();
    const int height = photo()->getPhotoTexture()->getPixelsHigh();
    engine::RefPtr<engine::Image> plain(framedPhoto());
    ASSERT_NE(plain.get(), nullptr);
    ASSERT_EQ(plain->getWidth(), width);
    ASSERT_EQ(plain->getHeight(), height);

    const Pixel frameColour = pixelAt(imageOf(PhotoDialog::frameFile(2)).get(), 4, 512);
    const Pixel iconColour = pixelAt(imageOf("appIcon.png").get(), 30, 30);
    // The watermark: 120 design units wide, anchored at its lower right 40 in and 60 up.
    const float pixelsPerUnit = width / 768.0f;
    // The icon's left edge is 160 units from the right and its top 180 from the bottom. Going 30
    // units inwards leaves 130 and 150, so a photo 768 pixels wide is read at x 638, to match
    // pixel 30, 30 of the icon file.
    const int iconX = static_cast<int>(width - (40 + 120 - 30) * pixelsPerUnit);
    const int iconRow = static_cast<int>(height - (60 + 120 - 30) * pixelsPerUnit);
    EXPECT_TRUE(near(pixelAt(plain.get(), iconX, iconRow), iconColour));
    // The bare photo must not have the frame's colour at the border, or the check after p-frame_1
    // would prove nothing.
    EXPECT_FALSE(near(pixelAt(plain.get(), 2, height / 2), frameColour));

    tapNode("p-frame_1");
    engine::RefPtr<engine::Image> framed(framedPhoto());
    EXPECT_TRUE(near(pixelAt(framed.get(), 2, height / 2), frameColour)) << "the frame at the border";
    EXPECT_TRUE(near(pixelAt(framed.get(), width / 2, height / 2), pixelAt(plain.get(), width / 2, height / 2)))
        << "the photo inside";

    advance(0.5);
    tapNode("p-frame_1");
    engine::RefPtr<engine::Image> unframed(framedPhoto());
    EXPECT_TRUE(near(pixelAt(unframed.get(), 2, height / 2), pixelAt(plain.get(), 2, height / 2)))
        << "no frame after the same one twice";
}

TEST_F(P008PhotoTest, ShareMailAndAlbumSendTheFramedPictureThroughTheJavaSide) {
    ASSERT_NE(enter(), nullptr);
    takePhoto();
    tapNode("p-frame_0");
    // Drops the calls made while entering and taking the photo, so that each count of 1 belongs to
    // the three taps below.
    clearCalls();
    for (const char* button : {"share", "email", "photos"}) {
        tapNode(button);
        advance(0.2);
    }
    const std::string record = calls();
    EXPECT_EQ(countCalls("cpp_actionvoid(8, "), 1) << "shared: " << record;
    EXPECT_EQ(countCalls("cpp_actionvoid(2, "), 1) << "mailed: " << record;
    EXPECT_EQ(countCalls("cpp_action_retstring(5, "), 1) << "saved to the album: " << record;
    engine::RefPtr<engine::Image> sent = imageOf((dataDir() / "screenshot.jpg").string());
    EXPECT_EQ(sent->getWidth(), photo()->getPhotoTexture()->getPixelsWide());
    EXPECT_EQ(sent->getHeight(), photo()->getPhotoTexture()->getPixelsHigh());
}

TEST_F(P008PhotoTest, ADialogLayoutWithoutItsPartsLogsAndThePhotoStillOpens) {
    std::ifstream in(std::string(ASSET_PACK_DIR) + "/" + PhotoDialog::LAYOUT_FILE);
    std::stringstream text;
    text << in.rdbuf();
    std::string layout = text.str();
    // Inserting after the opening quote turns "share" into "goneshare": the JSON stays valid, but
    // a lookup by the old name fails. The quotes in the search keep "p-frame" from matching
    // "p-frame_0".
    for (const char* name : {"\"p-frame\"", "\"share\"", "\"Node_1\""}) {
        layout.replace(layout.find(name), std::string(name).size(), std::string(name).insert(1, "gone"));
    }
    // Has to be written before the scene is entered, so that the dialog is built from the changed
    // layout.
    writeResource(PhotoDialog::LAYOUT_FILE, layout);
    ASSERT_NE(enter(), nullptr);
    takePhoto();
    EXPECT_TRUE(photo()->getDialog()->isShowing());
    tapNode("p-frame_0");
    tapNode("email");
    tapNode("close");
    advance(1.0);
    EXPECT_TRUE(cameraButton()->isEnabled());
    int lines = 0;
    for (const std::string& line : logLines()) {
        lines += line.find("p009_photo.json") != std::string::npos;
    }
    // Three parts were renamed, so at least three lines name the layout; more are allowed.
    EXPECT_GE(lines, 3);
}

} // namespace
