#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/skeleton/PageTextureSource.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct AtlasPage {
    std::string name; // as the atlas names it
    std::string path; // folder joined to the name: the key under which its texture is looked up
    int width = 0;    // pixels; the texture's size once it has one
    int height = 0;
    std::string format;
    std::string filter;
    std::string repeat;
    RefPtr<Ref> texture;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0;          // top left corner on the page, pixels, y down
    int width = 0, height = 0; // unrotated size of the packed picture
    bool rotate = false;       // packed turned by 90 degrees clockwise
    int originalWidth = 0, originalHeight = 0; // size before whitespace was stripped (may be negative)
    int offsetX = 0, offsetY = 0;               // where the packed picture sits inside the original
    int index = -1;
    std::vector<int> splits;
    std::vector<int> pads;
    // Texture coordinates of the packed rectangle; v grows downwards like image rows.
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

// A text atlas: pages (image files) and named regions on them.
class Atlas : public Ref {
public:
    // Whether a page whose texture is not known yet may be loaded now (main thread only) or is left
    // without texture until resolveMissingTextures runs on the main thread.
    enum class TextureLookup { Load, FindOnly };

    // Reads the atlas file; page images are relative to the file's folder. Null, with *error set and
    // a log line, when the file is missing or malformed. A null source gives pages without textures.
    static RefPtr<Atlas> createFromFile(const std::string& path, PageTextureSource* textures,
                                        TextureLookup lookup = TextureLookup::Load, std::string* error = nullptr);
    // The same from text in memory; pages are relative to folder ("" for none).
    static RefPtr<Atlas> createFromText(const std::string& text, const std::string& folder,
                                        PageTextureSource* textures, TextureLookup lookup = TextureLookup::Load,
                                        std::string* error = nullptr);

    ~Atlas() override;

    const std::vector<AtlasPage>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }
    // The first region of that name, or null.
    const AtlasRegion* findRegion(const std::string& name) const;
    const AtlasPage& getPage(const AtlasRegion& region) const { return _pages[static_cast<std::size_t>(region.page)]; }

    bool hasMissingTextures() const;
    // Main thread: loads the textures of pages that have none yet.
    void resolveMissingTextures();

private:
    Atlas() = default;
    bool parse(const std::string& text, const std::string& folder, std::string& error);
    void bindTextures(TextureLookup lookup);
    void setPageTexture(std::size_t pageIndex, PageTexture texture);
    void updateUVs(std::size_t pageIndex);

    std::vector<AtlasPage> _pages;
    std::vector<AtlasRegion> _regions;
    std::unordered_map<std::string, std::size_t> _regionByName;
    PageTextureSource* _textures = nullptr;
};

} // namespace engine
