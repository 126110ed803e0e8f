#pragma once
// A failed start-up step, carrying the text the user sees (UTF-8 inside, "Can´t" included).
#include <QString>

#include <stdexcept>

class StartUpError : public std::runtime_error {
 public:
  explicit StartUpError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The text of any error as the user sees it.
inline QString ErrorText(const std::exception& e) { return QString::fromStdString(e.what()); }
