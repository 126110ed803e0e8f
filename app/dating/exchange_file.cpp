#include "app/dating/exchange_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/dating/heidelberg_reader.h"
#include "app/dating/tucson_reader.h"

namespace {

// Ring-width files are a few hundred kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxFileBytes = 64LL * 1024 * 1024;

// Only a dot after the last slash or backslash counts, so "data.v2/file" has no extension. The
// result keeps the dot: "A.RWL" gives ".rwl".
std::string LowerExtension(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  const size_t slash = fileName.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string extension(fileName.substr(dot));
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension;
}

ExchangeReadResult Failure(const std::string& fileName, const std::string& reason) {
  ExchangeReadResult result;
  result.Error = ExchangeIssue{fileName, 0, reason};
  return result;
}

}  // namespace

ExchangeFormat ExchangeFormatOf(std::string_view fileName) {
  const std::string extension = LowerExtension(fileName);
  if (extension == ".rwl") return ExchangeFormat::Tucson;
  if (extension == ".fh") return ExchangeFormat::Heidelberg;
  return ExchangeFormat::None;
}

ExchangeReadResult ReadExchangeText(ExchangeFormat format, std::string_view bytes,
                                    const std::string& fileName) {
  switch (format) {
    case ExchangeFormat::Tucson: return ReadTucson(bytes, fileName);
    case ExchangeFormat::Heidelberg: return ReadHeidelberg(bytes, fileName);
    case ExchangeFormat::None: break;
  }
  return Failure(fileName, "not a Tucson (.rwl) or Heidelberg (.fh) file");
}

ExchangeReadResult ReadExchangeFile(const std::string& fileName) {
  const ExchangeFormat format = ExchangeFormatOf(fileName);
  // The extension is checked first, so a file of another format is never opened.
  if (format == ExchangeFormat::None)
    return Failure(fileName, "not a Tucson (.rwl) or Heidelberg (.fh) file");
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return Failure(fileName, std::string("cannot open: ") + std::strerror(errno));
  // The size comes from seeking to the end. tellg gives -1 where that is not possible, which the
  // next check reports.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return Failure(fileName, "cannot read (not a regular file?)");
  if (size > kMaxFileBytes) return Failure(fileName, "too large for a ring-width file");
  in.seekg(0, std::ios::beg);
  // The buffer is sized exactly and filled by one read. A short read fails instead of passing on
  // trailing zero bytes.
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), size)) return Failure(fileName, "cannot read");
  return ReadExchangeText(format, bytes, fileName);
}
