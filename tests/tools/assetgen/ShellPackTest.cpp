// The generated pack as the game will read it: names the shell's code looks up, skeletons through the
// runtime, pictures the code derives by name, and sound lengths as decoded.

#include "tools/assetgen/DescriptionReader.h"

#include "engine/json/Json.h"
#include "engine/nodes/ParticleConfig.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/storage/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// The build passes the folder in as a macro. These tests only read from it, so the pack has to be
// generated before they run.
const std::string kPack = ASSET_PACK_DIR;

// A file that cannot be opened gives an empty string, which callers notice as a failed parse or an
// empty manifest.
std::string read(const std::string& path) {
    std::ifstream in(kPack + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads pairs separated by white space, so neither a kind nor a path may contain a space. A path
// listed twice keeps its last kind, and a missing manifest gives an empty map.
std::map<std::string, std::string> manifest() { // path -> kind
    std::istringstream lines(read(".assetgen-manifest"));
    std::map<std::string, std::string> entries;
    std::string kind, path;
    while (lines >> kind >> path) {
        entries[path] = kind;
    }
    return entries;
}

// Follows Content, Content, ObjectData and answers null as soon as one is missing. The result
// points into the document, which must stay alive while it is used.
const engine::Json* rootNode(const engine::Json& document) {
    const engine::Json* content = document.getItem("Content");
    content = content ? content->getItem("Content") : nullptr;
    return content ? content->getItem("ObjectData") : nullptr;
}

// Walks the tree depth first and adds the node's own name before those of its children, so the
// root's name is in the set too. A node without a name adds an empty string.
void collectNames(const engine::Json& node, std::set<std::string>& names) {
    names.insert(node.getString("Name", ""));
    if (const engine::Json* children = node.getItem("Children")) {
        for (const engine::Json* child = children->child(); child; child = child->next()) {
            collectNames(*child, names);
        }
    }
}

// Does not descend, unlike collectNames, so a node that has slipped into a container is missing
// from the set. The cases marked directlyUnderRoot depend on that.
std::set<std::string> rootChildNames(const engine::Json& root) {
    std::set<std::string> names;
    if (const engine::Json* children = root.getItem("Children")) {
        for (const engine::Json* child = children->child(); child; child = child->next()) {
            names.insert(child->getString("Name", ""));
        }
    }
    return names;
}

std::unique_ptr<engine::Json> parseLayout(const std::string& path) {
    std::string text = read(path);
    return engine::Json::parse(text.data(), text.size());
}

engine::RefPtr<engine::SkeletonData> loadSkeleton(const std::string& path, std::string& error) {
    // The atlas lies beside the skeleton under the same name. Five characters are cut off, the
    // length of .json, so game/a/hero.json leads to game/a/hero.atlas; the path must have that
    // ending.
    std::string atlasPath = path.substr(0, path.size() - 5) + ".atlas";
    auto atlas = engine::Atlas::createFromFile(kPack + "/" + atlasPath, nullptr, engine::Atlas::TextureLookup::FindOnly,
                                               &error);
    // A null result comes with the message of the step that failed, since the skeleton is not read
    // without its atlas.
    return atlas ? engine::SkeletonJson::readFile(kPack + "/" + path, atlas, 1.0f, &error) : nullptr;
}

TEST(ShellPack, EveryLayoutParsesAndEverySkeletonLoadsWithTheRuntime) {
    int layouts = 0, skeletons = 0;
    for (const auto& [path, kind] : manifest()) {
        if (kind == "layout") {
            auto document = parseLayout(path);
            ASSERT_TRUE(document) << path;
            const engine::Json* root = rootNode(*document);
            ASSERT_TRUE(root) << path;
            EXPECT_STREQ(root->getString("ctype", ""), "LayerObjectData") << path;
            ++layouts;
        } else if (kind == "skeleton") {
            std::string error;
            auto data = loadSkeleton(path, error);
            ASSERT_TRUE(data) << path << ": " << error;
            EXPECT_EQ(data->getBones().front().name, "root") << path;
            ++skeletons;
        }
    }
    // Without these minimums an empty or missing manifest would pass, because the loop would have
    // nothing to check.
    EXPECT_GE(layouts, 5);
    EXPECT_GE(skeletons, 4);
}

TEST(ShellPack, LayoutsHoldTheNodesTheShellLooksUp) {
    struct Case {
        std::string layout;
        std::vector<std::string> names;
        bool directlyUnderRoot;
    };
    // An empty list of names still checks that the layout parses and has a root. The p010_main
    // entry must stay last, because the loop below adds its names through cases.back().
    std::vector<Case> cases = {
        {"game/json/loading.json", {}, false},
        {"game/json/p000.json", {"play", "womanOsse", "babyOsse"}, false},
        {"game/json/finishAndPrizeDialog.json", {"layer", "scenePic", "ok", "finishTaskParticle"}, false},
        {"infoDialog/infoDialog.json", {"close", "likeUs", "contactUs", "rateUs"}, false},
        {"game/json/p010_main.json", {"leftOsse", "rightOsse"}, true},
    };
    // Adds scene001 to scene009 and arrow001 to arrow008: nine scenes but only eight arrows, one
    // between each pair of neighbours.
    for (int i = 1; i <= 9; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "scene%03d", i);
        cases.back().names.push_back(name);
        if (i <= 8) {
            std::snprintf(name, sizeof name, "arrow%03d", i);
            cases.back().names.push_back(name);
        }
    }
    for (const auto& c : cases) {
        auto document = parseLayout(c.layout);
        ASSERT_TRUE(document) << c.layout;
        const engine::Json* root = rootNode(*document);
        ASSERT_TRUE(root) << c.layout;
        std::set<std::string> names;
        if (c.directlyUnderRoot) {
            names = rootChildNames(*root);
        } else {
            collectNames(*root, names);
        }
        for (const auto& name : c.names) {
            EXPECT_TRUE(names.count(name)) << c.layout << " lacks " << name;
        }
    }
}

TEST(ShellPack, DressedSlotsHaveRegionSetupAttachmentsAndCurtainsTheirAnimations) {
    struct Case {
        std::string layout, node;
        std::vector<std::string> slots, animations;
    };
    // A case fills in slots or animations, and the empty list skips the matching loop below.
    const std::vector<Case> cases = {
        {"game/json/p000.json", "womanOsse", {"dress01", "dress02", "dress03", "dress05", "dress06"}, {}},
        {"game/json/p000.json", "babyOsse", {"dress02", "dress03"}, {}},
        {"game/json/p010_main.json", "leftOsse", {}, {"animation", "animation2"}},
        {"game/json/p010_main.json", "rightOsse", {}, {"animation", "animation2"}},
    };
    for (const auto& c : cases) {
        auto document = parseLayout(c.layout);
        ASSERT_TRUE(document);
        std::string skeletonPath;
        const engine::Json* children = rootNode(*document)->getItem("Children");
        for (const engine::Json* child = children->child(); child; child = child->next()) {
            // Only the root's direct children are searched. The comparison is by content, since
            // c.node is a std::string.
            if (child->getString("Name", "") == c.node) {
                skeletonPath = child->getItem("JsonFile")->getString("Path", "");
            }
        }
        ASSERT_FALSE(skeletonPath.empty()) << c.node;
        std::string error;
        auto data = loadSkeleton(skeletonPath, error);
        ASSERT_TRUE(data) << error;
        for (const auto& slotName : c.slots) {
            const engine::SlotData* slot = data->findSlot(slotName);
            ASSERT_TRUE(slot) << c.node << " lacks " << slotName;
            // Looks up the attachment the slot names for its setup pose. It has to be in the
            // default skin and be a region, not merely be named by the slot.
            engine::Attachment* setup = data->getDefaultSkin()->getAttachment(slot->index, slot->attachmentName);
            ASSERT_TRUE(setup) << c.node << "." << slotName;
            EXPECT_EQ(setup->getType(), engine::AttachmentType::Region);
        }
        for (const auto& name : c.animations) {
            const engine::Animation* animation = data->findAnimation(name);
            ASSERT_TRUE(animation) << c.node << " lacks " << name;
            // The map waits 1.5 s after opening or closing the curtain.
            EXPECT_GT(animation->getDuration(), 0.0f);
            // A longer animation would still be running when the map goes on.
            EXPECT_LE(animation->getDuration(), 1.5f);
        }
    }
}

TEST(ShellPack, MapPicturesHaveTheirDarkVersionsAndThePanelItsSelectedButtons) {
    auto files = manifest();
    auto document = parseLayout("game/json/p010_main.json");
    ASSERT_TRUE(document);
    const engine::Json* children = rootNode(*document)->getItem("Children");
    int pictures = 0;
    for (const engine::Json* child = children->child(); child; child = child->next()) {
        std::string name = child->getString("Name", "");
        // Both prefixes have five letters, which is what lets the number be read from position 5
        // for either kind of node.
        if (name.rfind("scene", 0) != 0 && name.rfind("arrow", 0) != 0) {
            continue;
        }
        // The zeros in front are dropped by atoi: scene003 gives 3 and then level3. The dark
        // version adds _1 after it, so scene_level3.png goes with scene_level3_1.png.
        std::string level = "level" + std::to_string(std::atoi(name.c_str() + 5));
        std::string lit = child->getItem("FileData")->getString("Path", "");
        auto at = lit.find(level);
        ASSERT_NE(at, std::string::npos) << lit << " does not name " << level;
        // The dark name is made by replacing a single occurrence, so a second one in the path
        // would leave it unclear which to change.
        EXPECT_EQ(lit.find(level, at + 1), std::string::npos) << lit << " names its level twice";
        std::string dark = lit;
        dark.replace(at, level.size(), level + "_1");
        EXPECT_TRUE(files.count(lit) && files.count(dark)) << dark;
        ++pictures;
    }
    // Nine scenes and eight arrows. The count also fails when the loop finds no matching nodes and
    // so checks nothing.
    EXPECT_EQ(pictures, 17);
    for (const char* path : {"button/snapshot/facebook_selected.png", "button/snapshot/email_selected.png",
                             "button/snapshot/photos_selected.png", "button/menu_opened.png", "base/none.png",
                             "game/common/pass/9.png", "particles/star.plist", "particles/next.plist",
                             "particles/tongguan.plist", "fonts/DejaVuSans.ttf"}) {
        EXPECT_TRUE(files.count(path)) << path;
    }
}

TEST(ShellPack, ScenesShareTheirCommonPicturesAndSparklesThatEnd) {
    auto files = manifest();
    for (const char* path : {"game/common/arrow001.png", "game/common/shouzhi.png",
                             "game/P001/crown/crown_On/crown_On001.png", "game/P001/crown/crown_On/crown_On004.png",
                             "game/P007/diaper/clothes01_dress04.png"}) {
        // Indexing adds an empty kind for a path that is not listed, so a missing picture fails
        // the comparison and is named in the message.
        EXPECT_EQ(files[path], "image") << path;
    }
    EXPECT_EQ(files["base/none.png"], "clear-image");
    for (const char* path : {"particles/new.plist", "particles/magic.plist", "particles/apear.plist",
                             "particles/huanzhuang1.plist"}) {
        auto config = engine::ParticleConfig::fromValueMap(
            engine::FileUtils::getInstance()->getValueMapFromFile(kPack + "/" + path), kPack + "/particles/");
        ASSERT_TRUE(config) << path;
        // A duration above zero makes the emitter stop by itself, and the message tells what
        // happens otherwise.
        EXPECT_GT(config->duration, 0.0f) << path << " never removes itself";
    }
}

// Opens SDL_mixer for each test so that sounds are decoded by the library itself. The length is
// then worked out from the decoded bytes, not from what a file's header says.
class SoundLengths : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before SDL_Init, which chooses the audio driver. The dummy driver needs no
        // sound device, so the test also runs on a machine without one.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
        Mix_Init(MIX_INIT_MP3);
        // The opened format may differ from the one asked for, so the values used in the length
        // calculation are read back.
        Mix_QuerySpec(&_frequency, &_format, &_channels);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the mixer is closed before SDL itself.
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    // Mix_LoadWAV decodes the whole file and converts it to the opened format, so a length in
    // bytes can be turned into seconds whatever the file's own rate was. On failure the -1 also
    // misses every described length.
    double decodedSeconds(const std::string& path) {
        Mix_Chunk* chunk = Mix_LoadWAV((kPack + "/" + path).c_str());
        if (!chunk) {
            ADD_FAILURE() << path << ": " << Mix_GetError();
            return -1;
        }
        // At 44100 Hz, one channel and 16 bits this is 44100 * 1 * 2 = 88200 bytes a second, so a
        // chunk of 26460 bytes lasts 0.3 s.
        double bytesPerSecond = _frequency * _channels * (SDL_AUDIO_BITSIZE(_format) / 8);
        double seconds = chunk->alen / bytesPerSecond;
        Mix_FreeChunk(chunk);
        return seconds;
    }
    int _frequency = 0;
    Uint16 _format = 0;
    int _channels = 0;
};

TEST_F(SoundLengths, EveryDescribedSoundDecodesToItsLengthWithinATenth) {
    assetgen::DescriptionReader reader;
    std::string error;
    // The expected lengths come from the descriptions, read again here, and the sounds from the
    // generated pack, so the two must belong to the same state of the descriptions.
    ASSERT_TRUE(reader.readFolder(ASSET_DESCRIPTIONS_DIR, &error)) << error;
    ASSERT_TRUE(reader.finish(&error)) << error;
    const auto& sounds = reader.pack().sounds;
    // An exact count, so adding or removing a sound in the descriptions means changing it here as
    // well.
    ASSERT_EQ(sounds.size(), 152u);
    for (const auto& sound : sounds) {
        // The tolerance is a tenth of a second for every sound, not a tenth of its length, so it
        // is relatively wide for very short ones.
        EXPECT_NEAR(decodedSeconds(sound.path), sound.seconds, 0.1) << sound.path;
    }
}

} // namespace
