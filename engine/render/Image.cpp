/*
 * Turns PNG and JPEG bytes into RGBA pixels and back, using libpng's simplified API and libjpeg.
 * Loading runs from file bytes through detectFormat(), which looks at content and not at the name,
 * to one decoder, then optional premultiplying, and adopt() stores the result in one go. Saving
 * picks the encoder from the path's extension instead. The decoders check the declared size before
 * allocating pixels and fill local buffers, so a failed decode leaves the image untouched.
 * libjpeg's fatal errors come back by longjmp, which is why its calls sit in helpers of their own.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// jpeglib.h needs the size types declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace engine {

namespace {

std::atomic<bool> premultiplySwitch{true};

constexpr const char* kTag = "Image";

bool sizeAcceptable(long width, long height) {
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide;
}

// A file's picture is judged by its header alone: a few bytes can declare gigabytes of pixels.
bool fileSizeAcceptable(long width, long height) {
    // The side check comes first and keeps the product within 16384 x 16384 = 268435456, which
    // fits a 32-bit long. A 16384 x 1024 picture is exactly at the pixel limit; one row more is
    // refused.
    return sizeAcceptable(width, height) && width * height <= Image::kMaxFilePixels;
}

// False, instead of an exception, when the memory is not there.
bool allocate(std::vector<unsigned char>& pixels, std::size_t bytes) {
    try {
        pixels.assign(bytes, 0);
        return true;
    } catch (const std::bad_alloc&) {
        Log::debugf(kTag, "no memory for %zu bytes of pixels", bytes);
        return false;
    }
}

void premultiplyInPlace(std::vector<unsigned char>& pixels) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        unsigned int alpha = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            // Adding 127 rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100. Alpha 255 leaves the colour as it is and alpha 0 turns it to 0.
            pixels[i + c] = static_cast<unsigned char>((pixels[i + c] * alpha + 127) / 255);
        }
    }
}

bool decodePng(const unsigned char* data, std::size_t length, std::vector<unsigned char>& pixels, int& width,
               int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng requires the version to be set and its opaque pointer to be null before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length)) {
        Log::debugf(kTag, "PNG header unreadable: %s", image.message);
        return false;
    }
    if (!fileSizeAcceptable(image.width, image.height)) {
        Log::debugf(kTag, "PNG of %ux%u refused", image.width, image.height);
        png_image_free(&image);
        return false;
    }
    // Set between the two read calls: it makes libpng convert palette, grey or 16-bit input to
    // 8-bit RGBA, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    if (!allocate(pixels, PNG_IMAGE_SIZE(image))) {
        png_image_free(&image);
        return false;
    }
    // Row stride 0 means tightly packed rows, top row first. On success this call has released
    // libpng's state itself, so no png_image_free follows.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        Log::debugf(kTag, "PNG data damaged: %s", image.message);
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the decoder.
struct JpegError {
    // Must stay the first member: jpegErrorExit() casts the manager pointer libjpeg holds back to
    // the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // Lands in the setjmp of the decoder or encoder that owns this error; its frame must still be
    // live.
    std::longjmp(error->jump, 1);
}

// libjpeg only warns about corrupt data and goes on with made-up pixels: such a decode fails here.
// The two warnings about metadata leave the pixels sound; trace messages (level >= 0) are ignored.
void jpegEmitMessage(j_common_ptr info, int level) {
    int code = info->err->msg_code;
    if (level >= 0 || code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) {
        return;
    }
    jpegErrorExit(info);
}

// Kept free of objects with destructors between setjmp and longjmp. Writes RGB rows into rgb.
bool decodeJpegRgb(const unsigned char* data, std::size_t length, unsigned char** rgb, int* width, int* height,
                   char* message) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegEmitMessage;
    error.message[0] = '\0';
    *rgb = nullptr;
    // Gives 0 when set up and 1 when jpegErrorExit() jumps here. It stands before the first
    // libjpeg call that can fail. The pixel buffer is reached through the caller's pointer, so its
    // value survives the jump and can be freed, null or not.
    if (setjmp(error.jump)) {
        std::strcpy(message, error.message);
        jpeg_destroy_decompress(&info);
        std::free(*rgb);
        *rgb = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header() fills in a default output space, so this comes after it, and before
    // jpeg_start_decompress(), which fixes the conversion.
    info.out_color_space = JCS_RGB;
    if (!fileSizeAcceptable(info.image_width, info.image_height)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "JPEG of %ux%u refused", info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    *rgb = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    if (!*rgb) {
        std::snprintf(message, JMSG_LENGTH_MAX, "no memory for %ux%u pixels", info.output_width, info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = *rgb + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool decodeJpeg(const unsigned char* data, std::size_t length, std::vector<unsigned char>& pixels, int& width,
                int& height) {
    unsigned char* rgb = nullptr;
    char message[JMSG_LENGTH_MAX] = {};
    if (!decodeJpegRgb(data, length, &rgb, &width, &height, message)) {
        Log::debugf(kTag, "JPEG unreadable: %s", message);
        return false;
    }
    std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // This second buffer exists beside the RGB one until the copy is done, so a JPEG briefly needs
    // 7 bytes per pixel.
    if (!allocate(pixels, count * 4)) {
        std::free(rgb);
        return false;
    }
    // Pixel 2 is copied from RGB offset 6 to RGBA offset 8, and its alpha goes to byte 11.
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(&pixels[i * 4], rgb + i * 3, 3);
        pixels[i * 4 + 3] = 255;
    }
    std::free(rgb);
    return true;
}

bool encodePng(const Image& source, bool dropAlpha, std::vector<unsigned char>& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(source.getWidth());
    image.height = static_cast<png_uint_32>(source.getHeight());
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgb;
    const unsigned char* pixels = source.getData();
    if (dropAlpha) {
        std::size_t count = source.getDataLen() / 4;
        rgb.resize(count * 3);
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(&rgb[i * 3], pixels + i * 4, 3);
        }
        pixels = rgb.data();
        image.format = PNG_FORMAT_RGB;
    }
    png_alloc_size_t size = 0;
    // With no output memory this call only works out the encoded size; the second one writes into
    // a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) {
        return false;
    }
    out.resize(size);
    return png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr) != 0;
}

// Kept free of objects with destructors between setjmp and longjmp.
bool encodeJpegRows(const unsigned char* rgb, int width, int height, unsigned char** buffer, unsigned long* size) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    // jpeg_set_defaults() derives its settings from the input colour space, so that has to be set
    // first. Quality comes after, since the defaults would overwrite it.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool encodeJpeg(const Image& source, std::vector<unsigned char>& out) {
    std::size_t count = source.getDataLen() / 4;
    std::vector<unsigned char> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(&rgb[i * 3], source.getData() + i * 4, 3);
    }
    // Null tells jpeg_mem_dest() to allocate the output with malloc, so it is released with free()
    // and not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = encodeJpegRows(rgb.data(), source.getWidth(), source.getHeight(), &buffer, &size);
    if (ok) {
        out.assign(buffer, buffer + size);
    }
    std::free(buffer);
    return ok;
}

std::string lowercaseExtension(const std::string& path) {
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "shots.v2/photo" has no extension, while
    // "a/Photo.JPG" gives ".jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

Image::Image() = default;

Image* Image::create() {
    Image* image = new Image();
    image->autorelease();
    return image;
}

void Image::setPNGPremultipliedAlphaEnabled(bool enabled) { premultiplySwitch.store(enabled); }

bool Image::isPNGPremultipliedAlphaEnabled() { return premultiplySwitch.load(); }

bool Image::initWithImageFile(const std::string& path) {
    // Reads the switch once, so a change during the load has no effect on it.
    return initWithImageFile(path, isPNGPremultipliedAlphaEnabled());
}

bool Image::initWithImageFile(const std::string& path, bool premultiply) {
    std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        Log::debugf(kTag, "cannot read image file \"%s\"", path.c_str());
        return false;
    }
    if (!initWithImageData(data.data(), data.size(), premultiply)) {
        Log::debugf(kTag, "cannot decode image file \"%s\"", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length, bool premultiply) {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    // detectFormat() also answers UNKNOWN for null or too short data, so neither decoder sees a
    // null pointer.
    Format type = detectFormat(data, length);
    bool decoded = false;
    if (type == Format::PNG) {
        decoded = decodePng(data, length, pixels, width, height);
    } else if (type == Format::JPG) {
        decoded = decodeJpeg(data, length, pixels, width, height);
    } else {
        Log::debug(kTag, "image data is neither PNG nor JPEG");
    }
    if (!decoded) {
        return false;
    }
    if (premultiply && type == Format::PNG) { // JPEG is opaque: both orders are the same bytes
        premultiplyInPlace(pixels);
    }
    adopt(std::move(pixels), width, height, premultiply, type);
    return true;
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height, bool premultiplied) {
    if (!rgba || !sizeAcceptable(width, height)) {
        Log::debugf(kTag, "raw image of %dx%d refused", width, height);
        return false;
    }
    // The size check above bounds this to 16384 x 16384 x 4 bytes, 1 GiB. Only the side limit
    // applies here, not kMaxFilePixels. The flag describes the caller's bytes; nothing is
    // premultiplied.
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    adopt(std::vector<unsigned char>(rgba, rgba + bytes), width, height, premultiplied, Format::UNKNOWN);
    return true;
}

// Takes over the buffer and sets all fields together. Callers must pass width x height x 4 bytes,
// since getPixel() indexes by the sizes without looking at the buffer's length.
void Image::adopt(std::vector<unsigned char> pixels, int width, int height, bool premultiplied, Format type) {
    _data = std::move(pixels);
    _width = width;
    _height = height;
    _premultiplied = premultiplied;
    _fileType = type;
}

bool Image::saveToFile(const std::string& path, bool dropAlpha) const {
    if (_data.empty()) {
        Log::debugf(kTag, "nothing to save to \"%s\"", path.c_str());
        return false;
    }
    std::vector<unsigned char> encoded;
    bool ok = false;
    // Chosen before any encoding, so an unsupported extension costs nothing and touches no file.
    // The drop-alpha flag only reaches the PNG encoder.
    switch (formatForPath(path)) {
    case Format::PNG:
        ok = encodePng(*this, dropAlpha, encoded);
        break;
    case Format::JPG:
        ok = encodeJpeg(*this, encoded);
        break;
    case Format::UNKNOWN:
        Log::debugf(kTag, "cannot save \"%s\": the extension is not .png, .jpg or .jpeg", path.c_str());
        return false;
    }
    if (!ok || !FileUtils::getInstance()->writeDataToFile(encoded, path)) {
        Log::debugf(kTag, "cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    // An empty image has width 0, so every position is outside and the buffer is never indexed. In
    // a 10 pixel wide image (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color4B::TRANSPARENT_BLACK;
    }
    const unsigned char* p = &_data[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                                     static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Image::Format Image::detectFormat(const unsigned char* data, std::size_t length) {
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested before the bytes are read. Only the start is checked; damaged data
    // further on is left for the decoder to find.
    if (data && length >= 8 && std::memcmp(data, pngSignature, 8) == 0) {
        return Format::PNG;
    }
    if (data && length >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
        return Format::JPG;
    }
    return Format::UNKNOWN;
}

Image::Format Image::formatForPath(const std::string& path) {
    std::string extension = lowercaseExtension(path);
    if (extension == ".png") {
        return Format::PNG;
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        return Format::JPG;
    }
    return Format::UNKNOWN;
}

} // namespace engine
