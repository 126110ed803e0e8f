#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "app/export/ansi_codepage.h"

namespace {
// Length of the UTF-8 sequence that starts with this byte (1 for a stray continuation byte).
int SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

QByteArray ToAnsiCodePage(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  QByteArray out;
  iconv_t cd = iconv_open("WINDOWS-1252", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // No converter: keep ASCII, mark everything else.
    for (char c : utf8)
      if (static_cast<unsigned char>(c) < 0x80) out += c;
      else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out += '?';
    return out;
  }
  out.resize(utf8.size());  // Windows-1252 never needs more bytes than UTF-8
  char* in = utf8.data();
  size_t inLeft = static_cast<size_t>(utf8.size());
  char* dest = out.data();
  size_t destLeft = static_cast<size_t>(out.size());
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dest, &destLeft) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    // A character without a place in the code page.
    const size_t skip = std::min<size_t>(inLeft, SequenceLength(static_cast<unsigned char>(*in)));
    in += skip;
    inLeft -= skip;
    *dest++ = '?';
    --destLeft;
  }
  iconv_close(cd);
  out.resize(dest - out.data());
  return out;
}
