// The export wizard's header, pages and buttons.
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/ui/export/export_series_model.h"
#include "app/ui/export/tf_export.h"

namespace {

// A blank page widget with an object name, so pages can be found by name.
QWidget* Page(const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  return page;
}

// A fixed-pitch editor that scrolls both ways and never wraps: lines stay as the file has them.
QPlainTextEdit* PreviewMemo(const char* name) {
  auto* memo = new QPlainTextEdit;
  memo->setObjectName(QString::fromLatin1(name));
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Scroll bars are always on, so the preview does not change width as text is filled in.
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

QLineEdit* Edit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QPushButton* UpdateButton(const char* name) {
  auto* button = new QPushButton(QStringLiteral("Update"));
  button->setObjectName(QString::fromLatin1(name));
  // With autoDefault off, pressing Enter elsewhere in the dialog does not press this button.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Builds the whole dialog in order: header, the five pages, the losses panel and the button row,
// and only then the connections, which need widgets the page builders create, such as BB_UpdateFH
// and SE_ASCIILines.
void TF_Export::BuildWindow() {
  setObjectName(QStringLiteral("F_Export"));
  setWindowTitle(QStringLiteral("XYLOMET"));
  // A tool window with only a title and a close button.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 8);
  column->addWidget(BuildHeader());

  // Pages go into the stack in the order TS_1, TS_2, TS_FH, TS_Tucson, TS_ASCII, so their stack
  // indices are 0 to 4.
  PCE = new QStackedWidget;  // a page control without tabs
  PCE->setObjectName(QStringLiteral("PCE"));
  TS_1 = BuildFormatPage();
  TS_2 = BuildSeriesPage();
  TS_FH = BuildHeidelbergPage();
  TS_Tucson = BuildTucsonPage();
  TS_ASCII = BuildAsciiPage();
  for (QWidget* page : {TS_1, TS_2, TS_FH, TS_Tucson, TS_ASCII}) PCE->addWidget(page);
  auto* pages = new QVBoxLayout;
  pages->setContentsMargins(12, 4, 12, 0);
  pages->addWidget(PCE, 1);

  L_Losses = new QLabel;
  L_Losses->setObjectName(QStringLiteral("L_Losses"));
  L_Losses->setWordWrap(true);
  // Rich text, so the losses can be listed with markup inside the yellow notice.
  L_Losses->setTextFormat(Qt::RichText);
  L_Losses->setStyleSheet(QStringLiteral(
      "QLabel { background: #fff4cc; border: 1px solid #d8b84a; padding: 4px; color: #3a2e00; }"));
  // A long list scrolls instead of squeezing the preview.
  auto* losses = new QScrollArea;
  losses->setObjectName(QStringLiteral("P_Losses"));
  losses->setWidget(L_Losses);
  losses->setWidgetResizable(true);
  losses->setFrameShape(QFrame::NoFrame);
  // At most 110 pixels tall; the scroll area takes the rest.
  losses->setMaximumHeight(110);
  P_Losses = losses;
  // Starts hidden; the page layout sees no space for it until it is shown.
  P_Losses->hide();
  pages->addWidget(P_Losses);
  column->addLayout(pages, 1);

  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  column->addWidget(line);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 12, 0);
  buttons->addStretch(1);
  B_Cancel = new QPushButton(QStringLiteral("&Cancel"));
  B_Cancel->setObjectName(QStringLiteral("B_Cancel"));
  B_Back = new QPushButton(QStringLiteral("Back"));
  B_Back->setObjectName(QStringLiteral("B_Back"));
  B_Continue = new QPushButton(QStringLiteral("Continue"));
  B_Continue->setObjectName(QStringLiteral("B_Continue"));
  // The three buttons share settings: no auto-default, so Enter does not trigger them, and a
  // common minimum width.
  for (QPushButton* b : {B_Cancel, B_Back, B_Continue}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    buttons->addWidget(b);
  }
  // Layout items are stretch 0, Cancel 1, Back 2 and Continue 3, so this puts a 16-pixel gap
  // between Cancel and Back.
  buttons->insertSpacing(2, 16);
  column->addLayout(buttons);

  // Cancel closes the dialog through reject.
  connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(B_Back, &QPushButton::clicked, this, [this] { B_BackClick(); });
  connect(B_Continue, &QPushButton::clicked, this, [this] { B_ContinueClick(); });
  connect(BB_UpdateFH, &QPushButton::clicked, this, [this] { BB_UpdateFHClick(); });
  connect(BB_UpdateTucson, &QPushButton::clicked, this, [this] { BB_UpdateTucsonClick(); });
  // Any change to the ASCII options rewrites the ASCII preview at once, while the Heidelberg and
  // Tucson previews change only through their Update buttons.
  for (QSpinBox* spin : {SE_ASCIILines, SE_ASCIILen})
    connect(spin, &QSpinBox::valueChanged, this, [this] { WriteASCII(); });
  for (QComboBox* box : {CB_ASCIISEP, CB_ASCIIFILL})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { WriteASCII(); });
  resize(720, 580);
}

QWidget* TF_Export::BuildHeader() {
  auto* header = new QFrame;
  header->setObjectName(QStringLiteral("P_Header"));
  // autoFillBackground is needed for the palette's white Window color to be painted.
  header->setAutoFillBackground(true);
  QPalette palette = header->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  header->setPalette(palette);
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(16, 10, 16, 10);
  L_Title = new QLabel(QStringLiteral("Exporting data"));
  QFont bold = L_Title->font();
  bold.setBold(true);
  L_Title->setFont(bold);
  L_Instruction = new QLabel;
  L_Instruction->setObjectName(QStringLiteral("L_Instruction"));
  L_Instruction->setIndent(12);
  // Two lines always, so the pages do not jump between one- and two-line instructions.
  L_Instruction->setMinimumHeight(2 * L_Instruction->fontMetrics().lineSpacing());
  L_Instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(L_Title);
  column->addWidget(L_Instruction);
  // The wrapper stacks the white header and a sunken line with no gap between them.
  auto* outer = new QWidget;
  auto* outerColumn = new QVBoxLayout(outer);
  outerColumn->setContentsMargins(0, 0, 0, 0);
  outerColumn->setSpacing(0);
  outerColumn->addWidget(header);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  outerColumn->addWidget(line);
  return outer;
}

QWidget* TF_Export::BuildFormatPage() {
  QWidget* page = Page("TS_1");
  auto* column = new QVBoxLayout(page);
  auto* group = new QGroupBox(QStringLiteral("File format"));
  auto* groupColumn = new QVBoxLayout(group);
  RB_FH = new QRadioButton(QStringLiteral("Format Heidelberg"));
  RB_FH->setObjectName(QStringLiteral("RB_FH"));
  RB_Tucson = new QRadioButton(QStringLiteral("Tucson RWL"));
  RB_Tucson->setObjectName(QStringLiteral("RB_Tucson"));
  RB_ASCII = new QRadioButton(QStringLiteral("Free ASCII format"));
  RB_ASCII->setObjectName(QStringLiteral("RB_ASCII"));
  // Heidelberg is chosen by default; radio buttons in one group box are exclusive.
  RB_FH->setChecked(true);
  for (QRadioButton* b : {RB_FH, RB_Tucson, RB_ASCII}) groupColumn->addWidget(b);
  column->addWidget(group);
  column->addStretch(1);
  return page;
}

QWidget* TF_Export::BuildSeriesPage() {
  QWidget* page = Page("TS_2");
  auto* column = new QVBoxLayout(page);
  VSTP = new QTreeView;
  VSTP->setObjectName(QStringLiteral("VSTP"));
  // The model is parented to the dialog, so it lives as long as the dialog does.
  VSTPModel = new TExportSeriesModel(this);
  VSTP->setModel(VSTPModel);
  VSTP->setRootIsDecorated(false);
  VSTP->setUniformRowHeights(true);
  VSTP->setAllColumnsShowFocus(true);
  VSTP->header()->setStretchLastSection(true);
  // Fixed starting widths for the series and ring columns; the last column stretches to fill.
  VSTP->header()->resizeSection(TExportSeriesModel::ColSeries, 260);
  VSTP->header()->resizeSection(TExportSeriesModel::ColRings, 70);
  column->addWidget(VSTP);
  return page;
}

QWidget* TF_Export::BuildHeidelbergPage() {
  QWidget* page = Page("TS_FH");
  auto* grid = new QGridLayout(page);
  E_Loc = Edit("E_Loc");
  E_Comment = Edit("E_Comment");
  M_FH = PreviewMemo("M_FH");
  BB_UpdateFH = UpdateButton("BB_UpdateFH");
  grid->addWidget(new QLabel(QStringLiteral("Location")), 0, 0);
  grid->addWidget(E_Loc, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Comment")), 1, 0);
  grid->addWidget(E_Comment, 1, 1);
  grid->addWidget(BB_UpdateFH, 1, 2);
  // The preview spans all three columns under the fields and takes the spare height.
  grid->addWidget(M_FH, 2, 0, 1, 3);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

QWidget* TF_Export::BuildTucsonPage() {
  QWidget* page = Page("TS_Tucson");
  auto* grid = new QGridLayout(page);
  E_Identifier = Edit("E_Identifier");
  E_Identifier->setMaximumWidth(140);
  M_Tuc = PreviewMemo("M_Tuc");
  BB_UpdateTucson = UpdateButton("BB_UpdateTucson");
  grid->addWidget(new QLabel(QStringLiteral("Identifier Prefix")), 0, 0);
  grid->addWidget(E_Identifier, 0, 1);
  grid->addWidget(BB_UpdateTucson, 0, 3);
  grid->addWidget(M_Tuc, 1, 0, 1, 4);
  grid->setRowStretch(1, 1);
  // Column 2 stretches, pushing the Update button right while the identifier edit stays narrow.
  grid->setColumnStretch(2, 1);
  return page;
}

QWidget* TF_Export::BuildAsciiPage() {
  QWidget* page = Page("TS_ASCII");
  auto* grid = new QGridLayout(page);
  SE_ASCIILines = new QSpinBox;
  SE_ASCIILines->setObjectName(QStringLiteral("SE_ASCIILines"));
  // From 1 to 10 values per line, starting at 10.
  SE_ASCIILines->setRange(1, 10);
  SE_ASCIILines->setValue(10);
  CB_ASCIISEP = new QComboBox;
  CB_ASCIISEP->setObjectName(QStringLiteral("CB_ASCIISEP"));
  CB_ASCIISEP->addItems({QStringLiteral("TAB (ASCII Code 9)"), QStringLiteral("SPC (ASCII Code 32)"),
                         QStringLiteral("COMMA (ASCII Code 44)"), QStringLiteral("NULLSTRING")});
  CB_ASCIISEP->setCurrentIndex(-1);  // none chosen: a space
  // The placeholder text is what the box shows while no entry is selected.
  CB_ASCIISEP->setPlaceholderText(QStringLiteral("(space)"));
  SE_ASCIILen = new QSpinBox;
  SE_ASCIILen->setObjectName(QStringLiteral("SE_ASCIILen"));
  // Fill length from 0 to 10 characters, starting at 6.
  SE_ASCIILen->setRange(0, 10);
  SE_ASCIILen->setValue(6);
  CB_ASCIIFILL = new QComboBox;
  CB_ASCIIFILL->setObjectName(QStringLiteral("CB_ASCIIFILL"));
  CB_ASCIIFILL->addItems({QStringLiteral("SPC (ASCII Code 32)"), QStringLiteral("ZERO (ASCII Code 48)")});
  M_ASCII = PreviewMemo("M_ASCII");
  grid->addWidget(SE_ASCIILines, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("value(s)/line")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Value separator")), 0, 2, Qt::AlignRight);
  grid->addWidget(CB_ASCIISEP, 0, 3);
  auto* fill = new QHBoxLayout;
  fill->addWidget(new QLabel(QStringLiteral("Leading characters: Fill to length")));
  fill->addWidget(SE_ASCIILen);
  fill->addWidget(new QLabel(QStringLiteral("using ")));
  fill->addWidget(CB_ASCIIFILL);
  fill->addStretch(1);
  // The fill row spans all four columns under the first row.
  grid->addLayout(fill, 1, 0, 1, 4);
  grid->addWidget(M_ASCII, 2, 0, 1, 4);
  grid->setRowStretch(2, 1);
  // Column 1 stretches, pushing the separator label and box toward the right.
  grid->setColumnStretch(1, 1);
  return page;
}
