/*
 * Builds encoded test input from raw bytes: zlib or gzip streams, and base64 text without line
 * breaks.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace drawnodes_test {

inline std::vector<std::uint8_t> deflateBytes(const std::vector<std::uint8_t>& input, bool gzip) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the stream's settings, so it is asked for after deflateInit2. A buffer
    // this large lets one deflate call with Z_FINISH complete the stream.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(input.size())) + 32);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::string base64Encode(const std::vector<std::uint8_t>& data) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Writing the test as i + 2 < size avoids the unsigned wrap that size - 2 would give for short
    // input.
    for (; i + 2 < data.size(); i += 3) {
        std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        for (int shift : {18, 12, 6, 0}) {
            out.push_back(alphabet[(n >> shift) & 63]);
        }
    }
    // One or two bytes may remain. For "hello" the loop encodes "hel", and the remaining "lo"
    // becomes "bG8=".
    if (i + 1 == data.size()) {
        std::uint32_t n = data[i] << 16;
        out += {alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == data.size()) {
        std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8);
        out += {alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], '='};
    }
    return out;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace drawnodes_test
