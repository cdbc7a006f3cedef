/*
 * Draws a node tree into an off-screen texture, keeps the result as the last screenshot and writes
 * it to files or the system album. The screenshot is either an image in s_lastImage, with its
 * texture cached under kScreenshotKey, or a file path in s_lastFile, with its texture cached under
 * that path; where both are set the image wins. A new capture replaces the old one only after it
 * has succeeded, so a failure leaves the previous screenshot usable. Image and texture pointers
 * handed out are borrowed from s_lastImage and the texture cache.
 */
#include "framework/platform/RKUtils.h"

#include "framework/platform/RKGraphics.h"

#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "framework/platform/RKLog.h"

#include <GLES2/gl2ext.h>

#include <filesystem>
#include <system_error>

using engine::Image;
using engine::Node;
using engine::RefPtr;
using engine::Texture2D;
using engine::TextureCache;
using engine::Vec2;

namespace {

constexpr const char* kScreenshotKey = "_K_RK_SC";

RefPtr<Image> s_lastImage;
std::string s_lastFile;

const char* extensionFor(bool jpg) {
    return jpg ? ".jpg" : ".png";
}

// An empty folder would turn into "/", the root, so both callers deal with that case first.
std::string withTrailingSlash(std::string folder) {
    if (!folder.ends_with('/')) {
        folder += '/';
    }
    return folder;
}

// What a capture changes on the node, put back once it has drawn.
struct NodePlacement {
    // Reads the node at construction, so it has to be built before the first change to the node.
    explicit NodePlacement(Node* node)
        : scaleX(node->getScaleX()), scaleY(node->getScaleY()), position(node->getPosition()),
          anchor(node->getAnchorPoint()) {}

    void restore(Node* node) const {
        node->setAnchorPoint(anchor);
        node->setPosition(position);
        node->setScaleX(scaleX);
        node->setScaleY(scaleY);
    }

