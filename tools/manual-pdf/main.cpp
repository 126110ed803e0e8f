// manual-pdf: renders the user manual from its Markdown source to a PDF with Qt's own text
// layout and PDF writer, at build time. Pictures named in the text are read from the source's
// folder and scaled to the text width. A missing or unreadable picture or source is an error:
// a manual without its pictures is not shipped.
//
//   manual-pdf SOURCE.md OUTPUT.pdf [PREVIEW-FOLDER]
//
// With a preview folder each page is also saved as page-N.png, to look at the layout.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <cstdio>
#include <memory>

namespace {

constexpr double kTextWidth = 620;  // layout units of an A4 page with 20 mm margins

// Printing lays out a copy of the document, which asks this one for its pictures.
class ManualDocument : public QTextDocument {
 public:
  QHash<QUrl, QImage> pictures;

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::ImageResource && pictures.contains(name)) return pictures.value(name);
    return QTextDocument::loadResource(type, name);
  }
};

int Fail(const QString& text) {
  std::fprintf(stderr, "manual-pdf: %s\n", qPrintable(text));
  return 1;
}

// Loads every picture the text names into the document; false (with `error`) when one fails.
bool LoadPictures(ManualDocument& doc, const QString& markdown, const QString& folder,
                  QString& error) {
  static const QRegularExpression picture(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
  for (auto m = picture.globalMatch(markdown); m.hasNext();) {
    const QString name = m.next().captured(1);
    const QString path = QFileInfo(folder + u'/' + name).absoluteFilePath();
    QImage image(path);
    if (image.isNull()) {
      error = QStringLiteral("cannot read the picture %1").arg(path);
      return false;
    }
    doc.pictures.insert(QUrl(name), image);
    doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
  }
  return true;
}

// Pictures wider than the text are scaled down to it, keeping their proportions.
void FitPictures(QTextDocument& doc) {
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat format = fragment.charFormat().toImageFormat();
      const QImage image =
          doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
      if (image.isNull() || image.width() <= 0) continue;
      const double width = std::min<double>(image.width(), kTextWidth);
      format.setWidth(width);
      format.setHeight(width * image.height() / image.width());
      QTextCursor cursor(&doc);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(format);
    }
  }
}

// Each page as a picture, laid out as on paper (A4 at 96 dots per inch, 20 mm margins).
void SavePreviews(const QTextDocument& source, const QString& folder) {
  QDir().mkpath(folder);
  // A copy whose parent is the source, so it finds the pictures as the printed copy does.
  std::unique_ptr<QTextDocument> doc(source.clone(const_cast<QTextDocument*>(&source)));
  const QSizeF page(794, 1123);
  const double margin = 76;
  doc->setPageSize(QSizeF(page.width() - 2 * margin, page.height() - 2 * margin));
  for (int n = 0; n < doc->pageCount(); ++n) {
    QImage image(page.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(margin, margin - n * doc->pageSize().height());
    doc->drawContents(&painter, QRectF(0, n * doc->pageSize().height(), doc->pageSize().width(),
                                       doc->pageSize().height()));
    painter.end();
    image.save(QStringLiteral("%1/page-%2.png").arg(folder).arg(n + 1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3 && args.size() != 4)
    return Fail(QStringLiteral("usage: manual-pdf SOURCE.md OUTPUT.pdf [PREVIEW-FOLDER]"));
  QFile source(args[1]);
  if (!source.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read %1").arg(args[1]));
  const QString markdown = QString::fromUtf8(source.readAll());

  ManualDocument doc;
  doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  doc.setDefaultStyleSheet(QStringLiteral("code { font-family: 'DejaVu Sans Mono'; }"));
  QString error;
  if (!LoadPictures(doc, markdown, QFileInfo(args[1]).absolutePath(), error)) return Fail(error);
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  FitPictures(doc);

  const QString partial = args[2] + QStringLiteral(".part");
  {
    QPdfWriter writer(partial);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("XYLOMET user manual"));
    writer.setCreator(QStringLiteral("XYLOMET"));
    doc.print(&writer);
  }
  if (QFileInfo(partial).size() == 0) return Fail(QStringLiteral("cannot write %1").arg(args[2]));
  if (args.size() == 4) SavePreviews(doc, args[3]);
  QFile::remove(args[2]);
  if (!QFile::rename(partial, args[2])) return Fail(QStringLiteral("cannot write %1").arg(args[2]));
  return 0;
}
