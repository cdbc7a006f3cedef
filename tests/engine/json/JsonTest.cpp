/*
 * Feeds JSON texts to the parser and checks the tree, the lookups and the conversions that come
 * out. A parse hands back the root as a unique_ptr, or null with an error text. The tests then
 * walk from a node to its first child and on along the siblings, or find members by name through
 * the typed getters, which fall back to a default. The later tests cover very deep nesting,
 * malformed text, a length shorter than the buffer and parsing on several threads.
 */
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Json;

// Passes pointer and length, so the text needs no terminating zero. The caller owns the returned
// tree, and node pointers taken from it must not be used after that root is gone.
std::unique_ptr<Json> parse(const std::string& text, std::string* error = nullptr) {
    return Json::parse(text.data(), text.size(), error);
}

TEST(JsonTest, BuildsTheTreeInDocumentOrder) {
    auto root = parse(R"({"name": "bear", "list": [1, "two", true, false, null, {"x": 2.5}], "empty": {}})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->type(), Json::Type::Object);
    EXPECT_EQ(root->size(), 3);
    EXPECT_EQ(root->name(), "");

    const Json* name = root->child();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->name(), "name");
    EXPECT_EQ(name->valueString(), "bear");

    const Json* list = name->next();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->name(), "list");
    EXPECT_EQ(list->type(), Json::Type::Array);
    EXPECT_EQ(list->size(), 6);
    std::vector<Json::Type> types;
    for (const Json* item = list->child(); item; item = item->next()) {
        types.push_back(item->type());
        EXPECT_EQ(item->name(), "");
    }
    EXPECT_EQ(types, (std::vector<Json::Type>{Json::Type::Number, Json::Type::String, Json::Type::True,
                                              Json::Type::False, Json::Type::Null, Json::Type::Object}));
    EXPECT_EQ(list->child()->valueInt(), 1);
    EXPECT_EQ(list->child()->valueString(), "") << "a number has no string value";
    // Five next() steps lead from the first item to the sixth, the object that holds x.
    EXPECT_FLOAT_EQ(list->child()->next()->next()->next()->next()->next()->getFloat("x", 0), 2.5f);

    const Json* empty = list->next();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0);
    EXPECT_EQ(empty->child(), nullptr);
    EXPECT_EQ(empty->next(), nullptr);
}

TEST(JsonTest, ScalarRootsAndStringsWithEscapesAndZeroBytes) {
    auto number = parse("  -7 ");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->type(), Json::Type::Number);
    EXPECT_EQ(number->valueInt(), -7);

    auto text = parse(R"("a\"b\u00e9\u0000c")");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->valueString(), std::string("a\"b\xc3\xa9\0c", 7));
}

TEST(JsonTest, LookupIgnoresAsciiCaseAndAnswersTheFirstMember) {
    // The first three names are equal once case is folded, so each spelling must find the value 1.
    // "speedy" guards against a comparison that stops at the end of the shorter name.
    auto root = parse(R"({"Speed": 1, "speed": 2, "SPEED": 3, "\u00c9t\u00e9": 4, "speedy": 5})");
    ASSERT_TRUE(root);
    for (const char* name : {"speed", "SPEED", "sPeEd", "Speed"}) {
        const Json* item = root->getItem(name);
        ASSERT_TRUE(item) << name;
        EXPECT_EQ(item->valueInt(), 1) << name;
        EXPECT_EQ(item->name(), "Speed");
    }
    EXPECT_EQ(root->getInt("speedy", 0), 5);
    EXPECT_EQ(root->getItem("spee"), nullptr) << "a prefix is not a match";
    EXPECT_EQ(root->getItem("speedy2"), nullptr);
    // Only ASCII letters fold: the UTF-8 bytes of a non-ASCII name must match exactly.
    EXPECT_EQ(root->getInt("\xc3\x89t\xc3\xa9", 0), 4);
    // The capital letter is c3 89 and the small one c3 a9. Their second bytes differ and are not
    // ASCII letters, so this name finds nothing.
    EXPECT_EQ(root->getItem("\xc3\xa9t\xc3\xa9"), nullptr);
    EXPECT_EQ(root->getItem(nullptr), nullptr);

    auto array = parse(R"([{"a": 1}])");
    EXPECT_EQ(array->getItem("a"), nullptr) << "arrays have no members";
}

TEST(JsonTest, TypedGettersAnswerTheirDefaultForAbsentMembersAndOtherTypes) {
    auto root = parse(R"({"text": "hi", "num": 3.75, "zero": 0, "yes": true, "no": false, "nil": null,
                         "list": [1], "obj": {"num": 9}})");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->getString("text", "def"), "hi");
    EXPECT_EQ(root->getInt("num", -1), 3);
    EXPECT_FLOAT_EQ(root->getFloat("num", -1), 3.75f);
    EXPECT_TRUE(root->getBool("yes", false));
    EXPECT_FALSE(root->getBool("no", true));
    // A number reads as a bool by being nonzero: 3.75 is true and 0 is false, each against the
    // opposite default.
    EXPECT_TRUE(root->getBool("num", false));
    EXPECT_FALSE(root->getBool("zero", true));

    for (const char* name : {"absent", "num", "yes", "nil", "list", "obj"}) {
        EXPECT_STREQ(root->getString(name, "def"), "def") << name;
    }
    // "yes" belongs in this list because true does not convert to 1. The string "hi" and the
    // nested object give the default too.
    for (const char* name : {"absent", "text", "yes", "nil", "list", "obj"}) {
        EXPECT_EQ(root->getInt(name, -1), -1) << name;
        EXPECT_FLOAT_EQ(root->getFloat(name, -1.5f), -1.5f) << name;
    }
    // Both defaults are tried, so a getter that gave a fixed answer for these types would fail one
    // of the two checks. The numbers and bools are left out because they have a truth value of
    // their own.
    for (const char* name : {"absent", "text", "nil", "list", "obj"}) {
        EXPECT_TRUE(root->getBool(name, true)) << name;
        EXPECT_FALSE(root->getBool(name, false)) << name;
    }
    EXPECT_EQ(root->getItem("obj")->getInt("NUM", 0), 9);
}