    float scaleX;
    float scaleY;
    Vec2 position;
    Vec2 anchor;
};

// Draws the node (already placed at the texture's origin) into a fresh render texture and reads it back
// top row first; null when GL refuses the texture or the read.
RefPtr<Image> renderNode(Node* node, int width, int height, bool frameSize) {
    // The depth and stencil attachment gives nodes that test depth or clip by stencil a buffer to
    // work with inside the texture.
    RefPtr<engine::RenderTexture> texture = engine::RenderTexture::create(
        width, height, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    if (!texture) {
        return nullptr;
    }
    // Set only once the texture exists, so the early return above cannot leave the flag on. Nodes
    // can read these fields while they are being visited.
    RKUtils::s_isCaptureScreen = true;
    RKUtils::s_isCaptureScreenFrameSize = frameSize;
    RKUtils::s_isCaptureScreenOffset = node->getPosition();
    // The node's position is now the capture shift, so its negative cancels that shift: a node
    // moved to (-100, -50) gives an offset of (100, 50).
    engine::ParallaxNode::setVisitOffset(-node->getPosition());

    // Immediate: the pass runs inside end(), apart from anything the frame has queued so far.
    texture->setRenderQueueMode(false);
    // Clears to transparent black, so pixels that the node does not cover keep an alpha of 0.
    texture->beginWithClear(0, 0, 0, 0);
    node->visit();
    texture->end();
    RefPtr<Image> image = texture->newImage(true);

    // Reached whether or not the read gave an image, so the capture state does not leak into
    // normal drawing. The frame-size flag and the offset keep their last values.
    RKUtils::s_isCaptureScreen = false;
    engine::ParallaxNode::setVisitOffset(Vec2::ZERO);
    return image;
}

// The kept image stays as it is: unpremultiplying works on a copy.
bool writeImage(Image* kept, const std::string& path, bool dropAlpha, bool unpremultiply) {
    if (!unpremultiply) {
        return kept->saveToFile(path, dropAlpha);
    }
    RefPtr<Image> copy = Image::create();
    copy->initWithRawData(kept->getData(), kept->getWidth(), kept->getHeight(), kept->hasPremultipliedAlpha());
    RKGraphics::unblendAlpha(copy.get());
    return copy->saveToFile(path, dropAlpha);
}

} // namespace

bool RKUtils::s_isCaptureScreen = false;
bool RKUtils::s_isCaptureScreenFrameSize = false;
Vec2 RKUtils::s_isCaptureScreenOffset;

// These are references, not copies: code elsewhere sees each change to the kept screenshot but
// cannot reassign it through them.
const RefPtr<Image>& last_screenshot_image = s_lastImage;
const std::string& last_screenshot_fromfilename = s_lastFile;

Texture2D* RKUtils::captureScreen(Node* node, const engine::Rect& rect, bool frameSize) {
    engine::Director* director = engine::Director::getInstance();
    if (!node) {
        RKLog::line("captureScreen", "no node to capture");
        return nullptr;
    }
    // Only the width decides whether a rectangle was given; a width of 0 selects the whole visible
    // area, whatever the height.
    engine::Rect area = rect.size.width == 0 ? engine::Rect(director->getVisibleOrigin(), director->getVisibleSize())
                                             : rect;
    NodePlacement saved(node);
    engine::GLView* view = director->getOpenGLView();
    // Without a GL view there is no frame scale to apply, so the capture falls back to design
    // size.
    float sx = frameSize && view ? view->getScaleX() : 1.0f;
    float sy = frameSize && view ? view->getScaleY() : 1.0f;
    node->setScaleX(saved.scaleX * sx);
    node->setScaleY(saved.scaleY * sy);
    node->setAnchorPoint(Vec2::ZERO);
    // Moves the node so that the area's lower left corner lands on the texture's origin. For an
    // area at (100, 50) of 200 x 100 and a frame scale of 2, the node goes to (-200, -100) and the
    // texture is 400 x 200.
    node->setPosition(Vec2(-area.origin.x * sx, -area.origin.y * sy));

    // The casts cut off fractions, so an area less than one pixel wide or high becomes 0 and is
    // not drawn.
    int width = static_cast<int>(area.size.width * sx);
    int height = static_cast<int>(area.size.height * sy);
    RefPtr<Image> image;
    if (width > 0 && height > 0) {
        image = renderNode(node, width, height, frameSize);
    }
    // Comes before the check for failure, so the node gets its placement back on both paths.
    saved.restore(node);
    if (!image) {
        RKLog::line("captureScreen", "nothing captured (" + std::to_string(width) + " x " + std::to_string(height) +
                                 "); the last screenshot is kept");
        return nullptr;
    }
    // Every capture uses the same cache key, so the old texture has to leave the cache before the
    // new image is added. Assigning s_lastImage comes after, because the release resets it.
    releaseLastScreenShot();
    s_lastImage = image;
    return TextureCache::getInstance()->addImage(image.get(), kScreenshotKey);
}

Texture2D* RKUtils::captureScreen(Node* node, bool frameSize) {
    // The zero width of this rectangle is what selects the visible area.
    return captureScreen(node, engine::Rect::ZERO, frameSize);
}

Texture2D* RKUtils::captureScreenFromRender(engine::RenderTexture* renderTexture) {
    // A null render texture takes the same path as a failed read.
    RefPtr<Image> image = renderTexture ? renderTexture->newImage(true) : nullptr;
    if (!image) {
        RKLog::line("captureScreenFromRender", "no pixels to read; the last screenshot is kept");
        return nullptr;
    }
    releaseLastScreenShot();
    s_lastImage = image;
    return TextureCache::getInstance()->addImage(image.get(), kScreenshotKey);
}

Texture2D* RKUtils::captureScreenFromFile(const char* path) {
    std::string file = requiredText("captureScreenFromFile", path);
    std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(file);
    // The file is loaded before anything is released, so an unreadable path leaves the previous
    // screenshot in place.
    RefPtr<Texture2D> texture = fullPath.empty() ? nullptr : TextureCache::getInstance()->addImage(fullPath);
    if (!texture) {
        RKLog::line("captureScreenFromFile", "cannot read \"" + file + "\"; the last screenshot is kept");
        return nullptr;
    }
    // Without this, releaseLastScreenShot would remove from the cache the very texture that was
    // just looked up.
    if (s_lastFile == fullPath) {
        s_lastFile.clear(); // the same file again: its texture stays in the cache
    }
    releaseLastScreenShot();
    s_lastFile = fullPath;
    return texture.get();
}

Texture2D* RKUtils::getLastScreenShotTexture() {
    TextureCache* cache = TextureCache::getInstance();
    if (s_lastImage) {
        // A replaced image gets its texture on first use.
        Texture2D* texture = cache->getTextureForKey(kScreenshotKey);
        return texture ? texture : cache->addImage(s_lastImage.get(), kScreenshotKey);
    }
    // Asks the cache by path, which loads the file again if its texture has been evicted since.
    return s_lastFile.empty() ? nullptr : cache->addImage(s_lastFile);
}

// Null when the last screenshot came from a file, even though getLastScreenShotTexture can still
// return a texture.
Image* RKUtils::getLastScreenShotImage() {
    return s_lastImage.get();
}

// The old texture is removed so that getLastScreenShotTexture builds one from the new image.
// s_lastFile is left alone, so setting null falls back to a remembered file if there is one.
void RKUtils::setLastScreenShotImage(Image* image) {
    if (image == s_lastImage.get()) {
        return;
    }
    s_lastImage = image;
    TextureCache::getInstance()->removeTextureForKey(kScreenshotKey);
}

// Drops both forms and the cache's hold on their textures. A caller that wants to use such a
// texture beyond this point must hold its own reference.
void RKUtils::releaseLastScreenShot() {
    s_lastImage.reset();
    TextureCache* cache = TextureCache::getInstance();
    cache->removeTextureForKey(kScreenshotKey);
    if (!s_lastFile.empty()) {
        cache->removeTextureForKey(s_lastFile);
        s_lastFile.clear();
    }
}

// ---- screenshot files

bool RKUtils::saveLastScreenShot(const char* path, bool jpg, bool unpremultiply) {
    return saveLastScreenShotTo(requiredText("saveLastScreenShot", path), jpg, unpremultiply);
}

// The jpg flag also decides whether alpha is dropped. The unpremultiply flag affects only a kept
// image; a remembered file is written without regard to it.
bool RKUtils::saveLastScreenShotTo(const std::string& path, bool jpg, bool unpremultiply) {
    if (!s_lastImage && s_lastFile.empty()) {
        RKLog::line("saveLastScreenShot", "no screenshot to save");
        return false;
    }
    bool written = s_lastImage ? writeImage(s_lastImage.get(), path, jpg, unpremultiply)
                               : writeRememberedFile(path, jpg);
    if (!written) {
        RKLog::line("saveLastScreenShot", "could not write \"" + path + "\"");
    }
    return written;
}

bool RKUtils::writeRememberedFile(const std::string& path, bool jpg) {
    // Only a PNG saved as JPG is decoded and encoded again. In every other pairing the bytes are
    // copied unchanged under the new name.
    if (jpg && s_lastFile.ends_with(".png")) {
        RefPtr<Image> image = Image::create();
        // Straight colours as the file holds them: alpha is dropped, not multiplied in.
        return image->initWithImageFile(s_lastFile, false) && image->saveToFile(path, true);
    }
    std::error_code error;
    // Also false when the target does not exist yet, and the copy then goes ahead. The error_code
    // forms report failure through the return value instead of throwing.
    if (std::filesystem::equivalent(s_lastFile, path, error)) {
        return true; // already there: copying a file onto itself would empty it
    }
    return std::filesystem::copy_file(s_lastFile, path, std::filesystem::copy_options::overwrite_existing, error);
}

// The file name is fixed, so each save overwrites the previous one of the same type. Returns the
// path, or an empty string when nothing was written.
std::string RKUtils::saveLastScreenShot(bool jpg, bool unpremultiply) {
    std::string folder = getTemporaryFolderPath();
    if (folder.empty()) {
        folder = engine::FileUtils::getInstance()->getWritablePath();
    }
    std::string path = withTrailingSlash(folder) + "screenshot" + extensionFor(jpg);
    return saveLastScreenShotTo(path, jpg, unpremultiply) ? path : std::string();
}

void RKUtils::saveLastScreenShotToSystemAlbum(const char* name, bool jpg, bool unpremultiply) {
    std::string folder = callaction_retstr(5, name);
    if (folder.empty()) {
        RKLog::line("saveLastScreenShotToSystemAlbum", "no album folder; nothing saved");
        return;
    }
    std::string stem = withTrailingSlash(folder);
    if (name) {
        // Slashes are taken out so that the name cannot add folder levels: "a/b" becomes "ab".
        stem += replaceAll(name, "/", "");
    }
    stem += getSystemYMDHMS();
    std::string path = stem + extensionFor(jpg);
    // Two saves within one second get the same time: number the later ones.
    for (int n = 2; std::filesystem::exists(path); ++n) {
        // The first clash gets "_2", the next "_3", and so on until a free name is found.
        path = stem + "_" + std::to_string(n) + extensionFor(jpg);
    }
    // Java is given the path only after the file has been written.
    if (!saveLastScreenShotTo(path, jpg, unpremultiply)) {
        return;
    }
    callaction_void(17, path.c_str());
    callaction_void(34, "");
}

// Forgets the screenshot without touching the texture cache, unlike releaseLastScreenShot.
void RKUtils::resetCapture() {
    s_lastImage.reset();
    s_lastFile.clear();
    s_isCaptureScreen = false;
    s_isCaptureScreenFrameSize = false;
    s_isCaptureScreenOffset = Vec2::ZERO;
    engine::ParallaxNode::setVisitOffset(Vec2::ZERO);
}
