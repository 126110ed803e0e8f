#include "app/ui/main/tf_keypad.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TF_Keypad::TF_Keypad(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("F_Keypad"));
  setWindowTitle(QStringLiteral("Keypad"));
  setFixedSize(156, 114);
  setWindowOpacity(100.0 / 255.0);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* box = new QGroupBox;
  auto* grid = new QGridLayout(box);
  L_Axis12 = new QLabel(QStringLiteral("Axis 1/2"));
  L_Axis3 = new QLabel(QStringLiteral("Axis 3"));
  grid->addWidget(L_Axis12, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
  grid->addWidget(L_Axis3, 0, 1, Qt::AlignHCenter | Qt::AlignTop);
  grid->setRowStretch(1, 1);
  column->addWidget(box);
}
