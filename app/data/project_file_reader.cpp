// The project file reader: expat's event-driven scanner over the file's bytes. Names, texts and
// pictures stay UTF-8 bytes until a record needs them: picture text goes from the scanner into
// one reused buffer and is decoded from there, never through a UTF-16 string.
#include <expat.h>

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <cstring>
#include <string>
#include <string_view>

#include "app/data/base64.h"
#include "app/data/project_file.h"
#include "app/data/project_file_names.h"

namespace {

using namespace project_xml;

const QString kLoadError = QStringLiteral("Error loading project file");
constexpr size_t kReadChunk = 1 << 20;
constexpr std::string_view kCdataOpen = "<![CDATA[";
// A longer picture text than this is left to expat (it reads it piece by piece).
constexpr size_t kMaxTakenBody = 256 << 20;
// A token longer than a chunk (a huge attribute) is scanned again from its start with every
// chunk; doubling the chunk while nothing completes keeps that linear.
constexpr size_t kMaxReadChunk = 256 << 20;
// Between a name's namespace and its local part (namespace processing on, as Qt's reader has it).
constexpr XML_Char kNamespaceSeparator = '\x01';

// The local part of a name: "SERIES" of "urn:x\x01SERIES".
const char* LocalName(const XML_Char* name) {
  const char* separator = std::strrchr(name, kNamespaceSeparator);
  return separator ? separator + 1 : name;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Letter case aside, as QString compares; ASCII names (all that the writer uses) without a
// conversion. `name` is ASCII.
bool SameIgnoringCase(std::string_view utf8, const QString& name) {
  if (!IsAscii(utf8)) return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).compare(name, Qt::CaseInsensitive) == 0;
  if (static_cast<qsizetype>(utf8.size()) != name.size()) return false;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(static_cast<unsigned char>(utf8[i])) != lower(name[static_cast<qsizetype>(i)].unicode()))
      return false;
  }
  return true;
}

// Element names by their upper-case form, as the file's names are compared.
QString UpperName(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUpper();
}

// The attributes of one start tag as expat hands them: name, value, name, value, ..., null.
class Attributes {
 public:
  explicit Attributes(const XML_Char** pairs) : pairs_(pairs) {}

  // Attribute names match exactly first; hand-written files may differ in letter case.
  const char* Find(const QString& name) const {
    const QByteArray wanted = name.toUtf8();
    for (const XML_Char** a = pairs_; *a; a += 2)
      if (wanted == LocalName(a[0])) return a[1];
    for (const XML_Char** a = pairs_; *a; a += 2)
      if (SameIgnoringCase(LocalName(a[0]), name)) return a[1];
    return nullptr;
  }

  std::optional<QString> Value(const QString& name) const {
    const char* value = Find(name);
    if (value == nullptr) return std::nullopt;
    return QString::fromUtf8(value);
  }

  QString Text(const QString& name) const { return Value(name).value_or(QString()); }

  bool Boolean(const QString& name) const { return Text(name).toUpper() == QStringLiteral("TRUE"); }

  // Optional "-", decimal digits, within 32 bits; anything else gives 0.
  int32_t Integer(const QString& name) const {
    bool ok = false;
    const int value = Text(name).toInt(&ok, 10);
    return ok ? value : 0;
  }

 private:
  const XML_Char** pairs_;
};

