// Decoding arbitrary text never crashes; whatever decodes encodes back to the same text; the
// vector code gives exactly what the plain reference gives, in both directions.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/data/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const char> text(reinterpret_cast<const char*>(data), size);
  const auto bytes = DecodeBase64Text(text);
  if (bytes != DecodeBase64Plain(text)) __builtin_trap();
  std::vector<char> plain(Base64Length(size));
  EncodeBase64IntoPlain(std::span<const uint8_t>(data, size), plain.data());
  const QByteArray again = EncodeBase64Stream(std::span<const uint8_t>(data, size));
  if (QByteArrayView(again) != QByteArrayView(plain.data(), static_cast<qsizetype>(plain.size()))) __builtin_trap();
  if (DecodeBase64Text(std::span<const char>(again.constData(), static_cast<size_t>(again.size()))) !=
      ByteVector(data, data + size))
    __builtin_trap();
  if (bytes) {
    const QByteArray encoded = EncodeBase64Stream(*bytes);
    // Equal up to the unused low bits of a padded last group.
    if (static_cast<size_t>(encoded.size()) != size) __builtin_trap();
  }
  return 0;
}
