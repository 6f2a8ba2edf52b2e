/*
 * Converts between WAVE files and mono clips in memory. Reading loads the whole file, walks its
 * chunks to find the format and the sample data, and averages the channels; writing emits a fixed
 * header followed by the samples. The folder loader reads each matching file and registers the
 * clips that succeed. Multi-byte values are assembled byte by byte in little-endian order, so the
 * host's byte order does not matter.
 */
#include "engine/audio/wav.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace eng {
namespace {

std::uint32_t u32(const unsigned char* p) {
    // The top byte is widened to unsigned first, because as a plain int it could be shifted into
    // the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void put32(std::vector<unsigned char>& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put16(std::vector<unsigned char>& o, std::uint16_t v) {
    o.push_back(static_cast<unsigned char>(v));
    o.push_back(static_cast<unsigned char>(v >> 8));
}

std::optional<AudioClip> fail(const std::string& path, const std::string& why) {
    log::error("Sound \"" + path + "\" was not loaded: " + why);
    return std::nullopt;
}

}  // namespace

std::optional<AudioClip> readWav(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path, "the file cannot be read");
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return fail(path, "not a WAVE file");
    int channels = 0, rate = 0, bits = 0;
    const unsigned char* samples = nullptr;
    size_t bytes = 0;
    // Chunks may come in any order and unknown ones are skipped. The loop needs eight bytes left
    // for a chunk's id and size.
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::uint32_t size = u32(&d[at + 4]);
        // Subtracting from the file size cannot wrap here, since the loop condition guarantees
        // those eight bytes; adding to the untrusted size might.
        if (size > d.size() - at - 8) return fail(path, "a chunk runs past the end of the file");
        const unsigned char* body = &d[at + 8];
        if (std::memcmp(&d[at], "fmt ", 4) == 0 && size >= 16) {
            if (u16(body) != 1) return fail(path, "only uncompressed PCM is read");
            channels = u16(body + 2);
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(&d[at], "data", 4) == 0) {
            samples = body;
            bytes = size;
        }
        // Chunks are padded to an even length that the size field leaves out: a size of 5 advances
        // 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    // A file with no format chunk also ends here, as bits is still 0.
    if (bits != 16 || channels < 1 || channels > 2 || rate <= 0)
        return fail(path, "only 16-bit mono or stereo is read");
    if (!samples) return fail(path, "no sample data");
    AudioClip clip(name, rate, {});
    // An incomplete last frame is dropped: 10 bytes of stereo give 2 frames.
    const size_t frames = bytes / (2u * static_cast<size_t>(channels));
    clip.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += static_cast<std::int16_t>(
                u16(samples + (i * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 2));
        clip.samples[i] = static_cast<std::int16_t>(sum / channels);
    }
    return clip;
}

bool writeWav(const std::string& path, const AudioClip& clip) {
    std::vector<unsigned char> o;
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    o.insert(o.end(), {'R', 'I', 'F', 'F'});
    // The 36 counts what follows this field besides the samples: 4 for the WAVE tag, 24 for the
    // format chunk and 8 for the data chunk's header. Three samples give 42.
    put32(o, 36 + dataBytes);
    o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, static_cast<std::uint32_t>(clip.sampleRate));
    put32(o, static_cast<std::uint32_t>(clip.sampleRate) * 2);
    put16(o, 2);
    put16(o, 16);
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    put32(o, dataBytes);
    for (std::int16_t s : clip.samples) put16(o, static_cast<std::uint16_t>(s));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(o.data()), static_cast<std::streamsize>(o.size()));
    return static_cast<bool>(out);
}

int loadClipsFromFolder(const std::string& folder) {
    // With the error code, a folder that cannot be opened yields an empty loop and the warning
    // below instead of an exception.
    std::error_code ec;
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".wav") continue;
        const std::string name = e.path().stem().string();
        // A file that fails has already been logged by readWav; it is skipped and not counted.
        if (auto clip = readWav(e.path().string(), name)) {
            Assets::registerClip(name, std::make_shared<AudioClip>(std::move(*clip)));
            ++n;
        }
    }
    if (ec) log::warning("Sound folder \"" + folder + "\" cannot be read: the game plays without its sounds");
    return n;
}

}  // namespace eng
