/*
 * Turns embedded text into bytes and expands compressed bytes, each step usable alone. Both
 * decoders build their result in a local vector and return it when the whole input was accepted,
 * so a caller does not see partial output.
 */
#include "engine/nodes/DataCodec.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace engine::codec {

namespace {

// Both markers are negative, so they cannot be mistaken for the digit values 0 to 63.
constexpr int kInvalid = -1;
constexpr int kSkip = -2;

std::array<int, 256> makeBase64Table() {
    std::array<int, 256> table{};
    table.fill(kInvalid);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = i;
    }
    for (char c : {' ', '\n', '\r', '\t'}) {
        table[static_cast<unsigned char>(c)] = kSkip;
    }
    return table;
}

} // namespace

// Gathers six bits per character and emits a byte once eight are there. For "TWFu", T is 19 and W
// is 22: 12 bits, whose top eight are 77, 'M', with four left over for the next byte. Bits still
// left at the end are dropped.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    static const std::array<int, 256> table = makeBase64Table();
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == '=') {
            padding = true;
            continue;
        }
        int value = table[static_cast<unsigned char>(c)];
        if (value == kSkip) {
            continue;
        }
        // After the first '=' just further '=' signs and whitespace are accepted.
        if (value == kInvalid || padding) {
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xffu));
        }
    }
    return out;
}

bool looksCompressed(const std::uint8_t* data, std::size_t length) {
    if (length < 2) {
        return false;
    }
    bool gzip = data[0] == 0x1f && data[1] == 0x8b;
    // A zlib header has 8, deflate, in its low four bits and is a multiple of 31 when read as a
    // big-endian number: 0x789c is 30876, or 31 * 996.
    bool zlib = (data[0] & 0x0f) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
    return gzip || zlib;
}

std::optional<std::vector<std::uint8_t>> inflate(const std::uint8_t* data, std::size_t length,
                                                 std::size_t maxOutput) {
    z_stream stream{};
    // 15 window bits + 32: accept both zlib and gzip headers.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 16384> chunk{};
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(length, UINT32_MAX));
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            break;
        }
        std::size_t produced = chunk.size() - stream.avail_out;
        // Checked before appending, so the result does not exceed the limit even by part of a
        // chunk.
        if (out.size() + produced > maxOutput) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_BUF_ERROR; // truncated: no more input and no end of stream
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

} // namespace engine::codec
