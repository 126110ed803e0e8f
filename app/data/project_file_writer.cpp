// The project file writer: the XML text is produced as UTF-8 bytes straight into a buffer that
// goes to the file in large pieces; pictures are encoded from their JPEG bytes into that buffer
// without passing through any string type. The bytes are those of Qt's stream writer (same
// escapes, empty elements closed with "/>", a line break at the end).
#include <QDir>
#include <algorithm>
#include <string>
#include <vector>

#include "app/data/atomic_file.h"
#include "app/data/base64.h"
#include "app/data/project_file.h"
#include "app/data/project_file_names.h"

namespace {

using namespace project_xml;

constexpr size_t kFlushBytes = 1 << 20;
// Picture bytes encoded per piece: a multiple of 3, so pieces join without padding.
constexpr size_t kPictureBlock = 3 << 18;

// XML 1.0 cannot carry most control characters, not even as references; a file holding one
// could never be read again, so they are left out (they are invisible in any case).
QString XmlText(const QString& text) {
  auto allowed = [](char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
  };
  bool clean = true;
  for (QChar c : text) clean = clean && allowed(c.unicode());
  if (clean) return text;  // the usual case: no copy
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (!c.isSurrogate() && allowed(c.unicode())) {
      out += c;
    }
  }
  return out;
}

class XmlOut {
 public:
  explicit XmlOut(ByteSink& sink) : sink_(sink) { buffer_.reserve(kFlushBytes + kPictureBlock / 3 * 4 + 4096); }

  void Declaration() { buffer_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"; }

  void StartElement(const QString& name) {
    CloseStartTag();
    buffer_ += '<';
    AppendName(name);
    names_.push_back(&name);
    open_ = true;
  }

  void EndElement() {
    const QString* name = names_.back();
    names_.pop_back();
    if (open_) {
      buffer_ += "/>";
      open_ = false;
    } else {
      buffer_ += "</";
      AppendName(*name);
      buffer_ += '>';
    }
    FlushWhenFull();
  }

  // Text attribute: escaped as in an attribute value, line breaks and tabs as references so
  // that they survive the reader's whitespace normalisation.
  void Attribute(const QString& name, const QString& value) {
    AttributeStart(name);
    const QByteArray utf8 = XmlText(value).toUtf8();
    for (const char c : utf8) {
      switch (c) {
        case '<': buffer_ += "&lt;"; break;
        case '>': buffer_ += "&gt;"; break;
        case '&': buffer_ += "&amp;"; break;
        case '"': buffer_ += "&quot;"; break;
        case '\t': buffer_ += "&#9;"; break;
        case '\n': buffer_ += "&#10;"; break;
        case '\r': buffer_ += "&#13;"; break;
        default: buffer_ += c;
      }
    }
    buffer_ += '"';
  }

  // Numbers and words that need no escaping.
  void PlainAttribute(const QString& name, const QString& value) {
    AttributeStart(name);
    for (const QChar c : value) buffer_ += static_cast<char>(c.unicode());
    buffer_ += '"';
  }

  void Picture(std::span<const uint8_t> jpeg) {
    CloseStartTag();
    buffer_ += "<![CDATA[";
    for (size_t done = 0; done < jpeg.size();) {
      const size_t piece = std::min(kPictureBlock, jpeg.size() - done);
      const size_t at = buffer_.size();
      buffer_.resize(at + Base64Length(piece));
      EncodeBase64Into(std::span<const uint8_t>(jpeg.data() + done, piece), buffer_.data() + at);
      done += piece;
      FlushWhenFull();
    }
    buffer_ += "]]>";
  }

  void EndDocument() {
    while (!names_.empty()) EndElement();
    buffer_ += '\n';
  }

  bool Flush() {
    ok_ = ok_ && sink_.Write(QByteArrayView(buffer_.data(), static_cast<qsizetype>(buffer_.size())));
    buffer_.clear();
    return ok_;
  }

 private:
  void AppendName(const QString& name) {
    for (const QChar c : name) buffer_ += static_cast<char>(c.unicode());
  }

  void AttributeStart(const QString& name) {
    buffer_ += ' ';
    AppendName(name);
    buffer_ += "=\"";
  }

  void CloseStartTag() {
    if (!open_) return;
    buffer_ += '>';
    open_ = false;
  }

  void FlushWhenFull() {
    if (buffer_.size() >= kFlushBytes) Flush();
  }

  ByteSink& sink_;
  std::string buffer_;
  std::vector<const QString*> names_;
  bool open_ = false;  // a start tag waits for its ">" or "/>"
  bool ok_ = true;
};

QString BoolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

void WritePicture(XmlOut& xml, const TJpegPicture& picture) {
  xml.StartElement(kImage);
  xml.Picture(picture.JpegStream());
  xml.EndElement();
}

void WriteMeasurement(XmlOut& xml, const TMeasurement& ring, const ProjectWriteOptions& options) {
  xml.StartElement(kMeasurement);
  xml.Attribute(kInfo, ring.Info);
  xml.Attribute(kRingWidth, FormatWidth(ring.RingWidth, options.DecimalSeparator));
  xml.Attribute(kEarlywood, FormatWidth(ring.EW, options.DecimalSeparator));
  xml.Attribute(kLatewood, FormatWidth(ring.LW, options.DecimalSeparator));
  if (ring.Img.Width() > 0 && options.SaveImages) WritePicture(xml, ring.Img);
  xml.EndElement();
}

void WriteSeries(XmlOut& xml, const TMeasurementObject& series, const ProjectWriteOptions& options,
                 ProgressReporter& progress) {
  xml.StartElement(kSeries);
  xml.Attribute(kName, series.Name);
  xml.Attribute(kDescription, series.Description);
  xml.PlainAttribute(kRings, QString::number(series.Measurements.size()));
  xml.PlainAttribute(kDensity, BoolText(series.Density));
  xml.Attribute(kSpecies, series.Species);
  xml.Attribute(kLocation, series.Location);
  xml.PlainAttribute(kSapwood, QString::number(series.Sapwood));
  xml.PlainAttribute(kMark, BoolText(series.Mark));
  // By index: a ring measured while the progress step lets the user interface run is appended
  // to this very list.
  for (size_t i = 0; i < series.Measurements.size(); ++i) {
    progress.Step();
    WriteMeasurement(xml, *series.Measurements[i], options);
  }
  xml.EndElement();
}

class FileSink final : public ByteSink {
 public:
  explicit FileSink(AtomicFileWriter& file) : file_(file) {}
  bool Write(QByteArrayView bytes) override { return file_.Write(bytes); }

