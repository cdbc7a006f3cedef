/*
 * Turns a pack description into files, rewriting only those whose stamp has changed. initWithFont
 * comes before generate, which reads the stamps and manifest of the last run, sends every output
 * through produce, and ends by removing outputs no longer described and writing both lists anew.
 * The first failure stays in _error, and from then on produce does nothing, so the loops need not
 * look at its result. Each output has a kind for the manifest, a stamp for its inputs and a maker
 * that runs only when the file must be written.
 */
#include "tools/assetgen/PackGenerator.h"

#include "tools/assetgen/LayoutWriter.h"
#include "tools/assetgen/ModelWriter.h"
#include "tools/assetgen/PackPaths.h"
#include "tools/assetgen/ParticleWriter.h"
#include "tools/assetgen/ShapesWriter.h"
#include "tools/assetgen/SkeletonWriter.h"
#include "tools/assetgen/ToneEncoder.h"

#include "engine/render/Image.h"
#include "engine/storage/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace assetgen {

namespace {

// Bump when the painter or the tone encoder draws differently, so that kept outputs are redrawn.
constexpr const char* kPictureVersion = "picture-1";
// Part of each sound's stamp, so a new value makes every sound count as changed.
constexpr const char* kSoundVersion = "sound-1";

// FNV-1a with 64 bits: the result is the same on every run and machine, which a stamp kept on disk
// needs. The multiplication is meant to wrap.
std::string stampOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    // 16 hex digits and the closing null; the zero padding keeps all stamps equally long and free
    // of blanks, so they read back as one word.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string readWhole(const std::string& fullPath, bool& ok) {
    std::ifstream in(fullPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // An empty file that opens still counts as read; ok turns false when the file cannot be
    // opened.
    ok = static_cast<bool>(in);
    return text.str();
}

} // namespace

PackGenerator::PackGenerator(std::string packDir) : _packDir(std::move(packDir)) {}

bool PackGenerator::initWithFont(const std::string& fontFile, std::string* error) {
    _fontFile = fontFile;
    return _painter.initWithFont(fontFile, error);
}

bool PackGenerator::generate(const PackSpec& pack, std::string* error) {
    _error.clear();
    if (!engine::FileUtils::getInstance()->createDirectory(_packDir)) {
        _error = "cannot create " + _packDir;
    }
    readStamps();
    for (const auto& image : pack.images) {
        // The empty suffix makes the picture itself; each variant follows under its own path,
        // "ui/ok.png" with "_down" giving "ui/ok_down.png".
        generateImage(image, "");
        for (const auto& suffix : image.variants) {
            generateImage(image, suffix);
        }
    }
    for (const auto& font : pack.fonts) {
        produce("font", font.path, stampOf(_fontFile), [&](const std::string& fullPath) {
            bool ok = false;
            std::string bytes = readWhole(_fontFile, ok);
            return ok && writeBytes(fullPath, {bytes.begin(), bytes.end()});
        });
    }
    for (const auto& sound : pack.sounds) {
        generateSound(sound);
    }
    for (const auto& layout : pack.layouts) {
        produceText("layout", layout.path, LayoutWriter::write(layout));
    }
    for (const auto& skeleton : pack.skeletons) {
        generateSkeleton(skeleton);
    }
    for (const auto& particle : pack.particles) {
        produceText("particle", particle.path, ParticleWriter::write(particle));
    }
    for (const auto& shapes : pack.shapes) {
        produceText("shapes", shapes.path, ShapesWriter::write(shapes));
    }
    for (const auto& model : pack.models) {
        produceText("model", model.path, ModelWriter::write(model));
    }
    // After a failure the old manifest and stamps stay as they were, and no earlier output is
    // removed on the strength of a partial run.
    if (_error.empty()) {
        writeBookkeeping();
    }
    if (!_error.empty() && error) {
        *error = _error;
    }
    return _error.empty();
}

bool PackGenerator::produce(const std::string& kind, const std::string& path, const std::string& stamp,
                            const Maker& make) {
    // This makes the first error final: later calls neither write anything nor replace the
    // message.
    if (!_error.empty()) {
        return false;
    }
    if (!PackPaths::isInsidePack(path)) {
        _error = "\"" + path + "\" is not a relative path inside the pack";
        return false;
    }
    // Two outputs with one path would overwrite each other and share a stamp, so the second is an
    // error even if its content is equal.
    if (_manifest.count(path)) {
        _error = path + " is produced twice";
        return false;
    }
    // The output is recorded before the choice to keep or write it, because a kept file must also
    // appear in the new manifest or it would be removed as stale.
    _manifest[path] = kind;
    _newStamps[path] = stamp;
    const std::string fullPath = _packDir + "/" + path;
    auto old = _oldStamps.find(path);
    // A matching stamp is not enough: a file deleted since the last run is made again.
    if (old != _oldStamps.end() && old->second == stamp && std::filesystem::is_regular_file(fullPath)) {
        ++_kept;
        return true;
    }
    // The folder has to exist before the maker opens its file. make is called here and not stored,
    // so makers may capture the caller's locals by reference.
    if (!engine::FileUtils::getInstance()->createDirectory(PackPaths::folderOf(fullPath)) || !make(fullPath)) {
        _error = "cannot write " + fullPath;
        return false;
    }
    ++_written;
    return true;
}

bool PackGenerator::produceText(const std::string& kind, const std::string& path, const std::string& text) {
    // The stamp is taken from the finished text, so any change in a description or a writer that
    // alters the text causes a rewrite.
    return produce(kind, path, stampOf(text), [&](const std::string& fullPath) {
        return engine::FileUtils::getInstance()->writeStringToFile(text, fullPath);
    });
}

