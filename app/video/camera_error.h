#pragma once
// The error every failing call of the camera control raises; callers that tolerate a failing
// camera catch it, everything else reaches the program's standard error box.
#include <stdexcept>
#include <string>

#include <QString>

class ECameraError : public std::runtime_error {
 public:
  explicit ECameraError(const QString& message) : std::runtime_error(message.toStdString()) {}
  explicit ECameraError(const std::string& message) : std::runtime_error(message) {}
  QString Message() const { return QString::fromStdString(what()); }
};
