/*
 * Checks how a Value converts between kinds and copies nested containers, and that a matrix
 * inverse takes a transformed point back to where it started.
 */
#include "engine/core/Mat4.h"
#include "engine/core/Value.h"

#include <gtest/gtest.h>

namespace {

using engine::Value;

TEST(ValueTest, ScalarsConvertTheWayPlistDataIsRead) {
    struct Case {
        Value value;
        int asInt;
        float asFloat;
        bool asBool;
        std::string asString;
    };
    // Each row lists what one value must give through all four readers. Note that -2.75 becomes
    // -2, cut towards zero, and that the text "0" reads as false although it is not empty.
    const Case cases[] = {
        {Value(3), 3, 3.0f, true, "3"},
        {Value(-2.75), -2, -2.75f, true, "-2.75"},
        {Value("12"), 12, 12.0f, true, "12"},
        {Value("0"), 0, 0.0f, false, "0"},
        {Value(true), 1, 1.0f, true, "true"},
        {Value(), 0, 0.0f, false, ""},
    };
    for (const Case& c : cases) {
        // The streamed text names the row that failed.
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.asString;
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat) << c.asString;
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.asString;
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(ValueTest, ContainersNestAndCopyDeeply) {
    Value root(engine::ValueMap{{"list", Value(engine::ValueVector{Value(1), Value("two")})}});
    Value copy = root;
    // The change is made two levels down, so a copy that shared its inner list would make the
    // root's list grow as well.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(root.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_EQ(root.asValueMap().at("list").asValueVector()[1].asString(), "two");
    // Reading a number as a map gives an empty map.
    EXPECT_TRUE(Value(5).asValueMap().empty());
}

TEST(Mat4Test, InverseUndoesAnAffineTransform) {
    engine::Mat4 m = engine::Mat4::translation(10, -4, 0) * engine::Mat4::rotationZ(0.7f) *
                     engine::Mat4::scale(2, 3, 1);
    engine::Vec2 p = m.transformPoint(engine::Vec2{5, 6});
    engine::Vec2 back = m.getInversed().transformPoint(p);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 6, 1e-4);
    // A zero x scale maps every x to the same value, so no inverse can exist.
    engine::Mat4 singular = engine::Mat4::scale(0, 1, 1), out;
    EXPECT_FALSE(singular.inverse(out));
}

} // namespace