class Reader {
 public:
  Reader(TProject& project, const ProjectReadOptions& options, ProgressReporter& progress)
      : project_(project), options_(options), progress_(progress), parser_(XML_ParserCreateNS(nullptr, kNamespaceSeparator)) {
    XML_SetUserData(parser_, this);
    XML_SetStartElementHandler(parser_, [](void* self, const XML_Char* name, const XML_Char** atts) {
      static_cast<Reader*>(self)->StartElement(LocalName(name), atts);
    });
    XML_SetCdataSectionHandler(
        parser_, [](void* self) { static_cast<Reader*>(self)->StartCdata(); },
        [](void* self) { static_cast<Reader*>(self)->EndCdata(); });
    XML_SetCharacterDataHandler(parser_, [](void* self, const XML_Char* text, int length) {
      auto* reader = static_cast<Reader*>(self);
      ++reader->events_;
      if (reader->inCdata_) reader->cdata_.append(text, static_cast<size_t>(length));
    });
    XML_SetUnknownEncodingHandler(parser_, CodePageEncoding, this);
    // Files have always been read as XML 1.0 only.
    XML_SetXmlDeclHandler(parser_, [](void* self, const XML_Char* version, const XML_Char*, int) {
      if (version != nullptr && std::strcmp(version, "1.0") != 0)
        static_cast<Reader*>(self)->Fail(QStringLiteral("unsupported XML version %1").arg(QString::fromUtf8(version)));
    });
  }
  ~Reader() { XML_ParserFree(parser_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Markup goes through expat. A picture's text is taken from the file's bytes directly when
  // expat has just reported the start of a CDATA section exactly there and the text up to
  // "]]>" is valid base64 (letters, digits, "+", "/", "=": characters that are well-formed in
  // any encoding whose ASCII bytes are ASCII): expat is then handed the section's end without
  // its body. Any other text goes through expat as it is, so what is accepted, refused and
  // attached is decided by expat's rules alone.
  ProjectReadResult Run(QIODevice& device) {
    input_ = &device;
    while (result_.Detail.isEmpty()) {
      const char* base = data_.data() + begin_;
      const size_t available = end_ - begin_;
      const char* open = available >= kCdataOpen.size()
                             ? static_cast<const char*>(memmem(base, available, kCdataOpen.data(), kCdataOpen.size()))
                             : nullptr;
      if (open == nullptr) {
        if (eof_) {
          Feed(available, true);
          break;
        }
        // The last bytes may be the start of "<![CDATA[": they wait for the next chunk.
        Feed(available > kCdataOpen.size() ? available - kCdataOpen.size() + 1 : 0, false);
        ReadMore();
        continue;
      }
      const long long openAt = fed_ + (open - base);
      Feed(static_cast<size_t>(open - base) + kCdataOpen.size(), false);
      if (result_.Detail.isEmpty() && inCdata_ && cdataStart_ == openAt) TakeCdataBody();
    }
    result_.Ok = result_.Detail.isEmpty();
    if (!result_.Ok) result_.Error = kLoadError;
    return result_;
  }

 private:
  // Hand-written files may declare another code page (windows-1252, latin-9, Shift_JIS, GBK,
  // ...); expat knows only the UTF and Latin-1 encodings itself. Each byte is either a character
  // or the first of a 2- to 4-byte sequence that the code page's decoder turns into one.
  struct CodePage {
    QStringDecoder decoder;
    std::array<int, 256> lengths{};  // of the sequence each first byte starts
  };

  static int CodePageEncoding(void* self, const XML_Char* name, XML_Encoding* info) {
    auto codePage = std::make_unique<CodePage>(CodePage{QStringDecoder(name)});
    if (!codePage->decoder.isValid()) return XML_STATUS_ERROR;
    bool multiByte = false;
    for (int byte = 0; byte < 256; ++byte) {
      info->map[byte] = -1;  // no character: expat refuses it where it stands
      std::string sequence(1, static_cast<char>(byte));
      for (int length = 1; length <= 4; ++length, sequence += '\xA1') {
        const int character = Decode(*codePage, sequence.data(), length);
        if (character < 0) continue;
        info->map[byte] = length == 1 ? character : -length;
        codePage->lengths[static_cast<size_t>(byte)] = length;
        multiByte = multiByte || length > 1;
        break;
      }
    }
    for (int byte = 0; byte < 0x80; ++byte)
      if (info->map[byte] != byte) static_cast<Reader*>(self)->asciiEncoding_ = false;
    info->data = multiByte ? codePage.release() : nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    if (multiByte) {
      info->convert = [](void* data, const char* bytes) {
        auto* page = static_cast<CodePage*>(data);
        return Decode(*page, bytes, page->lengths[static_cast<unsigned char>(bytes[0])]);
      };
      info->release = [](void* data) { delete static_cast<CodePage*>(data); };
    }
    return XML_STATUS_OK;
  }

  // The one character (within 16 bits, as expat requires) that `length` bytes decode to, or -1.
  static int Decode(CodePage& page, const char* bytes, int length) {
    page.decoder.resetState();
    const QString text = page.decoder.decode(QByteArrayView(bytes, length));
    if (page.decoder.hasError() || text.size() != 1 || text[0].isSurrogate()) return -1;
    return text[0].unicode();
  }

  // Reads the next chunk behind what is left; false at the end of the file or on an error.
  bool ReadMore() {
    if (eof_) return false;
    if (begin_ > 0) {
      std::memmove(data_.data(), data_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    // While nothing completes (a huge attribute), expat scans its unfinished token again with
    // every piece: doubling the piece keeps that linear.
    chunk_ = events_ == eventsAtLastRead_ ? std::min(chunk_ * 2, kMaxReadChunk) : kReadChunk;
    eventsAtLastRead_ = events_;
    // A small file needs no chunk-sized buffer: what is left of it, and one byte to see the end.
    size_t want = chunk_;
    if (!input_->isSequential())
      want = std::min<size_t>(chunk_, static_cast<size_t>(std::max<qint64>(input_->bytesAvailable(), 0)) + 1);
    if (data_.size() < end_ + want) data_.resize(end_ + want);
    const qint64 got = input_->read(data_.data() + end_, static_cast<qint64>(want));
    if (got < 0) {
      Fail(QStringLiteral("cannot read the file: %1").arg(input_->errorString()));
      return false;
    }
    end_ += static_cast<size_t>(got);
    eof_ = got == 0;
    return got > 0;
  }

  // Hands the next `size` bytes of the buffer to expat.
  void Feed(size_t size, bool final) {
    const char* bytes = data_.data() + begin_;
    begin_ += size;
    fed_ += static_cast<long long>(size);
    if (XML_Parse(parser_, bytes, static_cast<int>(size), final) == XML_STATUS_ERROR && result_.Detail.isEmpty())
      Fail(QStringLiteral("not well-formed XML at line %1, byte %2: %3")
               .arg(XML_GetCurrentLineNumber(parser_))
               .arg(XML_GetCurrentByteIndex(parser_) + skipped_ + 1)
               .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser_)))));
  }

