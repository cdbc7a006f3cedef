#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// Everything the descriptions ask for, after the reader has filled in what can be derived.

using Options = std::map<std::string, std::string>; // key=value words; a bare word maps to ""

struct ImageSpec {
    // What is painted: the labelled rounded shape, nothing at all (every pixel fully transparent), or a
    // hollow frame whose middle is transparent.
    enum class Fill { Shape, Clear, Frame };

    std::string path;
    int width = 0;
    int height = 0;
    Fill fill = Fill::Shape;
    int border = 0; // frames: the width of the painted band, in pixels
    bool stated = false; // named by an image statement, not only derived from a node or a particle
    // Suffixes inserted before the extension ("_selected", "_1", ...), each written as its own file.
    std::vector<std::string> variants;
    std::string source; // file:line of the first mention, for error messages
};

struct SoundSpec {
    std::string path;
    double seconds = 0;
};

struct FontSpec {
    std::string path;
};

struct ParticleSpec {
    std::string path;
    std::string texture; // pack path of the texture image, beside the plist
    Options settings;
};

struct FrameSpec {
    int index = 0;
    std::string value;
    int easing = 0; // tween type
    bool hasEasing = false;
};

struct TrackSpec {
    std::string property;
    std::vector<FrameSpec> frames;
};

struct NodeSpec {
    std::string kind;
    std::string name;
    double x = 0, y = 0;
    bool hasSize = false;
    double width = 0, height = 0;
    Options options;
    std::vector<TrackSpec> tracks;
    std::vector<NodeSpec> children;
    int actionTag = 0; // derived: unique and non-zero for animated nodes
    std::string source;
};

struct RangeSpec {
    std::string name;
    int start = 0;
    int end = 0;
};

struct LayoutSpec {
    std::string path;
    int duration = 0; // frames; 0: no timeline
    double speed = 1;
    std::vector<RangeSpec> ranges;
    NodeSpec root;
};

struct BoneSpec {
    std::string name;
    std::string parent;
    double x = 0, y = 0, rotation = 0;
};

struct SlotSpec {
    std::string name;
    std::string bone;
    std::string attachment; // region or box name
    bool boundingBox = false;
    bool visible = true; // shows its attachment in the setup pose
    double x = 0, y = 0;
    int width = 0, height = 0;
};

struct SkinSpec {
    std::string name;
    std::vector<std::string> slots; // slots that get this skin's own picture
};

// An event a skeleton declares, with the values every key of it carries.
struct EventDataSpec {
    std::string name;
    int intValue = 0;
    double floatValue = 0;
    std::string stringValue;
};

struct SkeletonEventSpec {
    double time = 0;
    std::string name;
};

struct AnimationSpec {
    std::string name;
    double seconds = 0;
    std::string bone;
    double rotate = 0;
    bool moves = false;
    double fromX = 0, fromY = 0, toX = 0, toY = 0;
    std::vector<SkeletonEventSpec> events;
};

struct SkeletonSpec {
    std::string path; // the ".json"; the atlas and its page share the base name
    int width = 0, height = 0;
    std::vector<BoneSpec> bones; // "root" first
    std::vector<SlotSpec> slots;
    std::vector<SkinSpec> skins;
    std::vector<EventDataSpec> events;
    std::vector<AnimationSpec> animations;
};

struct FixtureSpec {
    bool circle = false;
    std::vector<std::pair<double, double>> points; // polygon, pixels
    double radius = 0, cx = 0, cy = 0;
    Options options;
};

struct BodySpec {
    std::string name;
    double anchorX = 0.5, anchorY = 0.5;
    std::vector<FixtureSpec> fixtures;
};

struct ShapesSpec {
    std::string path;
    double ptmRatio = 32;
    std::vector<BodySpec> bodies;
};

// A box-shaped mesh of a model: centre and size in model units.
struct ModelMeshSpec {
    std::string name;
    double x = 0, y = 0, z = 0;
    double width = 0, height = 0, depth = 0;
};

struct ModelAnimationSpec {
    std::string name;
    double seconds = 0;
};

struct ModelSpec {
    std::string path;
    std::string texture; // pack path of the texture image, beside the model
    std::vector<ModelMeshSpec> meshes;
    std::vector<ModelAnimationSpec> animations;
};

struct PackSpec {
    std::vector<ImageSpec> images;
    std::vector<SoundSpec> sounds;
    std::vector<FontSpec> fonts;
    std::vector<ParticleSpec> particles;
    std::vector<LayoutSpec> layouts;
    std::vector<SkeletonSpec> skeletons;
    std::vector<ShapesSpec> shapes;
    std::vector<ModelSpec> models;
};

} // namespace assetgen
