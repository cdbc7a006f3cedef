/*
 * Feeds small property lists to the plist reader and checks the values, root types, logged errors
 * and refusals that come back. Most cases write a file with the fixture's put, point the search
 * path at its folder, and read it through FileUtils as a map or a vector. Problems show as an
 * empty container plus a captured log line, so logLines is checked beside the result. The nesting
 * case calls PlistReader::parse directly, because only there can the returned error text be read.
 */
#include "StorageFixture.h"

#include "engine/storage/PlistReader.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using PlistReaderTest = StorageFixture;

// Puts the body inside a complete plist document without escaping it, so a caller can pass broken
// markup on purpose. The literal opens with the XML declaration because XML allows nothing before
// it.
std::string plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)" + body + "</plist>";
}

TEST_F(PlistReaderTest, ReadsEveryTypeNested) {
    put("res/all.plist", plist(R"(
<dict>
  <key>name</key><string>Bear &amp; Bunny</string>
  <key>spaces</key><string>  </string>
  <key>empty</key><string/>
  <key>count</key><integer>-42</integer>
  <key>scale</key><real>0.75</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>when</key><date>2020-01-02T03:04:05Z</date>
  <key>blob</key><data>AAEC</data>
  <key>frames</key>
  <array>
    <dict><key>x</key><integer>1</integer></dict>
    <array><string>deep</string><real>1e2</real></array>
    <integer>7</integer>
  </array>
  <key>nothing</key><dict/>
</dict>)"));
    // The search path lets the bare name all.plist resolve to the copy under res/; dir already
    // ends in a slash.
    files()->setSearchPaths({dir + "res"});
    ValueMap map = files()->getValueMapFromFile("all.plist");

    EXPECT_EQ(map.at("name"), Value("Bear & Bunny"));
    EXPECT_EQ(map.at("spaces"), Value("  "));
    EXPECT_EQ(map.at("empty"), Value(""));
    EXPECT_EQ(map.at("count"), Value(-42));
    EXPECT_EQ(map.at("scale"), Value(0.75));
    EXPECT_EQ(map.at("on"), Value(true));
    EXPECT_EQ(map.at("off"), Value(false));
    // Dates and data blocks come back as their source text: AAEC stays four characters and is not
    // turned into bytes.
    EXPECT_EQ(map.at("when"), Value("2020-01-02T03:04:05Z"));
    EXPECT_EQ(map.at("blob"), Value("AAEC"));
    EXPECT_EQ(map.at("nothing").getType(), Value::Type::MAP);
    EXPECT_TRUE(map.at("nothing").asValueMap().empty());

    const ValueVector& frames = map.at("frames").asValueVector();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].asValueMap().at("x"), Value(1));
    // The real 1e2 must compare equal to the double 100.0, which also shows that exponents are
    // read.
    EXPECT_EQ(frames[1], Value(ValueVector{Value("deep"), Value(100.0)}));
    EXPECT_EQ(frames[2], Value(7));
    EXPECT_EQ(map.size(), 11u);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PlistReaderTest, ReadsAnArrayRootAndAPlistWithoutTheWrapper) {
    put("list.plist", plist("<array><integer>1</integer><string>b</string></array>"));
    // 2147483648 is one more than the largest 32-bit int, so the reader must stop at 2147483647
    // and not wrap to a negative number.
    put("bare.plist", "<dict><key>k</key><integer>2147483648</integer></dict>");
    files()->setSearchPaths({dir});
    EXPECT_EQ(files()->getValueVectorFromFile("list.plist"), (ValueVector{Value(1), Value("b")}));
    EXPECT_EQ(files()->getValueMapFromFile("bare.plist").at("k"), Value(2147483647))
        << "an integer beyond int clamps";
    EXPECT_TRUE(files()->getValueMapFromFile("list.plist").empty()) << "an array is not a dict";
    EXPECT_TRUE(files()->getValueVectorFromFile("bare.plist").empty());
}

TEST_F(PlistReaderTest, MalformedFileGivesAnEmptyMapAndOneLogLine) {
    // Wrong closing tag, key without value, value without key, trailing letters, empty number,
    // word as number, unknown tag, no root value, plain text. The empty body still gets the plist
    // wrapper, so that file is not empty.
    const char* bodies[] = {
        "<dict><key>a</key><string>unclosed</dict>",
        "<dict><key>a</key></dict>",
        "<dict><string>no key</string></dict>",
        "<dict><key>a</key><integer>12abc</integer></dict>",
        "<dict><key>a</key><integer></integer></dict>",
        "<dict><key>a</key><real>fast</real></dict>",
        "<dict><key>a</key><colour>red</colour></dict>",
        "",
        "not xml at all",
    };
    files()->setSearchPaths({dir});
    for (const char* body : bodies) {
        put("bad.plist", plist(body));
        // Cleared for each body so that the count of one belongs to this read alone.
        logLines.clear();
        EXPECT_TRUE(files()->getValueMapFromFile("bad.plist").empty()) << body;
        ASSERT_EQ(logLines.size(), 1u) << body;
        EXPECT_NE(logLines[0].find("bad.plist"), std::string::npos) << logLines[0];
    }

    logLines.clear();
    // A file that cannot be found follows the same rule as a malformed one: empty map, one log
    // line.
    EXPECT_TRUE(files()->getValueMapFromFile("missing.plist").empty());
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(PlistReaderTest, HostileNestingIsRefusedNotFollowed) {
    std::string body;
    // 100000 levels would exhaust the stack of a reader that recursed without a limit, so the
    // depth must be refused with an error while parsing.
    for (int i = 0; i < 100000; ++i) {
        body += "<array>";
    }
    for (int i = 0; i < 100000; ++i) {
        body += "</array>";
    }
    std::string text = plist(body);
    Value root;
    std::string error;
    EXPECT_FALSE(engine::PlistReader::parse(text.data(), text.size(), root, &error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
}

} // namespace
