#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the pictures of the
// project file.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/data/byte_vector.h"

QByteArray EncodeBase64Stream(std::span<const uint8_t> bytes);

// Characters of the base64 text of `bytes` bytes, padding included.
constexpr size_t Base64Length(size_t bytes) { return (bytes + 2) / 3 * 4; }
// Writes the text of `bytes` to `out` (Base64Length(bytes.size()) characters).
void EncodeBase64Into(std::span<const uint8_t> bytes, char* out);

// nullopt when the text is not valid base64: a length that is not a multiple of 4, a character
// outside the alphabet, or "=" anywhere but the end.
std::optional<ByteVector> DecodeBase64Text(std::span<const char> text);
std::optional<ByteVector> DecodeBase64Text(std::span<const char16_t> text);

// The same without vector instructions: the reference the vector code is held to, byte for
// byte (the functions above use AVX2 where the processor has it).
void EncodeBase64IntoPlain(std::span<const uint8_t> bytes, char* out);
std::optional<ByteVector> DecodeBase64Plain(std::span<const char> text);