bool PackGenerator::writeBytes(const std::string& fullPath, const std::vector<unsigned char>& bytes) {
    // Empty data is a failure, which also catches an encoder or a font file that yields nothing.
    return !bytes.empty() && engine::FileUtils::getInstance()->writeDataToFile(bytes, fullPath);
}

bool PackGenerator::writeImage(const std::string& fullPath, const ImagePainter::Canvas& canvas) {
    engine::Image image;
    return image.initWithRawData(canvas.rgba.data(), canvas.width, canvas.height, false) &&
           image.saveToFile(fullPath, false);
}

bool PackGenerator::generateImage(const ImageSpec& spec, const std::string& suffix) {
    const std::string path = PackPaths::withSuffix(spec.path, suffix);
    const std::string kind = manifestKind(spec.fill);
    // The stamp must hold everything the maker below uses; an input left out could change and the
    // old picture would be kept. The path belongs in it because label and colour come from it.
    const std::string stamp = stampOf(std::string(kPictureVersion) + "|" + kind + "|" + std::to_string(spec.border) +
                                      "|" + path + "|" + std::to_string(spec.width) + "x" +
                                      std::to_string(spec.height) + "|" + _fontFile);
    return produce(kind, path, stamp, [&](const std::string& fullPath) {
        auto canvas = ImagePainter::blank(spec.width, spec.height);
        // Variants keep the hue of the picture they belong to.
        auto colour = ImagePainter::colourForPath(spec.path);
        if (!suffix.empty()) {
            colour = ImagePainter::toneForSuffix(colour, suffix);
        }
        // A clear picture matches neither branch and is saved as the blank canvas.
        if (spec.fill == ImageSpec::Fill::Shape) {
            _painter.paintShape(canvas, 0, 0, spec.width, spec.height, colour, PackPaths::stem(path));
        } else if (spec.fill == ImageSpec::Fill::Frame) {
            _painter.paintFrame(canvas, spec.border, colour, PackPaths::stem(path));
        }
        return writeImage(fullPath, canvas);
    });
}

const char* PackGenerator::manifestKind(ImageSpec::Fill fill) {
    switch (fill) {
    case ImageSpec::Fill::Clear:
        return kClearImageKind;
    case ImageSpec::Fill::Frame:
        return kFrameImageKind;
    // Shape pictures, and any fill without a case of its own, end up here.
    default:
        return kImageKind;
    }
}

bool PackGenerator::generateSkeleton(const SkeletonSpec& skeleton) {
    auto files = SkeletonWriter::write(skeleton, _painter);
    produceText("skeleton", skeleton.path, files.jsonText);
    produceText("atlas", files.atlasPath, files.atlasText);
    // The page's stamp is built from the atlas text, not from its pixels. This last result speaks
    // for all three outputs, since an earlier failure makes produce return false.
    return produce(kImageKind, files.pagePath, stampOf(std::string(kPictureVersion) + files.atlasText + _fontFile),
                   [&](const std::string& fullPath) { return writeImage(fullPath, files.page); });
}

bool PackGenerator::generateSound(const SoundSpec& sound) {
    // Only a path ending in ".wav" gets WAV data; every other ending gets MP3, the same rule
    // PackChecker applies.
    const bool wav = PackPaths::replaceExtension(sound.path, ".wav") == sound.path;
    const std::string stamp =
        stampOf(std::string(kSoundVersion) + "|" + sound.path + "|" + std::to_string(sound.seconds));
    return produce("sound", sound.path, stamp, [&](const std::string& fullPath) {
        auto samples = ToneEncoder::tone(sound.path, sound.seconds);
        return writeBytes(fullPath, wav ? ToneEncoder::encodeWav(samples) : ToneEncoder::encodeMp3(samples));
    });
}

void PackGenerator::readStamps() {
    bool ok = false;
    // On a first run there is no file and the text is empty, so the loop runs no pass and
    // everything counts as new; ok is therefore not looked at.
    std::istringstream stamps(readWhole(_packDir + "/" + kStampsName, ok));
    std::string stamp, path;
    while (stamps >> stamp && std::getline(stamps >> std::ws, path)) {
        _oldStamps[path] = stamp;
    }
    std::istringstream manifest(readWhole(_packDir + "/" + kManifestName, ok));
    std::string kind;
    while (manifest >> kind && std::getline(manifest >> std::ws, path)) {
        _oldPaths.push_back(path);
    }
}

bool PackGenerator::writeBookkeeping() {
    for (const auto& path : _oldPaths) {
        // The old paths come from a file on disk, so they are tested again before anything is
        // deleted.
        if (!_manifest.count(path) && PackPaths::isInsidePack(path)) {
            std::error_code ignored;
            // With the error code a failed removal neither throws nor stops the run; the file just
            // stays.
            std::filesystem::remove(_packDir + "/" + path, ignored);
        }
    }
    std::string manifest, stamps;
    // The map is ordered by path, so both files come out the same however the description is
    // sorted.
    for (const auto& [path, kind] : _manifest) {
        manifest += kind + " " + path + "\n";
        stamps += _newStamps[path] + " " + path + "\n";
    }
    auto* files = engine::FileUtils::getInstance();
    if (!files->writeStringToFile(manifest, _packDir + "/" + kManifestName) ||
        !files->writeStringToFile(stamps, _packDir + "/" + kStampsName)) {
        _error = "cannot write the manifest into " + _packDir;
        return false;
    }
    return true;
}

} // namespace assetgen
