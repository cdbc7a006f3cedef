#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Size.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace engine {

class Image;

// A GL texture. Rows are stored as GL stores them: the first row of the data is at t = 0. Images are
// top row first, so a texture made from an image shows the image upright on a sprite; a texture drawn
// into by a render texture holds its bottom row first.
class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888, RGBA4444 };

    Texture2D();
    ~Texture2D() override;
    static Texture2D* createWithImage(Image* image); // autoreleased; null on failure

    bool initWithImage(Image* image);
    // Pixels of the format, width x height, first row at t = 0; null data allocates uninitialised
    // storage (render targets).
    bool initWithData(const void* data, PixelFormat format, int width, int height);

    // Replaces a rectangle of RGBA8888 pixels (offsets from the first row).
    bool updateWithData(const void* rgba, int offsetX, int offsetY, int width, int height);
    // Replaces every pixel with the image's bytes, in their order (an unflipped read-back goes back as
    // it came). A different size re-specifies the storage. Bumps the storage generation, so render
    // textures drawing into this texture re-attach to it.
    bool updateWithImage(Image* image);

    // Linear or nearest filtering; clamping at the edges.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAlias() const { return _antiAlias; }

    GLuint getName() const { return _name; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // In pixels: the engine draws 1 unit = 1 pixel.
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    PixelFormat getPixelFormat() const { return _format; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool premultiplied) { _premultiplied = premultiplied; }
    // Changes whenever the storage is replaced through updateWithImage.
    std::uint32_t getStorageGeneration() const { return _generation; }

private:
    bool upload(const void* data, PixelFormat format, int width, int height);
    void applyFilter();
    void releaseName();

    GLuint _name = 0;
    int _width = 0;
    int _height = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    bool _premultiplied = false;
    bool _antiAlias = true;
    std::uint32_t _generation = 0;
};

} // namespace engine
