#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Decoded pixels: RGBA8888, width x height x 4 bytes, top row first. PNG and JPEG in, PNG and JPEG
// out. Decoding is safe on worker threads (no GL, no shared state besides the premultiply switch).
class Image : public Ref {
public:
    enum class Format { UNKNOWN, PNG, JPG };

    // Images larger than this on either side are refused rather than allocated.
    static constexpr int kMaxSide = 16384;
    // Files declaring more pixels than this in all are refused from their header, before decoding.
    static constexpr long kMaxFilePixels = 4096L * 4096L;

    Image();
    static Image* create(); // autoreleased, empty

    // The "premultiply alpha while loading" switch (on by default). Loads read it when they are
    // requested and carry the choice with them; see TextureCache.
    static void setPNGPremultipliedAlphaEnabled(bool enabled);
    static bool isPNGPremultipliedAlphaEnabled();

    // Through the file utilities' roots; premultiplies by the switch.
    bool initWithImageFile(const std::string& path);
    bool initWithImageFile(const std::string& path, bool premultiply);
    // PNG or JPEG by content. Failure logs a line and leaves the image as it was; so do a picture
    // above kMaxFilePixels and JPEG data that libjpeg reports as corrupt.
    bool initWithImageData(const unsigned char* data, std::size_t length, bool premultiply);
    // Copies width x height RGBA8888 pixels, top row first.
    bool initWithRawData(const unsigned char* rgba, int width, int height, bool premultiplied);

    // PNG or JPEG by the extension (".png", ".jpg", ".jpeg", any case), written atomically. The drop-alpha
    // flag writes a PNG without its alpha channel; JPEG never has one.
    bool saveToFile(const std::string& path, bool dropAlpha = true) const;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    unsigned char* getData() { return _data.data(); }
    const unsigned char* getData() const { return _data.data(); }
    std::size_t getDataLen() const { return _data.size(); }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    Format getFileType() const { return _fileType; }
    // (0, 0) is the top-left pixel; outside the image: transparent black.
    Color4B getPixel(int x, int y) const;

    static Format detectFormat(const unsigned char* data, std::size_t length);
    static Format formatForPath(const std::string& path);

private:
    void adopt(std::vector<unsigned char> pixels, int width, int height, bool premultiplied, Format type);

    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    bool _premultiplied = false;
    Format _fileType = Format::UNKNOWN;
};

} // namespace engine
