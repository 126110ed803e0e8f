#include <QFile>
#include <QXmlStreamReader>
#include <climits>

#include "app/data/base64.h"
#include "app/data/project_file.h"
#include "app/data/project_file_names.h"

namespace {

using namespace project_xml;

const QString kLoadError = QStringLiteral("Error loading project file");

// Attribute names match exactly first; hand-written files may differ in letter case.
std::optional<QString> Attribute(const QXmlStreamAttributes& attributes, const QString& name) {
  for (const auto& a : attributes)
    if (a.name() == name) return a.value().toString();
  for (const auto& a : attributes)
    if (a.name().compare(name, Qt::CaseInsensitive) == 0) return a.value().toString();
  return std::nullopt;
}

QString Text(const QXmlStreamAttributes& attributes, const QString& name) {
  return Attribute(attributes, name).value_or(QString());
}

bool Boolean(const QXmlStreamAttributes& attributes, const QString& name) {
  return Text(attributes, name).toUpper() == QStringLiteral("TRUE");
}

// Optional "-", decimal digits, within 32 bits; anything else gives 0.
int32_t Integer(const QXmlStreamAttributes& attributes, const QString& name) {
  const QString text = Text(attributes, name);
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : 0;
}

class Reader {
 public:
  Reader(TProject& project, const ProjectReadOptions& options, ProgressReporter& progress)
      : project_(project), options_(options), progress_(progress) {}

  ProjectReadResult Run(QIODevice& device) {
    QXmlStreamReader xml(&device);
    while (!xml.atEnd() && result_.Detail.isEmpty()) {
      switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
          StartElement(xml);
          break;
        case QXmlStreamReader::Characters:
          if (xml.isCDATA()) Picture(xml.text());
          break;
        default:
          break;
      }
    }
    if (result_.Detail.isEmpty() && xml.hasError())
      Fail(QStringLiteral("not well-formed XML at line %1, column %2: %3")
               .arg(xml.lineNumber())
               .arg(xml.columnNumber())
               .arg(xml.errorString()));
    result_.Ok = result_.Detail.isEmpty();
    if (!result_.Ok) result_.Error = kLoadError;
    return result_;
  }

 private:
  void Fail(const QString& detail) {
    if (result_.Detail.isEmpty()) result_.Detail = detail;
  }

  void StartElement(const QXmlStreamReader& xml) {
    const QString name = xml.name().toString().toUpper();
    if (!sawRoot_) {
      sawRoot_ = true;
      // Any other XML document would read as an empty project and pass for one.
      if (name != kRoot) return Fail(QStringLiteral("not a project file (root element <%1>)").arg(xml.name()));
    }
    const QXmlStreamAttributes attributes = xml.attributes();
    if (name == kProjectData) {
      ProjectData(attributes);
    } else if (name == kSeries) {
      Series(attributes);
    } else if (name == kMeasurement) {
      Measurement(attributes);
    }
  }

  void ProjectData(const QXmlStreamAttributes& attributes) {
    project_.Description = Text(attributes, kDescription);
    progress_.SetPosition(0);
    bool ok = false;
    const long long objects = Text(attributes, kObjectCount).toLongLong(&ok);
    if (ok && objects >= 0) progress_.SetMaximum(static_cast<int>(std::min<long long>(objects, INT_MAX - 2) + 2));
    measurement_ = nullptr;
  }

  void Series(const QXmlStreamAttributes& attributes) {
    auto series = std::make_unique<TMeasurementObject>(&project_);
    series->Name = Text(attributes, kName);
    series->Description = Text(attributes, kDescription);
    series->Density = Boolean(attributes, kDensity);
    series->Species = Text(attributes, kSpecies);
    series->Location = Text(attributes, kLocation);
    series->Sapwood = Integer(attributes, kSapwood);
    series->Mark = Boolean(attributes, kMark);
    series_ = &project_.AddSeries(std::move(series));
    measurement_ = nullptr;
    progress_.Step();
  }

  void Measurement(const QXmlStreamAttributes& attributes) {
    if (series_ == nullptr) return Fail(QStringLiteral("a MEASUREMENT comes before any SERIES"));
    auto ring = std::make_unique<TMeasurement>(options_.JpegQuality);
    ring->Info = Text(attributes, kInfo);
    const struct {
      const QString& attribute;
      long double& target;
    } widths[] = {{kRingWidth, ring->RingWidth}, {kEarlywood, ring->EW}, {kLatewood, ring->LW}};
    for (const auto& width : widths) {
      const auto text = Attribute(attributes, width.attribute);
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

  // A damaged picture must not make the ring widths unreachable: it stays empty and is counted.
  void Picture(QStringView text) {
    TJpegPicture& picture = measurement_ ? measurement_->Img : project_.Image;
    auto bytes = DecodeBase64Text(std::span<const char16_t>(text.utf16(), static_cast<size_t>(text.size())));
    if (!bytes || !picture.LoadFromJpegStream(std::move(*bytes))) {
      picture.Clear();
      ++result_.UnreadablePictures;
    }
  }

  TProject& project_;
  const ProjectReadOptions& options_;
  ProgressReporter& progress_;
  ProjectReadResult result_;
  TMeasurementObject* series_ = nullptr;
  TMeasurement* measurement_ = nullptr;
  bool sawRoot_ = false;
};

}  // namespace

namespace {

ProjectReadResult Read(TProject& project, QIODevice* device, const QString& fileName,
                       const ProjectReadOptions& options, ProgressReporter& progress) {
  progress.Begin(QStringLiteral("Loading project ") + ShortenPath(fileName), QString());
  progress.SetPosition(0);
  project.Filename = fileName;
  project.Changed = false;

  ProjectReadResult result;
  QFile file(fileName);
  if (device == nullptr && file.open(QIODevice::ReadOnly)) device = &file;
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
