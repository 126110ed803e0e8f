#include "app/ui/main/lcd_display.h"

#include <QPainter>
#include <QResizeEvent>

#include "app/ui/main/instrument_art.h"

namespace {

const QColor kLcdBackground(0xD8, 0xE0, 0xC8);

void Style(QLCDNumber& lcd, const QColor& segments) {
  lcd.setSegmentStyle(QLCDNumber::Flat);
  lcd.setSmallDecimalPoint(true);  // a decimal point takes no digit of its own
  lcd.setFrameShape(QFrame::Panel);
  lcd.setFrameShadow(QFrame::Sunken);
  lcd.setLineWidth(2);
  QPalette pal = lcd.palette();
  pal.setColor(QPalette::Window, kLcdBackground);
  pal.setColor(QPalette::WindowText, segments);
  lcd.setPalette(pal);
}

}  // namespace

TLcdDisplay::TLcdDisplay(int digits, const QString& hint, QWidget* parent)
    : QLCDNumber(digits, parent), unlit_(digits) {
  Style(*this, Qt::black);
  Style(unlit_, kSilver);
  setAutoFillBackground(true);
  setToolTip(hint);
  unlit_.display(QString(digits, QLatin1Char('8')).replace(QLatin1String("8"), QLatin1String("8.")));
  display(0);
}

void TLcdDisplay::SetLitColour(const QColor& colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, colour);
  setPalette(pal);
}

QColor TLcdDisplay::LitColour() const { return palette().color(QPalette::WindowText); }

void TLcdDisplay::resizeEvent(QResizeEvent* event) {
  unlit_.resize(event->size());
  QLCDNumber::resizeEvent(event);
}

void TLcdDisplay::paintEvent(QPaintEvent* event) {
  // Rendered into a picture of its own: a widget rendered straight into another widget's
  // paint event lands at the wrong place on screen.
  if (unlitPicture_.size() != size()) {
    unlitPicture_ = QPixmap(size());
    unlitPicture_.fill(Qt::transparent);
    unlit_.render(&unlitPicture_, QPoint(), QRegion(), QWidget::RenderFlags());
  }
  {
    QPainter painter(this);
    painter.drawPixmap(0, 0, unlitPicture_);
  }
  QLCDNumber::paintEvent(event);
}
