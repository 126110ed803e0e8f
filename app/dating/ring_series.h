#pragma once
// A ring-width series as exchange files and the dating statistics see it: widths in hundredths
// of a millimetre, first ring first. Zero and negative widths mark missing rings.
#include <optional>
#include <string>
#include <vector>

struct RingSeries {
  std::string Name;                // UTF-8
  std::string Species;
  std::optional<int> FirstYear;    // calendar year of the first ring, when the file dates it
  bool Pith = false;
  std::vector<double> Widths;      // 0.01 mm
  std::vector<std::string> Remarks;  // one per ring or empty (Heidelberg ";;" remarks)
};

inline bool IsMissingRing(double width) { return !(width > 0); }
