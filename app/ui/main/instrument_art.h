#pragma once
// The program's pictures, drawn instead of shipped: the tree-ring logo, the round indicator
// lights of the status panel and the splash window, and the direction arrows.
#include <QColor>
#include <QPixmap>

// A round light, lit in `colour` or dark grey when off.
QPixmap LightPixmap(const QColor& colour, bool lit, int diameter = 14);
// A stylised cross-section of a stem with its growth rings.
QPixmap LogoPixmap(int width, int height);
// A solid triangle pointing left (true) or right (false).
QPixmap ArrowPixmap(bool left, int size = 16);

// Colours of the instrument.
inline const QColor kPanelColour(0xC6, 0xCD, 0xB3);  // 11783878 as a Windows colour (BGR)
inline const QColor kSilver(0xC0, 0xC0, 0xC0);

// Button faces of the motor panel.
QPixmap PowerPixmap(int size = 18);     // switch all motors on/off
QPixmap PanicPixmap(int size = 18);     // reset the motor controller
QPixmap KeyboardPixmap(int size = 18);  // keyboard control active