 private:
  AtomicFileWriter& file_;
};

}  // namespace

bool WriteProjectDocument(const TProject& project, const ProjectWriteOptions& options,
                          ProgressReporter& progress, ByteSink& sink) {
  const int measurements = project.MeasurementCount();
  XmlOut xml(sink);
  xml.Declaration();
  xml.StartElement(kRoot);
  xml.StartElement(kProjectData);
  xml.Attribute(kDescription, project.Description);
  xml.PlainAttribute(kSeriesCount, QString::number(project.MOS.size()));
  xml.PlainAttribute(kObjectCount, QString::number(measurements));
  progress.SetMaximum(static_cast<int>(project.MOS.size()) + measurements + 2);

  if (project.Image.Width() > 0) WritePicture(xml, project.Image);
  for (size_t i = 0; i < project.MOS.size(); ++i) {
    progress.SetSecondLine(QStringLiteral("Formatting measurement data"));
    progress.Step();
    WriteSeries(xml, *project.MOS[i], options, progress);
  }
  progress.SetSecondLine(QStringLiteral("Saving project file"));
  progress.Step();
  xml.EndDocument();
  return xml.Flush();
}

ProjectWriteResult WriteProjectFile(TProject& project, const QString& fileName,
                                    const ProjectWriteOptions& options,
                                    ProgressReporter& progress) {
  progress.Begin(QStringLiteral("Saving project"), QStringLiteral("Creating XML core..."));
  progress.SetPosition(0);
  // Cleared before writing: a change made while the progress steps let the user interface run
  // (a ring measured meanwhile) sets it again and is not taken for saved.
  const bool changedBefore = project.Changed;
  project.Changed = false;
  const QString shown = QDir::toNativeSeparators(fileName);
  // The old file is replaced only when the new one is complete.
  AtomicFileWriter file(fileName);
  FileSink sink(file);
  ProjectWriteResult result{true, {}};
  if (!file.Open()) {
    result = {false, QStringLiteral("Cannot create file \"%1\". %2").arg(shown, file.ErrorString())};
  } else if (!WriteProjectDocument(project, options, progress, sink) || !file.Commit()) {
    result = {false, QStringLiteral("Cannot write file \"%1\". %2").arg(shown, file.ErrorString())};
  }
  if (!result.Ok) project.Changed = project.Changed || changedBefore;
  progress.End();
  project.Filename = fileName;
  return result;
}
