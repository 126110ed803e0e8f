/*
 * Runs a Window as a modal QDialog. Renderer builds one Qt widget per control from its template,
 * placed with DialogUnits taken from the template's font, and keeps a map from control to widget.
 * Widget signals call the Window's user acts, which run the dialog procedure. The change listener
 * set in runModal feeds each control change back to refresh and finishes the QDialog once the
 * Window ends. refresh blocks the widget's signals, so putting state on screen never loops back as
 * a user act.
 */
#include "dialogs/qt_dialog_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <map>

namespace dialogs {

namespace {

QString toQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Dialog units: a quarter of the font's average character width across, an eighth of its
// height down, as the window system lays out dialog resources.
struct DialogUnits {
  explicit DialogUnits(const QFont& font) {
    QFontMetrics metrics(font);
    int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters is twice the average letter width; adding 1 and halving rounds, e.g. 312 px gives
    // 312/26 = 12, then (12+1)/2 = 6.
    baseX = (letters / 26 + 1) / 2;
    baseY = metrics.height();
  }
  // Rounded to the nearest pixel: 50 units with baseX 6 give (300+2)/4 = 75.
  int x(int units) const { return (units * baseX + 2) / 4; }
  // E.g. 14 units with baseY 13 give (182+4)/8 = 23.
  int y(int units) const { return (units * baseY + 4) / 8; }
  int baseX = 6, baseY = 13;
};

QFont templateFont(const DialogTemplate& t) {
  QFont font;
  // The template's face where it exists, else a close sans-serif one.
  font.setFamilies({toQString(t.fontName), QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
  font.setPointSize(t.fontPoints);
  return font;
}

// Escape and the close box send Cancel to the procedure instead of closing on their own.
class RuntimeDialog final : public QDialog {
 public:
  explicit RuntimeDialog(Window& window, QWidget* parent) : QDialog(parent), window_(window) {}
  // The QDialog is not closed here; it ends only if the procedure answers Cancel by ending the
  // Window, which the change listener turns into done.
  void reject() override {
    if (!window_.ended()) window_.userClose();
  }

 private:
  Window& window_;
};

class Renderer {
 public:
  Renderer(Window& window, QDialog& dialog) : window_(window), dialog_(dialog) {}

  // Every widget is added before any is refreshed, so state is put on screen once all controls
  // exist.
  void build() {
    const DialogTemplate& t = *window_.dialogTemplate();
    QFont font = templateFont(t);
    dialog_.setFont(font);
    DialogUnits du(font);
    dialog_.setWindowTitle(toQString(t.title));
    dialog_.setFixedSize(du.x(t.width), du.y(t.height));
    for (const auto& control : window_.controls()) add(*control, du);
    for (const auto& control : window_.controls()) refresh(*control);
  }

  void refresh(Window& control) {
    auto found = widgets_.find(&control);
    if (found == widgets_.end()) return;
    QWidget* widget = found->second;
    QSignalBlocker block(widget);
    widget->setEnabled(control.enabled());
    switch (control.kind()) {
      case ControlKind::Static:
        static_cast<QLabel*>(widget)->setText(toQString(control.text()));
        break;
      case ControlKind::PushButton:
      case ControlKind::DefaultButton:
        static_cast<QPushButton*>(widget)->setText(toQString(control.text()));
        break;
      case ControlKind::AutoCheckBox: {
        auto* box = static_cast<QCheckBox*>(widget);
        box->setText(toQString(control.text()));
        box->setChecked(control.checked());
        break;
      }
      case ControlKind::DropDownList: {
        auto* list = static_cast<QComboBox*>(widget);
        QStringList items;
        for (const auto& item : control.items()) items << toQString(item);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
        // Items are rebuilt only when they differ, so an unchanged list keeps its widget contents
        // between refreshes.
        if (items != shown) {
          list->clear();
          list->addItems(items);
        }
        // A selection of -1 leaves the box with no current item.
        list->setCurrentIndex(control.selection());
        break;
      }
      case ControlKind::Trackbar: {
        auto* slider = static_cast<QSlider*>(widget);
        // Keeps the range valid when the control's maximum is below its minimum.
        slider->setRange(control.rangeMin(), std::max(control.rangeMin(), control.rangeMax()));
        slider->setValue(control.position());
        break;
      }
    }
  }

 private:
  void add(Window& control, const DialogUnits& du) {
    const ControlTemplate& c = *control.controlTemplate();
    QRect area(du.x(c.x), du.y(c.y), du.x(c.width), du.y(c.height));
    QWidget* widget = nullptr;
    int id = control.id();
    switch (c.kind) {
      case ControlKind::Static: {
        auto* label = new QLabel(&dialog_);
        label->setAlignment(((c.style & SS_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        widget = label;
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::DefaultButton: {
        auto* button = new QPushButton(&dialog_);
        button->setDefault(c.kind == ControlKind::DefaultButton);
        // With auto-default off, Enter presses only the template's default button.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, [this, id] { window_.userClick(id); });
        widget = button;
        break;
      }
      case ControlKind::AutoCheckBox: {
        auto* box = new QCheckBox(&dialog_);
        QObject::connect(box, &QCheckBox::clicked, [this, id] { window_.userClick(id); });
        widget = box;
        break;
      }
      case ControlKind::DropDownList: {
        auto* list = new QComboBox(&dialog_);
        // The template's height is the opened list's; the closed box is one line high.
        area.setHeight(list->sizeHint().height());
        // activated fires only for the user's choices, not for setCurrentIndex in refresh.
        QObject::connect(list, qOverload<int>(&QComboBox::activated), [this, id](int index) { window_.userSelect(id, index); });
        widget = list;
        break;
      }
      case ControlKind::Trackbar: {
        auto* slider = new QSlider(Qt::Horizontal, &dialog_);
        slider->setTickPosition((c.style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
        // Fires for every step of a drag, so the procedure sees each position; refresh's setValue
        // is silenced by the signal blocker.
        QObject::connect(slider, &QSlider::valueChanged, [this, id](int value) { window_.userScroll(id, value); });
        widget = slider;
        break;
      }
    }
    widget->setGeometry(area);
    // Widgets are children of the dialog and die with it; the map only finds them for refresh.
    widgets_[&control] = widget;
  }

  Window& window_;
  QDialog& dialog_;
  std::map<Window*, QWidget*> widgets_;
};

}  // namespace

void QtDialogDriver::runModal(Window& dialog) {
  // Parented to the active window so it stacks above the window that opened it.
  RuntimeDialog shown(dialog, QApplication::activeWindow());
  shown.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
  Renderer renderer(dialog, shown);
  renderer.build();
  // Captures shown and renderer by reference; the listener is cleared below before both leave
  // scope.
  dialog.setChangeListener([&](Window& changed) {
    if (changed.isDialog()) {
      if (changed.ended()) shown.done(static_cast<int>(changed.endCode()));
    } else {
      renderer.refresh(changed);
    }
  });
  // A zero-delay timer runs once the event loop of exec has started, so the hook sees the dialog
  // on screen.
  if (shownHook_) QTimer::singleShot(0, &shown, [&] { shownHook_(shown, dialog); });
  // A dialog already ended before the loop is not shown.
  if (!dialog.ended()) shown.exec();
  dialog.setChangeListener({});
  // A window closed from outside the dialog procedure still ends the modal run.
  if (!dialog.ended()) dialog.end(IDCANCEL);
}

int QtDialogDriver::messageBox(HWND, std::u16string_view text, std::u16string_view caption, UINT type) {
  // MB_ICONERROR picks the critical icon, else none; OK is the only button, so IDOK is returned.
  QMessageBox box((type & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon, toQString(caption),
                  toQString(text), QMessageBox::Ok, QApplication::activeWindow());
  if (messageHook_) QTimer::singleShot(0, &box, [&] { messageHook_(box); });
  box.exec();
  return IDOK;
}

int QtDialogDriver::screenBitsPerPixel() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen 32 bits is reported.
  return screen ? screen->depth() : 32;
}

}  // namespace dialogs
