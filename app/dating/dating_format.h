#pragma once
// How the dating numbers are written, the same in the tool and in the window.
#include <string>

#include "app/dating/dating_statistics.h"

std::string FormatT(double t);      // "4.21", "inf"
std::string FormatR(double r);      // "0.532"
std::string FormatGlk(double glk);  // percent: "71.4"
std::string FormatZ(double z);      // "2.31"
