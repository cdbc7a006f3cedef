#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Short tones of an exact length: 44.1 kHz mono, a sine whose pitch comes from the file's path, faded
// in and out so that nothing clicks. MP3 goes through LAME with its info frame (encoder delay and
// padding) so that decoders can trim back to the described length.
class ToneEncoder {
public:
    static constexpr int kSampleRate = 44100;

    static std::vector<std::int16_t> tone(const std::string& path, double seconds);
    // Empty when LAME refuses.
    static std::vector<unsigned char> encodeMp3(const std::vector<std::int16_t>& samples);
    static std::vector<unsigned char> encodeWav(const std::vector<std::int16_t>& samples);
};

} // namespace assetgen
