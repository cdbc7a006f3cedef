/*
 * Runs the base64 and decompression helpers on good input and on input they must refuse, which
 * they report with an empty result. The compressed samples come from deflateBytes, so a round trip
 * can be compared byte for byte.
 */
#include "engine/nodes/DataCodec.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace drawnodes_test;

TEST(DataCodec, Base64DecodesPaddedAndWrappedTextAndRefusesStrangers) {
    // "aGVs" gives "hel" and "bG8=" gives "lo"; the line break and space between them are skipped.
    auto hello = codec::base64Decode("aGVs\n bG8=");
    ASSERT_TRUE(hello);
    EXPECT_EQ(std::string(hello->begin(), hello->end()), "hello");
    EXPECT_FALSE(codec::base64Decode("aGVs*bG8="));
    EXPECT_FALSE(codec::base64Decode("aG=Vs")); // data after padding
}

TEST(DataCodec, InflatesZlibAndGzipAlike) {
    std::vector<std::uint8_t> input(10000);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<std::uint8_t>(i * 7 % 251);
    }
    for (bool gzip : {false, true}) {
        auto packed = deflateBytes(input, gzip);
        EXPECT_TRUE(codec::looksCompressed(packed.data(), packed.size()));
        // The last argument caps the output size, and a cap exactly equal to the real size is
        // enough.
        auto unpacked = codec::inflate(packed.data(), packed.size(), input.size());
        ASSERT_TRUE(unpacked) << "gzip " << gzip;
        EXPECT_EQ(*unpacked, input);
    }
}

TEST(DataCodec, InflateRefusesTruncatedDamagedAndOversizedData) {
    std::vector<std::uint8_t> input(100000, 'a');
    auto packed = deflateBytes(input, false);
    EXPECT_FALSE(codec::inflate(packed.data(), packed.size() / 2, input.size()));
    EXPECT_FALSE(codec::inflate(packed.data(), packed.size(), input.size() - 1)); // a bomb for this budget
    // The first two bytes form an ordinary zlib header, so the refusal has to come from the data
    // after it.
    std::vector<std::uint8_t> garbage{0x78, 0x9c, 0xff, 0xff, 0xff, 0x00};
    EXPECT_FALSE(codec::inflate(garbage.data(), garbage.size(), 1000));
    EXPECT_FALSE(codec::looksCompressed(reinterpret_cast<const std::uint8_t*>("\x89PNG"), 4));
}
