#pragma once

#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Image.h"
#include "tests/support/DirectorFixture.h"

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <vector>

namespace drawnodes_test {

using engine::Color4B;
using engine::Rect;

// A director with the real headless context (frame = design = 768 x 1363, so 1 unit = 1 pixel) and
// helpers to write pictures into the resource folder and read the drawn frame back.
class DrawFixture : public engine::test::DirectorFixture {
protected:
    // A PNG of the given size whose pixel (x, y from the top left) is picture(x, y).
    void writePng(const std::string& relativePath, int width, int height,
                  const std::function<Color4B(int, int)>& picture) const {
        std::vector<unsigned char> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Color4B c = picture(x, y);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        writeResource(relativePath, "");
        engine::Image* image = engine::Image::create();
        ASSERT_TRUE(image->initWithRawData(pixels.data(), width, height, false));
        ASSERT_TRUE(image->saveToFile((resourceDir() / relativePath).string(), false));
    }
    void writeSolidPng(const std::string& relativePath, int width, int height, Color4B color) const {
        writePng(relativePath, width, height, [color](int, int) { return color; });
    }

    // The drawn frame's pixel, x from the left, y from the bottom, in design units.
    static Color4B pixelAt(int x, int y) {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of the rectangle that are not black.
    static int litPixels(const Rect& area) {
        auto width = static_cast<int>(area.size.width), height = static_cast<int>(area.size.height);
        std::vector<unsigned char> data(static_cast<std::size_t>(width * height) * 4);
        glReadPixels(static_cast<int>(area.origin.x), static_cast<int>(area.origin.y), width, height, GL_RGBA,
                     GL_UNSIGNED_BYTE, data.data());
        int lit = 0;
        for (std::size_t i = 0; i < data.size(); i += 4) {
            lit += (data[i] | data[i + 1] | data[i + 2]) > 16 ? 1 : 0;
        }
        return lit;
    }
    // A plist of scalar entries (number text -> <real>, else <string>).
    void writePlist(const std::string& relativePath, const std::vector<std::pair<std::string, std::string>>& entries) const {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : entries) {
            bool number = !value.empty() && value.find_first_not_of("-0123456789.e") == std::string::npos;
            text += "<key>" + key + "</key>" + (number ? "<real>" + value + "</real>" : "<string>" + value + "</string>") + "\n";
        }
        writeResource(relativePath, text + "</dict>\n</plist>\n");
    }
};

inline const Color4B kRed{255, 0, 0, 255};
inline const Color4B kGreen{0, 255, 0, 255};
inline const Color4B kBlue{0, 0, 255, 255};
inline const Color4B kWhite{255, 255, 255, 255};

inline bool near(const Color4B& a, const Color4B& b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace drawnodes_test

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace engine
