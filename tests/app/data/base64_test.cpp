/*
 * Checks the Base64 encoder and decoder: known vectors in both char and char16_t text, round trips
 * of lengths around 52488 bytes, rejection of malformed text, and agreement of the vector code
 * with the plain reference functions.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/data/base64.h"

namespace {

ByteVector Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::optional<ByteVector> Decode(const std::string& text) {
  return DecodeBase64Text(std::span<const char>(text.data(), text.size()));
}

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(EncodeBase64Stream(Bytes(plain)), QByteArray(encoded)) << plain;
    EXPECT_EQ(Decode(encoded), Bytes(plain)) << encoded;
    // The same text as char16_t must decode alike.
    const std::u16string wide(encoded, encoded + std::char_traits<char>::length(encoded));
    EXPECT_EQ(DecodeBase64Text(std::span<const char16_t>(wide.data(), wide.size())), Bytes(plain));
  }
}

TEST(Base64, EveryByteValueAndLengthsAcrossBlockSizesRoundTrip) {
  for (size_t size : {size_t{255}, size_t{52487}, size_t{52488}, size_t{52489}, size_t{3 * 52488 + 2}}) {
    ByteVector bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    const QByteArray text = EncodeBase64Stream(bytes);
    // Output is padded to whole groups of four with no line breaks: 255 bytes give 340 characters.
    EXPECT_EQ(static_cast<size_t>(text.size()), (size + 2) / 3 * 4);
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(Decode(text.toStdString()), bytes) << size;
  }
  // These bytes encode to the alphabet's last two characters, '+' and '/'.
  EXPECT_EQ(EncodeBase64Stream(Bytes("\xFB\xFF")), QByteArray("+/8="));
}

TEST(Base64, RejectsInvalidText) {
  // Bad padding, lengths not a multiple of four, whitespace, a foreign character, padding in
  // front, data after padding, and bytes above 127.
  for (const char* bad : {"Zg=", "Zm9", "Zm9v\n", "Zm 9", "Zm9*", "=Zm9", "Z===", "Zg=a",
                          "Zg==Zm9v", "Zm8=Zm9v", "\xC3\xA4Zm9"})
    EXPECT_FALSE(Decode(bad)) << bad;
  const std::u16string wide = u"Zm9\u0176";  // a character whose low byte is in the alphabet
  EXPECT_FALSE(DecodeBase64Text(std::span<const char16_t>(wide.data(), wide.size())));
}

// The vector code against the plain reference: every length across several vector blocks and
// their remainders, then every character of the alphabet and every foreign byte at every
// position of texts long enough for the vector path.
TEST(Base64, VectorCodeEqualsThePlainReference) {
  uint32_t state = 7;
  // A fixed linear congruential generator, so a failing run repeats exactly.
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (size_t size = 0; size <= 200; ++size) {
    ByteVector bytes(size);
    for (auto& b : bytes) b = static_cast<uint8_t>(next() >> 24);
    // The reference encoder writes into a buffer sized by Base64Length.
    std::string plain(Base64Length(size), '\0');
    EncodeBase64IntoPlain(bytes, plain.data());
    EXPECT_EQ(EncodeBase64Stream(bytes).toStdString(), plain) << size;
    EXPECT_EQ(Decode(plain), bytes) << size;
  }
  std::string text(96, 'A');
  // The top six bits pick one of the 64 alphabet characters.
  for (size_t i = 0; i < text.size(); ++i) text[i] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[next() >> 26];
  for (size_t position = 0; position < text.size(); ++position)
    for (int value = 0; value < 256; ++value) {
      std::string changed = text;
      changed[position] = static_cast<char>(value);
      const auto reference = DecodeBase64Plain(std::span<const char>(changed.data(), changed.size()));
      // Both must also agree on rejection; ASSERT stops at the first difference instead of
      // reporting thousands.
      ASSERT_EQ(Decode(changed), reference) << position << " " << value;
    }
}

}  // namespace
