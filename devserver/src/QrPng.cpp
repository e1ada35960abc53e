/*
 * Encodes the text with libqrencode and paints each dark module as a block of black pixels on a
 * white 8-bit grey canvas. That canvas is then compressed with libpng's simplified API. Returns
 * nothing when either library fails.
 */
#include "QrPng.h"

#include <png.h>
#include <qrencode.h>

#include <memory>
#include <vector>

namespace devserver {

std::optional<std::string> qrCodePng(const std::string &text) {
    // Version 0 lets the encoder pick the smallest symbol that fits; the low bit of each data byte
    // marks a dark module.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!code) {
        return std::nullopt;
    }
    constexpr int scale = 8;
    constexpr int quietZone = 4;
    // A version 1 symbol, 21 modules wide, becomes 29 modules with the quiet zone and a 232 by 232
    // pixel image.
    const int modules = code->width + 2 * quietZone;
    const int side = modules * scale;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side, 255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if ((code->data[y * code->width + x] & 1) == 0) {
                continue;
            }
            for (int dy = 0; dy < scale; ++dy) {
                const std::size_t row = static_cast<std::size_t>(y + quietZone) * scale + dy;
                for (int dx = 0; dx < scale; ++dx) {
                    pixels[row * side + static_cast<std::size_t>(x + quietZone) * scale + dx] = 0;
                }
            }
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side);
    image.height = static_cast<png_uint_32>(side);
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only reports the needed size; the second writes into a
    // string of that size, and the string is then trimmed to what was written.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), side, nullptr)) {
        return std::nullopt;
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), side, nullptr)) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

} // namespace devserver
