/*
 * Synthesises a test tone as 16-bit samples and packs such samples into MP3 or WAV bytes in
 * memory. tone() depends only on the path and the length, so repeated runs give the same sound.
 * Either encoder takes its output as it is, and both assume one channel at kSampleRate.
 */
#include "tools/assetgen/ToneEncoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <type_traits>

namespace assetgen {

namespace {

void putLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xff));
    }
}

} // namespace

std::vector<std::int16_t> ToneEncoder::tone(const std::string& path, double seconds) {
    // The hash is spelled out because std::hash may differ between libraries, which would change
    // the pitch. Unsigned arithmetic wraps at 32 bits.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : path) {
        hash = (hash ^ c) * 16777619u;
    }
    // The remainder gives whole frequencies from 330 to 879 Hz.
    const double frequency = 330.0 + hash % 550;
    const auto count = static_cast<std::size_t>(std::lround(seconds * kSampleRate));
    const double fade = 0.01 * kSampleRate;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Each fade lasts 10 ms, or 441 samples, and the smallest term wins. The first sample is 0
        // and the last 1/441 of full level; tones under 20 ms never reach full level.
        double envelope = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - i) / fade});
        double value = 0.3 * envelope * std::sin(2 * std::numbers::pi * frequency * t);
        samples[i] = static_cast<std::int16_t>(std::lround(value * 32767));
    }
    return samples;
}

std::vector<unsigned char> ToneEncoder::encodeMp3(const std::vector<std::int16_t>& samples) {
    // The deleter closes the encoder on each of the early returns below.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> flags(lame_init(), lame_close);
    if (!flags) {
        return {};
    }
    lame_set_in_samplerate(flags.get(), kSampleRate);
    lame_set_out_samplerate(flags.get(), kSampleRate);
    lame_set_num_channels(flags.get(), 1);
    lame_set_mode(flags.get(), MONO);
    lame_set_brate(flags.get(), 64);
    lame_set_quality(flags.get(), 7);
    lame_set_bWriteVbrTag(flags.get(), 1);
    if (lame_init_params(flags.get()) < 0) {
        return {};
    }
    // Room for the worst case of 1.25 bytes per sample plus 7200, and extra space for the flush
    // that writes behind the encoded bytes.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200 + 16384);
    // LAME reads left and right buffers; for mono the right one is ignored.
    static_assert(std::is_same_v<std::int16_t, short>);
    int encoded = lame_encode_buffer(flags.get(), samples.data(), samples.data(), static_cast<int>(samples.size()),
                                     out.data(), static_cast<int>(out.size()));
    if (encoded < 0) {
        return {};
    }
    int flushed = lame_encode_flush(flags.get(), out.data() + encoded, static_cast<int>(out.size()) - encoded);
    if (flushed < 0) {
        return {};
    }
    out.resize(static_cast<std::size_t>(encoded + flushed));
    // The first frame was reserved for the info frame; fill it in now that the totals are known.
    unsigned char tag[2880];
    std::size_t tagSize = lame_get_lametag_frame(flags.get(), tag, sizeof tag);
    // Overwrites the reserved frame in place, so the length does not change.
    if (tagSize > 0 && tagSize <= out.size()) {
        std::memcpy(out.data(), tag, tagSize);
    }
    return out;
}

std::vector<unsigned char> ToneEncoder::encodeWav(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    auto text = [&](const char* four) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<unsigned char>(four[i]));
        }
    };
    text("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 of header less 8 is 36.
    putLittleEndian(out, 36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2); // PCM
    putLittleEndian(out, 1, 2); // mono
    putLittleEndian(out, kSampleRate, 4);
    // Bytes per second, 88200, followed by bytes per sample frame and bits per sample.
    putLittleEndian(out, kSampleRate * 2, 4);
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 16, 2);
    text("data");
    putLittleEndian(out, dataBytes, 4);
    for (std::int16_t sample : samples) {
        // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
        putLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

} // namespace assetgen
