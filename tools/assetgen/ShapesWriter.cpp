/*
 * Turns body descriptions into a plist with PlistText. write() opens the "bodies" dict, keys each
 * body by its name and hands each fixture to fixture(), which fills in default material and
 * collision values; the metadata follows once the bodies are closed.
 */
#include "tools/assetgen/ShapesWriter.h"

#include "tools/assetgen/PlistText.h"
#include "tools/assetgen/WordParser.h"

#include <cstdio>

namespace assetgen {

namespace {

// %g keeps six significant digits and drops trailing zeros, so 0.5 and 1234.5678 give
// "{0.5,1234.57}".
std::string point(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "{%g,%g}", x, y);
    return text;
}

double number(const Options& options, const char* key, double fallback) {
    auto it = options.find(key);
    return it == options.end() ? fallback : WordParser::number(it->second).value_or(fallback);
}

void fixture(PlistText& plist, const FixtureSpec& spec) {
    plist.beginDict();
    // Filter values are parsed as doubles, and the cast cuts off any fraction: "2.9" is written as
    // 2.
    plist.integer("filter_categoryBits", static_cast<long>(number(spec.options, "category", 1)));
    plist.integer("filter_maskBits", static_cast<long>(number(spec.options, "mask", 65535)));
    plist.integer("filter_groupIndex", static_cast<long>(number(spec.options, "group", 0)));
    plist.real("friction", number(spec.options, "friction", 0.5));
    plist.real("density", number(spec.options, "density", 1));
    plist.real("restitution", number(spec.options, "restitution", 0.2));
    // Only the presence of the word counts, so "sensor=0" also makes a sensor.
    plist.boolean("isSensor", spec.options.count("sensor") != 0);
    // The key is left out unless the option is given; a bare "callback" word whose text is no
    // number writes 0.
    if (spec.options.count("callback")) {
        plist.integer("userdataCbValue", static_cast<long>(number(spec.options, "callback", 0)));
    }
    if (spec.circle) {
        plist.string("fixture_type", "CIRCLE");
        plist.beginDict("circle");
        plist.real("radius", spec.radius);
        plist.string("position", point(spec.cx, spec.cy));
        plist.endDict();
    } else {
        plist.string("fixture_type", "POLYGON");
        plist.beginArray("polygons");
        // The outer array is a list of polygons and the inner one a list of points. Each polygon
        // fixture writes exactly one polygon, with its points in the order of the description.
        plist.beginArray();
        for (const auto& [x, y] : spec.points) {
            plist.string("", point(x, y));
        }
        plist.endArray();
        plist.endArray();
    }
    plist.endDict();
}

} // namespace

std::string ShapesWriter::write(const ShapesSpec& shapes) {
    PlistText plist;
    plist.beginDict();
    plist.beginDict("bodies");
    for (const auto& body : shapes.bodies) {
        plist.beginDict(body.name);
        plist.string("anchorpoint", point(body.anchorX, body.anchorY));
        plist.beginArray("fixtures");
        for (const auto& spec : body.fixtures) {
            fixture(plist, spec);
        }
        plist.endArray();
        plist.endDict();
    }
    plist.endDict();
    plist.beginDict("metadata");
    plist.integer("format", 1);
    plist.real("ptm_ratio", shapes.ptmRatio);
    plist.endDict();
    plist.endDict();
    return plist.finish();
}

} // namespace assetgen