TEST(JsonTest, IntValueTruncatesTowardZeroAndClampsToTheIntRange) {
    struct Case {
        const char* text;
        int expected;
    };
    // The values just outside the int range tell clamping from wrapping: 4294967295 cut to 32 bits
    // would be -1, but INT_MAX is expected. Converting an out-of-range double to int is undefined
    // in C++, so the range has to be checked before the cast, above all for 1e300.
    const Case cases[] = {
        {"2.9", 2},
        {"-2.9", -2},
        {"-0.5", 0},
        {"1e3", 1000},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"4294967295", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"18446744073709551615", INT_MAX},
        {"-9223372036854775808", INT_MIN},
        {"1e300", INT_MAX},
        {"-1e300", INT_MIN},
    };
    for (const Case& c : cases) {
        auto number = parse(c.text);
        ASSERT_TRUE(number) << c.text;
        EXPECT_EQ(number->valueInt(), c.expected) << c.text;
    }
    auto big = parse("4294967296.5");
    EXPECT_DOUBLE_EQ(big->valueDouble(), 4294967296.5) << "the double keeps what the int cannot";
}

TEST(JsonTest, DeepNestingParsesAndFreesWithoutRecursion) {
    // With one call frame per level, a recursive parser or destructor could run out of stack at
    // this depth. The innermost array is empty, so following child() visits exactly 100000 nodes.
    constexpr int depth = 100000;
    std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    auto root = parse(arrays);
    ASSERT_TRUE(root);
    int levels = 0;
    for (const Json* node = root.get(); node; node = node->child()) {
        ++levels;
    }
    EXPECT_EQ(levels, depth);

    std::string objects;
    for (int i = 0; i < depth; ++i) {
        objects += R"({"a":)";
    }
    objects += "1" + std::string(depth, '}');
    // The assignment also frees the nested arrays, and the reset below frees the nested objects,
    // so both kinds of tree go through the destructor.
    root = parse(objects);
    ASSERT_TRUE(root);
    root.reset();

    // The parse fails with all 100000 arrays still open, so the partly built tree has to be given
    // up at full depth as well.
    std::string unclosed(depth, '[');
    std::string error;
    EXPECT_FALSE(parse(unclosed, &error));
    EXPECT_FALSE(error.empty());
}

TEST(JsonTest, BadTextGivesNullWithAnErrorText) {
    // Among these are a trailing comma, a missing colon, single quotes, a cut literal and a second
    // root after a complete first one. Each must fail as a whole, without returning the part read
    // so far.
    const char* texts[] = {"", "   ", "{", "[1,]", R"({"a" 1})", R"({"a": 1} x)", "nul", "[1 2]",
                           R"(["unterminated)", "{'a': 1}", "NaN", "[1]\n[2]"};
    for (const char* text : texts) {
        std::string error;
        EXPECT_EQ(parse(text, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    EXPECT_EQ(Json::parse(nullptr, 0), nullptr);

    // A successful parse clears the text, so a message left from an earlier failure cannot be
    // taken for a new one.
    std::string error = "stale";
    EXPECT_TRUE(parse("{}", &error));
    EXPECT_EQ(error, "");
}

TEST(JsonTest, ParsesOnlyTheGivenLength) {
    const char buffer[] = "[1, 2]garbage";
    // The first six characters are exactly "[1, 2]", so the garbage behind them must not be read.
    // Four characters leave "[1, ", which is an unfinished array.
    auto root = Json::parse(buffer, 6);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->size(), 2);
    EXPECT_EQ(Json::parse(buffer, 4), nullptr) << "a cut text is incomplete";
}

TEST(JsonTest, ParsesOnManyThreadsAtOnce) {
    std::string text = R"({"items": [)";
    for (int i = 0; i < 200; ++i) {
        // The key is written "Id" but read as "id", so the case-insensitive lookup runs on the
        // threads as well.
        text += (i ? "," : "") + std::string(R"({"Id": )") + std::to_string(i) + R"(, "name": "n"})";
    }
    text += "]}";
    std::vector<int> sums(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < sums.size(); ++t) {
        // The threads share only the constant text. Each parses its own tree and writes its own
        // element of sums, which is not resized meanwhile, so no lock is needed.
        threads.emplace_back([&text, &sums, t] {
            for (int round = 0; round < 20; ++round) {
                auto root = parse(text);
                int sum = 0;
                for (const Json* item = root->getItem("items")->child(); item; item = item->next()) {
                    sum += item->getInt("id", 0);
                }
                sums[t] = sum;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int sum : sums) {
        // The ids 0 to 199 add up to 19900. Parsers that disturbed each other through shared state
        // could give another sum.
        EXPECT_EQ(sum, 199 * 200 / 2);
    }
}

} // namespace