  // Right after expat reported a CDATA start: the body up to "]]>", decoded from the buffer when
  // it is valid base64; otherwise left for expat.
  void TakeCdataBody() {
    if (!asciiEncoding_) return;
    size_t searched = 0;
    for (;;) {
      const char* body = data_.data() + begin_;
      const size_t available = end_ - begin_;
      for (const char* close = static_cast<const char*>(std::memchr(body + searched, ']', available - searched));
           close != nullptr;
           close = static_cast<const char*>(std::memchr(close + 1, ']', available - (close + 1 - body)))) {
        if (available - (close - body) < 3) break;  // "]]>" may continue in the next chunk
        if (close[1] != ']' || close[2] != '>') continue;
        const size_t length = static_cast<size_t>(close - body);
        auto bytes = DecodeBase64Text(std::span<const char>(body, length));
        if (!bytes) return;  // expat reads it and rules on it
        SetPicture(std::move(bytes));
        bodyTaken_ = true;
        begin_ += length;
        skipped_ += static_cast<long long>(length);
        return;
      }
      searched = available > 2 ? available - 2 : 0;
      if (available > kMaxTakenBody || !ReadMore()) return;
    }
  }

  void Fail(const QString& detail) {
    if (result_.Detail.isEmpty()) result_.Detail = detail;
    XML_StopParser(parser_, XML_FALSE);
  }

  void StartElement(const XML_Char* name, const XML_Char** pairs) {
    ++events_;
    const std::string_view raw(name);
    if (!sawRoot_) {
      sawRoot_ = true;
      // Any other XML document would read as an empty project and pass for one.
      if (UpperName(raw) != kRoot)
        return Fail(QStringLiteral("not a project file (root element <%1>)").arg(QString::fromUtf8(name)));
    }
    const Attributes attributes(pairs);
    if (SameName(raw, kProjectData)) {
      ProjectData(attributes);
    } else if (SameName(raw, kSeries)) {
      Series(attributes);
    } else if (SameName(raw, kMeasurement)) {
      Measurement(attributes);
    }
  }

