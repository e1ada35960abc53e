#pragma once

#include <optional>
#include <string>

namespace devserver {

// The text as a QR code in a grey-scale PNG: 8 pixels per module and a quiet zone of four
// modules, large enough for a camera picture of a screen or a print-out to decode.
std::optional<std::string> qrCodePng(const std::string &text);

} // namespace devserver
