// PNG screenshots of the frame just drawn, at the window's pixel size. The picture goes to the
// file a band of rows at a time: a 1080 x 1920 frame needs a few hundred kilobytes on its way
// instead of the frame, a copy without alpha and the encoder's buffers, all whole (16 MiB).
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/gl/gl_renderer.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace eng {
namespace {

// An 8-bit RGB PNG written as its rows arrive, top first. Each row is filtered against the one
// above it ("up"), which suits a frame of gradients and flat panels.
class PngStream {
public:
    PngStream(const std::string& path, int width, int height)
        : file_(std::fopen(path.c_str(), "wb")), prev_(static_cast<size_t>(width) * 3, 0),
          row_(1 + static_cast<size_t>(width) * 3), out_(64 * 1024) {
        ok_ = file_ && deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK;
        deflating_ = ok_;
        static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        write(kSignature, sizeof kSignature);
        std::array<unsigned char, 13> header{};
        put32(header.data(), static_cast<std::uint32_t>(width));
        put32(header.data() + 4, static_cast<std::uint32_t>(height));
        header[8] = 8;  // bits a channel
        header[9] = 2;  // RGB; compression, filter and interlace methods stay 0
        chunk("IHDR", header.data(), header.size());
    }
    ~PngStream() {
        if (deflating_) deflateEnd(&z_);
        if (file_) std::fclose(file_);
    }
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    bool ok() const { return ok_; }

    // One row of RGBA pixels; the alpha is left out (the frame is opaque).
    void addRow(const unsigned char* rgba) {
        row_[0] = 2;  // filter type "up"
        for (size_t x = 0, i = 0; i < prev_.size(); x += 4, i += 3)
            for (size_t c = 0; c < 3; ++c) {
                const unsigned char v = rgba[x + c];
                row_[1 + i + c] = static_cast<unsigned char>(v - prev_[i + c]);
                prev_[i + c] = v;
            }
        deflateRow(row_.data(), row_.size(), Z_NO_FLUSH);
    }

    // Ends the picture; false when anything could not be written.
    bool finish() {
        deflateRow(nullptr, 0, Z_FINISH);
        chunk("IEND", nullptr, 0);
        if (file_ && std::fclose(file_) != 0) ok_ = false;
        file_ = nullptr;
        return ok_;
    }

private:
    static void put32(unsigned char* p, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    }
    void write(const void* data, size_t n) {
        if (ok_ && n > 0 && std::fwrite(data, 1, n, file_) != n) ok_ = false;
    }
    void chunk(const char* type, const unsigned char* data, size_t n) {
        unsigned char length[4], crc[4];
        put32(length, static_cast<std::uint32_t>(n));
        uLong sum = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        if (n > 0) sum = crc32(sum, data, static_cast<uInt>(n));
        put32(crc, static_cast<std::uint32_t>(sum));
        write(length, 4);
        write(type, 4);
        write(data, n);
        write(crc, 4);
    }
    // Compresses `n` bytes, writing an IDAT chunk whenever the output buffer fills.
    void deflateRow(const unsigned char* data, size_t n, int flush) {
        if (!ok_) return;
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(n);
        int status = Z_OK;
        do {
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
            status = deflate(&z_, flush);
            if (status == Z_STREAM_ERROR) {
                ok_ = false;
                return;
            }
            const size_t produced = out_.size() - z_.avail_out;
            if (produced > 0) chunk("IDAT", out_.data(), produced);
        } while (z_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    std::FILE* file_;
    z_stream z_{};
    bool ok_ = false, deflating_ = false;
    std::vector<unsigned char> prev_, row_, out_;
};

constexpr int kBandRows = 32;  // rows read from the frame at once

}  // namespace

size_t SdlPlatform::gpuBytes() const {
    return renderer_ ? renderer_->gpuBytes() : 0;
}

Texture SdlPlatform::capture(int width, int height) {
    // renderToTexture() raises sizes below 1 to 1 and puts the app's screen size back after
    // drawing.
    return renderer_ ? renderer_->renderToTexture(world_, width, height) : Texture();
}

bool SdlPlatform::writeScreenshot(const std::string& path, int width, int height) {
    bool ok = width > 0 && height > 0;
    if (ok) {
        PngStream png(path, width, height);
        std::vector<unsigned char> band;
        for (int top = 0; top < height && png.ok(); top += kBandRows) {
            const int rows = std::min(kBandRows, height - top);
            GlRenderer::readRows(width, height, top, rows, band);
            for (int r = 0; r < rows; ++r) png.addRow(band.data() + static_cast<size_t>(r) * width * 4);
        }
        ok = png.finish();
    }
    if (ok) {
        log::info("Screenshot written: " + path + " (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    } else {
        std::error_code ec;
        std::filesystem::remove(path, ec);  // no half picture left behind
        log::error("Screenshot could not be written to \"" + path + "\"");
    }
    return ok;
}

}  // namespace eng
