/*
 * Lays the measuring part and the motor part out in a box layout that switches between
 * left-to-right and top-to-bottom. Arrange compares the width with OneRowWidth, which is the
 * margins plus both parts' size hints and the gap. It then fixes the panel's height to HeightAt,
 * plus 4 pixels for the two-row margins. It runs once at construction and again after each resize.
 */
#include "app/ui/main/status_panel.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <algorithm>

namespace {
constexpr int kMargin = 4;
constexpr int kGap = 6;
}  // namespace

TStatusPanel::TStatusPanel(QWidget* measuringPart, QWidget* motorPart, QWidget* parent)
    : QWidget(parent), measuring_(measuringPart), motors_(motorPart) {
  layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  layout_->setContentsMargins(kMargin, 0, kMargin, 0);
  layout_->setSpacing(kGap);
  layout_->addWidget(measuring_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  layout_->addStretch(1);
  layout_->addWidget(motors_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  // Like a panel that clips its controls: it never forces the window wider than the user makes
  // it; its height follows the number of rows.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The width passed equals OneRowWidth, so the panel starts in one row.
  Arrange(OneRowWidth());
}

int TStatusPanel::OneRowWidth() const {
  return 2 * kMargin + measuring_->sizeHint().width() + kGap + motors_->sizeHint().width();
}

int TStatusPanel::HeightAt(int width) const {
  const int measuring = measuring_->sizeHint().height();
  const int motors = motors_->sizeHint().height();
  // Example: parts 300 and 320 wide and 40 and 30 high give OneRowWidth 8+300+6+320 = 634. At a
  // width of 600 the height is 40+6+30 = 76.
  return width >= OneRowWidth() ? std::max(measuring, motors) : measuring + kGap + motors;
}

void TStatusPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange(event->size().width());
}

void TStatusPanel::Arrange(int width) {
  const bool twoRows = width < OneRowWidth();
  const int height = HeightAt(width);
  // The layout's direction is checked as well as the flag, so the layout and twoRows_ cannot drift
  // apart.
  if (twoRows != twoRows_ || layout_->direction() != (twoRows ? QBoxLayout::TopToBottom
                                                               : QBoxLayout::LeftToRight)) {
    twoRows_ = twoRows;
    layout_->setDirection(twoRows ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    layout_->setContentsMargins(kMargin, twoRows ? 2 : 0, kMargin, twoRows ? 2 : 0);
  }
  const int total = height + (twoRows ? 4 : 0);
  // The height is fixed again only when it differs, because this runs on every resize.
  if (minimumHeight() != total || maximumHeight() != total) setFixedHeight(total);
}