  // The element's name in upper case equals `upper` (ASCII names compare byte by byte).
  static bool SameName(std::string_view raw, const QString& upper) {
    if (!IsAscii(raw)) return UpperName(raw) == upper;
    if (static_cast<qsizetype>(raw.size()) != upper.size()) return false;
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != upper[static_cast<qsizetype>(i)].unicode()) return false;
    }
    return true;
  }

  void ProjectData(const Attributes& attributes) {
    project_.Description = attributes.Text(kDescription);
    progress_.SetPosition(0);
    bool ok = false;
    const long long objects = attributes.Text(kObjectCount).toLongLong(&ok);
    if (ok && objects >= 0) progress_.SetMaximum(static_cast<int>(std::min<long long>(objects, INT_MAX - 2) + 2));
    measurement_ = nullptr;
  }

  void Series(const Attributes& attributes) {
    auto series = std::make_unique<TMeasurementObject>(&project_);
    series->Name = attributes.Text(kName);
    series->Description = attributes.Text(kDescription);
    series->Density = attributes.Boolean(kDensity);
    series->Species = attributes.Text(kSpecies);
    series->Location = attributes.Text(kLocation);
    series->Sapwood = attributes.Integer(kSapwood);
    series->Mark = attributes.Boolean(kMark);
    series_ = &project_.AddSeries(std::move(series));
    measurement_ = nullptr;
    progress_.Step();
  }

  void Measurement(const Attributes& attributes) {
    if (series_ == nullptr) return Fail(QStringLiteral("a MEASUREMENT comes before any SERIES"));
    auto ring = std::make_unique<TMeasurement>(options_.JpegQuality);
    ring->Info = attributes.Text(kInfo);
    const struct {
      const QString& attribute;
      long double& target;
    } widths[] = {{kRingWidth, ring->RingWidth}, {kEarlywood, ring->EW}, {kLatewood, ring->LW}};
    for (const auto& width : widths) {
      const auto text = attributes.Value(width.attribute);
      if (!text || !ParseWidth(*text, options_.DecimalSeparator, width.target))
        return Fail(QStringLiteral("measurement %1 of series \"%2\": %3 is %4")
                        .arg(series_->Measurements.size() + 1)
                        .arg(series_->Name, width.attribute,
                             text ? QStringLiteral("not a number: \"%1\"").arg(text->left(40))
                                  : QStringLiteral("missing")));
    }
    measurement_ = &series_->AddMeasurement(std::move(ring));
    progress_.Step();
  }

  void StartCdata() {
    ++events_;
    inCdata_ = true;
    cdataStart_ = XML_GetCurrentByteIndex(parser_);
    cdata_.clear();  // keeps its capacity: one buffer serves every picture
  }

  void EndCdata() {
    inCdata_ = false;
    if (bodyTaken_) {
      bodyTaken_ = false;
      return;
    }
    SetPicture(DecodeBase64Text(std::span<const char>(cdata_.data(), cdata_.size())));
  }

  // A damaged picture must not make the ring widths unreachable: it stays empty and is counted.
  void SetPicture(std::optional<ByteVector> bytes) {
    TJpegPicture& picture = measurement_ ? measurement_->Img : project_.Image;
    if (!bytes || !picture.LoadFromJpegStream(std::move(*bytes))) {
      picture.Clear();
      ++result_.UnreadablePictures;
    }
  }

  TProject& project_;
  const ProjectReadOptions& options_;
  ProgressReporter& progress_;
  XML_Parser parser_;
  ProjectReadResult result_;
  TMeasurementObject* series_ = nullptr;
  TMeasurement* measurement_ = nullptr;
  bool sawRoot_ = false;
  bool inCdata_ = false;
  std::string cdata_;
  long long events_ = 0;  // handler calls so far, to see whether a chunk completed anything
  long long eventsAtLastRead_ = -1;
  QIODevice* input_ = nullptr;
  std::vector<char> data_;  // file bytes read and not yet handed on: [begin_, end_)
  size_t begin_ = 0;
  size_t end_ = 0;
  size_t chunk_ = kReadChunk;
  bool eof_ = false;
  long long fed_ = 0;          // bytes handed to expat so far (its byte positions)
  long long skipped_ = 0;      // picture bytes taken past expat, for positions in the file
  long long cdataStart_ = -1;  // expat's position of the last CDATA start
  bool bodyTaken_ = false;     // the open CDATA section's body was taken from the buffer
  bool asciiEncoding_ = true;  // the document's ASCII bytes are ASCII characters
};

ProjectReadResult Read(TProject& project, QIODevice* device, const QString& fileName,
                       const ProjectReadOptions& options, ProgressReporter& progress) {
  progress.Begin(QStringLiteral("Loading project ") + ShortenPath(fileName), QString());
  progress.SetPosition(0);
  project.Filename = fileName;
  project.Changed = false;

  ProjectReadResult result;
  QFile file(fileName);
  // Unbuffered: the scanner's own buffer is the only copy of the bytes in flight.
  if (device == nullptr && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) device = &file;
  if (device == nullptr) {
    result.Error = kLoadError;
    result.Detail = QStringLiteral("cannot open the file: %1").arg(file.errorString());
  } else {
    result = Reader(project, options, progress).Run(*device);
  }
  progress.End();
  project.Filename = fileName;
  if (result.Ok) project.ActiveSeries = project.MOS.empty() ? nullptr : project.MOS.front().get();
  return result;
}

}  // namespace

ProjectReadResult ReadProjectFile(TProject& project, const QString& fileName,
                                  const ProjectReadOptions& options, ProgressReporter& progress) {
  return Read(project, nullptr, fileName, options, progress);
}

ProjectReadResult ReadProjectDevice(TProject& project, QIODevice& device, const QString& fileName,
                                    const ProjectReadOptions& options, ProgressReporter& progress) {
  return Read(project, &device, fileName, options, progress);
}
