#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

// Paints the placeholder pictures: a flat rounded shape (or a hollow frame) in a colour taken from a hash
// of the picture's path, with a darker rim and the picture's name written across it, so a screenshot
// shows what is where.
class ImagePainter {
public:
    struct Canvas {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba; // straight alpha, top row first
    };
    struct Rgb {
        double r = 0, g = 0, b = 0; // 0..1
    };

    ImagePainter();
    ~ImagePainter();
    ImagePainter(const ImagePainter&) = delete;
    ImagePainter& operator=(const ImagePainter&) = delete;

    // False with *error when the font cannot be opened.
    bool initWithFont(const std::string& fontFile, std::string* error);

    static Rgb colourForPath(const std::string& path);
    // "_disabled" washes the colour out; "_1" (the dark map pictures) darkens it strongly; every other
    // suffix (pressed, selected, opened, ...) darkens it a little.
    static Rgb toneForSuffix(Rgb colour, const std::string& suffix);

    static Canvas blank(int width, int height);
    // The rounded shape filling the rectangle (x, y from the top left); labelled when a name is given and
    // fits at a readable size.
    void paintShape(Canvas& canvas, int x, int y, int width, int height, Rgb colour, const std::string& name) const;
    // A hollow frame over the whole canvas: a band of `border` pixels along its edges with slightly
    // rounded outer corners, the middle left fully transparent, the name written in the top band when it
    // fits. The border leaves a middle (2 * border below both sides).
    void paintFrame(Canvas& canvas, int border, Rgb colour, const std::string& name) const;

private:
    struct Corners {
        double radius = 0; // of the outer corners, pixels
        double rim = 0;    // width of the darker edge, pixels
    };
    static void fillRounded(Canvas& canvas, int x, int y, int width, int height, Corners corners, Rgb colour);
    // Black or white, whichever reads on the colour.
    static Rgb inkOn(Rgb colour);
    void writeText(Canvas& canvas, int x, int y, int width, int height, const std::string& text, Rgb ink) const;
    struct Face;
    std::unique_ptr<Face> _face;
};

} // namespace assetgen
