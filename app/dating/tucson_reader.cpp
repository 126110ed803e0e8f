#include "app/dating/tucson_reader.h"

#include <optional>

namespace {

constexpr size_t kIdColumns = 8;
constexpr size_t kYearColumns = 4;
constexpr size_t kFirstValueColumn = kIdColumns + kYearColumns;  // 0-based, column 13
constexpr size_t kValueColumns = 6;
constexpr size_t kMaxValuesPerLine = 10;
constexpr long long kEndMarkerHundredths = 999;
constexpr long long kEndMarkerThousandths = -9999;

struct DataLine {
  std::u32string Id;
  long long Year = 0;
  std::vector<long long> Values;
};

// A data line, or the reason the line is not one (nullopt with empty reason: not data at all,
// i.e. a header; a reason: it looks like data but a value would be misplaced).
struct LineParse {
  std::optional<DataLine> Line;
  std::string Problem;
};

bool IsFieldText(std::u32string_view field) {
  // Right-aligned integer: blanks, an optional minus, digits to the end of the field.
  size_t i = 0;
  while (i < field.size() && field[i] == U' ') ++i;
  if (i < field.size() && field[i] == U'-') ++i;
  if (i == field.size()) return false;
  for (; i < field.size(); ++i)
    if (field[i] < U'0' || field[i] > U'9') return false;
  return true;
}

LineParse ParseDataLine(std::u32string_view text) {
  while (!text.empty() && (text.back() == U' ' || text.back() == U'\t')) text.remove_suffix(1);
  if (text.size() <= kFirstValueColumn) return {};
  const std::u32string_view yearField = text.substr(kIdColumns, kYearColumns);
  if (!IsFieldText(yearField)) return {};
  DataLine line;
  line.Id = Trimmed(text.substr(0, kIdColumns));
  line.Year = *WholeNumber(Trimmed(yearField));
  // From here the line is a data line: anything odd in the values is an error, not a header.
  for (size_t column = kFirstValueColumn; column < text.size(); column += kValueColumns) {
    const size_t number = (column - kFirstValueColumn) / kValueColumns + 1;
    const std::u32string_view field = text.substr(column, kValueColumns);
    const std::string where = "columns " + std::to_string(column + 1) + "-" +
                              std::to_string(column + kValueColumns);
    if (number > kMaxValuesPerLine)
      return {std::nullopt, "more than ten values on the line (" + where + ")"};
    if (text.find(U'\t') != std::u32string_view::npos)
      return {std::nullopt, "a tab character: the value columns cannot be placed"};
    if (field.size() < kValueColumns)
      return {std::nullopt, "value " + std::to_string(number) + " is not aligned to its " +
                                "six-character column (" + where + ")"};
    if (!IsFieldText(field))
      return {std::nullopt, "value " + std::to_string(number) + " in " + where +
                                " is not a whole number right-aligned in its column: \"" +
                                ToUtf8(field) + "\""};
    line.Values.push_back(*WholeNumber(Trimmed(field)));
  }
  return {std::move(line), {}};
}

bool IsEndMarker(long long value) {
  return value == kEndMarkerHundredths || value == kEndMarkerThousandths;
}

class TucsonReader {
 public:
  explicit TucsonReader(std::string fileName) : file_(std::move(fileName)) {}

  ExchangeReadResult Read(std::string_view bytes) {
    const std::vector<std::u32string> lines = ExchangeLines(bytes);
    for (size_t i = 0; i < lines.size() && result_.Ok(); ++i)
      Take(lines[i], static_cast<int>(i) + 1);
    if (result_.Ok()) Finish();
    if (result_.Ok() && result_.Series.empty()) Fail(0, "no series: not a Tucson ring-width file");
    if (!result_.Ok()) result_.Series.clear();
    return std::move(result_);
  }

 private:
  bool EndsWithMarker() const { return !values_.empty() && IsEndMarker(values_.back()); }

  void Take(const std::u32string& text, int lineNumber) {
    if (Trimmed(text).empty()) return;
    LineParse parsed = ParseDataLine(text);
    if (!parsed.Line) {
      if (!parsed.Problem.empty()) return Fail(lineNumber, parsed.Problem);
      // Not a data line: a header before or between series, never inside one.
      if (open_ && !EndsWithMarker())
        return Fail(lineNumber, "not a data line inside series \"" + ToUtf8(id_) +
                                    "\", which has no end marker yet");
      Finish();
      return;
    }
    const DataLine& line = *parsed.Line;
    if (open_ && line.Id == id_) {
      if (line.Year == nextYear_) return Append(line);
      // The same id at another year starts a new series only after an end marker.
      if (!EndsWithMarker())
        return Fail(lineNumber, "year " + std::to_string(line.Year) +
                                    " does not continue series \"" + ToUtf8(id_) +
                                    "\" (expected " + std::to_string(nextYear_) +
                                    "): a ring would be misplaced");
    }
    Finish();
    open_ = true;
    id_ = line.Id;
    startLine_ = lineNumber;
    values_.clear();
    firstYear_ = line.Year;
    Append(line);
  }

  void Append(const DataLine& line) {
    values_.insert(values_.end(), line.Values.begin(), line.Values.end());
    nextYear_ = line.Year + static_cast<long long>(line.Values.size());
  }

  // Closes the open series: its last value is the end marker that gives the unit.
  void Finish() {
    if (!open_) return;
    open_ = false;
    double divisor = 1.0;  // to hundredths of a millimetre
    if (EndsWithMarker()) {
      if (values_.back() == kEndMarkerThousandths) divisor = 10.0;
      values_.pop_back();
    } else {
      result_.Warnings.push_back({file_, startLine_, "series \"" + ToUtf8(id_) +
                                  "\" has no end marker (999 or -9999); read as 0.01 mm"});
    }
    RingSeries series;
    series.Name = ToUtf8(id_);
    series.FirstYear = static_cast<int>(firstYear_);
    series.Widths.reserve(values_.size());
    for (const long long v : values_) series.Widths.push_back(static_cast<double>(v) / divisor);
    result_.Series.push_back(std::move(series));
  }

  void Fail(int lineNumber, const std::string& reason) {
    if (!result_.Error) result_.Error = ExchangeIssue{file_, lineNumber, reason};
  }

  std::string file_;
  ExchangeReadResult result_;
  bool open_ = false;
  std::u32string id_;
  int startLine_ = 0;
  long long firstYear_ = 0;
  long long nextYear_ = 0;
  std::vector<long long> values_;
};

}  // namespace

ExchangeReadResult ReadTucson(std::string_view bytes, const std::string& fileName) {
  return TucsonReader(fileName).Read(bytes);
}
