#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::test {

// A PCM WAV file around given sample bytes, for tests that need sounds of a known length: the audio
// engine reads a file by its content, so the length is the number of frames over the rate.
class WavFile {
public:
    WavFile(std::uint16_t channels, std::uint16_t bitsPerSample, std::uint32_t sampleRate)
        : _channels(channels), _bitsPerSample(bitsPerSample), _sampleRate(sampleRate) {}

    // The whole file: the RIFF header, the format chunk and the data chunk holding `samples` as given
    // (interleaved, little-endian).
    std::string bytes(std::string_view samples) const;
    // Writes bytes(samples) to the path; false when the file cannot be written.
    bool write(const std::filesystem::path& path, std::string_view samples) const;

    // 16-bit samples as the data chunk holds them.
    static std::string samples16(const std::vector<std::int16_t>& samples);

    std::uint32_t bytesPerFrame() const { return std::uint32_t{_channels} * _bitsPerSample / 8; }

private:
    std::uint16_t _channels;
    std::uint16_t _bitsPerSample;
    std::uint32_t _sampleRate;
};

} // namespace engine::test
