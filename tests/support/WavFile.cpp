/*
 * Builds PCM WAV files in memory for tests: a 44-byte header from the format fields, then the
 * sample bytes unchanged. Samples must already be interleaved little-endian data in that format;
 * samples16 makes such bytes from 16-bit values.
 */
#include "tests/support/WavFile.h"

#include <fstream>

namespace engine::test {
namespace {

void appendLittleEndian(std::string& out, std::uint32_t value, int byteCount) {
    // Lowest byte first whatever the host's byte order: 0x1234 in two bytes gives 34 12.
    for (int i = 0; i < byteCount; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

} // namespace

std::string WavFile::bytes(std::string_view samples) const {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size());
    std::string out = "RIFF";
    // The size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header, then the samples. Four sample bytes give 40.
    appendLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    appendLittleEndian(out, 16, 4); // format chunk size
    appendLittleEndian(out, 1, 2);  // PCM
    appendLittleEndian(out, _channels, 2);
    appendLittleEndian(out, _sampleRate, 4);
    appendLittleEndian(out, _sampleRate * bytesPerFrame(), 4);
    appendLittleEndian(out, bytesPerFrame(), 2);
    appendLittleEndian(out, _bitsPerSample, 2);
    out += "data";
    appendLittleEndian(out, dataBytes, 4);
    out.append(samples);
    return out;
}

std::string WavFile::samples16(const std::vector<std::int16_t>& samples) {
    std::string out;
    out.reserve(samples.size() * 2);
    for (std::int16_t sample : samples) {
        appendLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

bool WavFile::write(const std::filesystem::path& path, std::string_view samples) const {
    std::ofstream out(path, std::ios::binary);
    const std::string contents = bytes(samples);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // False also when the file could not be opened, for instance because its folder does not
    // exist.
    return static_cast<bool>(out);
}

} // namespace engine::test
