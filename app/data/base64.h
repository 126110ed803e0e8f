#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the pictures of the
// project file.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

QByteArray EncodeBase64Stream(std::span<const uint8_t> bytes);

// nullopt when the text is not valid base64: a length that is not a multiple of 4, a character
// outside the alphabet, or "=" anywhere but the end.
std::optional<std::vector<uint8_t>> DecodeBase64Text(std::span<const char> text);
std::optional<std::vector<uint8_t>> DecodeBase64Text(std::span<const char16_t> text);
