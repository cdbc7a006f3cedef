#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Decoders for data embedded in text files (particle textures, map layers).
namespace engine::codec {

// Standard base64; whitespace is skipped. Null on any other character outside the alphabet.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

// Inflates zlib or gzip data (detected from the header). Null when the data is damaged, truncated, or
// would grow beyond maxOutput bytes, so a small file can never claim unbounded memory.
std::optional<std::vector<std::uint8_t>> inflate(const std::uint8_t* data, std::size_t length,
                                                 std::size_t maxOutput);

// True when the bytes start like gzip or zlib data.
bool looksCompressed(const std::uint8_t* data, std::size_t length);

} // namespace engine::codec
