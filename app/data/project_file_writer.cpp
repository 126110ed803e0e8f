#include <QDir>
#include <QXmlStreamWriter>

#include "app/data/atomic_file.h"
#include "app/data/base64.h"
#include "app/data/project_file.h"
#include "app/data/project_file_names.h"

namespace {

using namespace project_xml;

// Lets QXmlStreamWriter write through the atomic file writer.
class AtomicFileDevice final : public QIODevice {
 public:
  explicit AtomicFileDevice(AtomicFileWriter& file) : file_(file) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    return file_.Write(QByteArrayView(data, size)) ? size : -1;
  }

 private:
  AtomicFileWriter& file_;
};

QString BoolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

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

void WritePicture(QXmlStreamWriter& xml, const TJpegPicture& picture) {
  xml.writeStartElement(kImage);
  xml.writeCDATA(QString::fromLatin1(EncodeBase64Stream(picture.JpegStream())));
  xml.writeEndElement();
}

void WriteMeasurement(QXmlStreamWriter& xml, const TMeasurement& ring,
                      const ProjectWriteOptions& options) {
  xml.writeStartElement(kMeasurement);
  xml.writeAttribute(kInfo, XmlText(ring.Info));
  xml.writeAttribute(kRingWidth, FormatWidth(ring.RingWidth, options.DecimalSeparator));
  xml.writeAttribute(kEarlywood, FormatWidth(ring.EW, options.DecimalSeparator));
  xml.writeAttribute(kLatewood, FormatWidth(ring.LW, options.DecimalSeparator));
  if (ring.Img.Width() > 0 && options.SaveImages) WritePicture(xml, ring.Img);
  xml.writeEndElement();
}

void WriteSeries(QXmlStreamWriter& xml, const TMeasurementObject& series,
                 const ProjectWriteOptions& options, ProgressReporter& progress) {
  xml.writeStartElement(kSeries);
  xml.writeAttribute(kName, XmlText(series.Name));
  xml.writeAttribute(kDescription, XmlText(series.Description));
  xml.writeAttribute(kRings, QString::number(series.Measurements.size()));
  xml.writeAttribute(kDensity, BoolText(series.Density));
  xml.writeAttribute(kSpecies, XmlText(series.Species));
  xml.writeAttribute(kLocation, XmlText(series.Location));
  xml.writeAttribute(kSapwood, QString::number(series.Sapwood));
  xml.writeAttribute(kMark, BoolText(series.Mark));
  // By index: a ring measured while the progress step lets the user interface run is appended
  // to this very list.
  for (size_t i = 0; i < series.Measurements.size(); ++i) {
    progress.Step();
    WriteMeasurement(xml, *series.Measurements[i], options);
  }
  xml.writeEndElement();
}

ProjectWriteResult WriteDocument(const TProject& project, const QString& fileName,
                                 const ProjectWriteOptions& options, ProgressReporter& progress) {
  const QString shown = QDir::toNativeSeparators(fileName);
  // The old file is replaced only when the new one is complete.
  AtomicFileWriter file(fileName);
  if (!file.Open())
    return {false, QStringLiteral("Cannot create file \"%1\". %2").arg(shown, file.ErrorString())};
  AtomicFileDevice device(file);

  const int measurements = project.MeasurementCount();
  QXmlStreamWriter xml(&device);
  xml.setAutoFormatting(false);
  xml.writeStartDocument(QStringLiteral("1.0"));
  xml.writeStartElement(kRoot);
  xml.writeStartElement(kProjectData);
  xml.writeAttribute(kDescription, XmlText(project.Description));
  xml.writeAttribute(kSeriesCount, QString::number(project.MOS.size()));
  xml.writeAttribute(kObjectCount, QString::number(measurements));
  progress.SetMaximum(static_cast<int>(project.MOS.size()) + measurements + 2);

  if (project.Image.Width() > 0) WritePicture(xml, project.Image);
  for (size_t i = 0; i < project.MOS.size(); ++i) {
    progress.SetSecondLine(QStringLiteral("Formatting measurement data"));
    progress.Step();
    WriteSeries(xml, *project.MOS[i], options, progress);
  }
  progress.SetSecondLine(QStringLiteral("Saving project file"));
  progress.Step();
  xml.writeEndDocument();

  if (xml.hasError() || !file.Commit())
    return {false, QStringLiteral("Cannot write file \"%1\". %2").arg(shown, file.ErrorString())};
  return {true, {}};
}

}  // namespace

ProjectWriteResult WriteProjectFile(TProject& project, const QString& fileName,
                                    const ProjectWriteOptions& options,
                                    ProgressReporter& progress) {
  progress.Begin(QStringLiteral("Saving project"), QStringLiteral("Creating XML core..."));
  progress.SetPosition(0);
  // Cleared before writing: a change made while the progress steps let the user interface run
  // (a ring measured meanwhile) sets it again and is not taken for saved.
  const bool changedBefore = project.Changed;
  project.Changed = false;
  const ProjectWriteResult result = WriteDocument(project, fileName, options, progress);
  if (!result.Ok) project.Changed = project.Changed || changedBefore;
  progress.End();
  project.Filename = fileName;
  return result;
}
