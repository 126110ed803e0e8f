/*
 * Turns the bytes of a Heidelberg file into ring series with a small line-driven state machine.
 * Read splits the bytes with ExchangeLines and hands each line to Take, which moves between
 * Outside, Header and Data. Header lines fill keys_. A DATA: line resolves the unit, the numbers
 * per ring, the ring count and the first year from those keys. Value lines then collect the first
 * number of each group, and Finish turns the collected values into a series at the next HEADER: or
 * at the end of the file. Only the first Fail is kept, it stops reading, and it empties Series.
 */
#include "app/dating/heidelberg_reader.h"

#include <map>

namespace {

// A value times Multiplier over Divisor is in 0.01 mm (two exact operations, so 1234 thousandths
// become exactly the double nearest 123.4).
struct UnitName {
  // Compared with the Unit value lowered and stripped of spaces, so "1/1000 mm" matches "1/1000mm"
  // and its value 1234 becomes 1234 * 1 / 10 = 123.4.
  std::u32string_view Text;  // lower case, blanks removed
  double Multiplier;
  double Divisor;
};
constexpr UnitName kUnits[] = {
    {U"1/1000mm", 1, 10}, {U"0.001mm", 1, 10}, {U"1/100mm", 1, 1}, {U"0.01mm", 1, 1},
    {U"1/10mm", 10, 1},   {U"0.1mm", 10, 1},   {U"mm", 100, 1},   {U"1mm", 100, 1}};

struct DataKind {
  std::u32string_view Name;
  // In a Chrono block a line "120 3 2 1" holds one ring whose value is 120; the other three
  // numbers must still be whole numbers.
  size_t Group;  // numbers per ring; the first is the value
};
constexpr DataKind kDataKinds[] = {
    {U"tree", 1}, {U"single", 1}, {U"halfchrono", 2}, {U"chrono", 4}};

// Splits on runs of blanks and tabs and yields no empty fields: "  12\t 34 " gives {"12", "34"}.
std::vector<std::u32string> Fields(std::u32string_view text) {
  std::vector<std::u32string> fields;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == U' ' || text[i] == U'\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != U' ' && text[i] != U'\t') ++i;
    if (i > start) fields.emplace_back(text.substr(start, i - start));
  }
  return fields;
}

// Prefix test: "data:chrono" starts with "data:", and a line shorter than the keyword never
// matches.
bool StartsWithKeyword(const std::u32string& lowered, std::u32string_view keyword) {
  return lowered.compare(0, keyword.size(), keyword) == 0;
}

class HeidelbergReader {
 public:
  explicit HeidelbergReader(std::string fileName) : file_(std::move(fileName)) {}

  ExchangeReadResult Read(std::string_view bytes) {
    const std::vector<std::u32string> lines = ExchangeLines(bytes);
    for (size_t i = 0; i < lines.size() && result_.Ok(); ++i)
      Take(lines[i], static_cast<int>(i) + 1);
    if (result_.Ok()) Finish(static_cast<int>(lines.size()));
    if (result_.Ok() && result_.Series.empty()) Fail(0, "no series: not a Heidelberg file");
    if (!result_.Ok()) result_.Series.clear();
    return std::move(result_);
  }

 private:
  enum class State { Outside, Header, Data };

  void Take(const std::u32string& raw, int lineNumber) {
    // Blank lines are skipped in every state, so they may separate header, data and series.
    const std::u32string line = Trimmed(raw);
    if (line.empty()) return;
    const std::u32string lowered = Lowered(line);
    if (lowered == U"header:") {
      // Closing the previous block here means a shortfall in its values is reported at this
      // HEADER: line, and a HEADER: block with no DATA: line fails.
      Finish(lineNumber);
      state_ = State::Header;
      headerLine_ = lineNumber;
      keys_.clear();
      return;
    }
    if (StartsWithKeyword(lowered, U"data:")) {
      // DATA: is accepted only straight after a header block, so a second DATA: line in the same
      // series fails.
      if (state_ != State::Header)
        return Fail(lineNumber, "\"DATA:\" without a \"HEADER:\" block before it");
      // The kind is taken from the lowered line, so "DATA:Chrono" is compared as "chrono".
      return StartData(Trimmed(std::u32string_view(lowered).substr(5)), lineNumber);
    }
    switch (state_) {
      case State::Outside:
        // Any text before the first HEADER: fails, not only value lines.
        return Fail(lineNumber, "expected \"HEADER:\", found \"" + ToUtf8(line) + "\"");
      case State::Header: return TakeKey(line, lineNumber);
      case State::Data: return TakeValues(line, lineNumber);
    }
  }

  // Splits at the first '='. Key names are trimmed and lowered, values are trimmed and keep their
  // case, and a repeated key overwrites the earlier one: "Unit = 1/10 mm" stores "unit" -> "1/10
  // mm".
  void TakeKey(const std::u32string& line, int lineNumber) {
    const size_t eq = line.find(U'=');
    if (eq == std::u32string::npos || eq == 0) {
      result_.Warnings.push_back({file_, lineNumber, "header line without key=value skipped"});
      return;
    }
    keys_[Lowered(Trimmed(std::u32string_view(line).substr(0, eq)))] =
        Trimmed(std::u32string_view(line).substr(eq + 1));
  }

  // An integer header key, absent, or a failure when present but not a number.
  std::optional<long long> IntegerKey(const std::u32string& key, int lineNumber, bool& ok) {
    const auto it = keys_.find(key);
    // An empty value counts as absent, like a missing key.
    if (it == keys_.end() || it->second.empty()) return std::nullopt;
    const auto value = WholeNumber(it->second);
    if (!value) {
      ok = false;
      Fail(lineNumber, "header key " + ToUtf8(key) + " is not a whole number: \"" +
                           ToUtf8(it->second) + "\"");
    }
    return value;
  }

  // Resets all per-block state, because unit_, expected_ and firstYear_ would otherwise carry over
  // from the previous series.
  void StartData(const std::u32string& kind, int lineNumber) {
    const DataKind* found = nullptr;
    for (const DataKind& k : kDataKinds)
      if (k.Name == kind) found = &k;
    if (found == nullptr)
      return Fail(lineNumber, "data kind \"" + ToUtf8(kind) + "\" cannot be read (Tree, Single, "
                              "HalfChrono or Chrono)");
    group_ = found->Group;
    state_ = State::Data;
    dataLine_ = lineNumber;
    values_.clear();
    remarks_.clear();
    lastValueLine_.clear();

    // Without a Unit key the values are in 0.01 mm.
    unit_ = {U"1/100mm", 1, 1};
    if (const auto unit = keys_.find(U"unit"); unit != keys_.end() && !unit->second.empty()) {
      std::u32string compact;
      for (const char32_t c : Lowered(unit->second))
        if (c != U' ') compact.push_back(c);
      bool known = false;
      for (const UnitName& u : kUnits)
        if (u.Text == compact) { unit_ = u; known = true; }
      if (!known) return Fail(lineNumber, "unknown Unit \"" + ToUtf8(unit->second) + "\"");
    }
    // All three keys are read before ok is checked; Fail keeps only the first problem, so Length
    // is reported before the dates.
    bool ok = true;
    const auto length = IntegerKey(U"length", lineNumber, ok);
    const auto begin = IntegerKey(U"datebegin", lineNumber, ok);
    const auto end = IntegerKey(U"dateend", lineNumber, ok);
    if (!ok) return;
    expected_.reset();
    if (length) {
      if (*length < 0) return Fail(lineNumber, "negative Length");
      expected_ = *length;
    }
    if (begin && end) {
      // DateBegin=1801 and DateEnd=1900 give 100 rings; Length=100 agrees and Length=99 fails.
      // DateEnd one year before DateBegin gives 0 rings and is accepted.
      const long long span = *end - *begin + 1;
      if (span < 0) return Fail(lineNumber, "DateEnd lies before DateBegin");
      if (expected_ && *expected_ != span)
        return Fail(lineNumber, "Length=" + std::to_string(*expected_) + " contradicts DateBegin=" +
                                    std::to_string(*begin) + " and DateEnd=" + std::to_string(*end));
      expected_ = span;
    }
    firstYear_.reset();
    if (begin) firstYear_ = *begin;
    else if (end && expected_) firstYear_ = *end - *expected_ + 1;
  }

  void TakeValues(const std::u32string& line, int lineNumber) {
    std::u32string_view numbers = line;
    std::u32string remark;
    // Everything after the first ";;" is the remark and is kept out of the number fields.
    if (const size_t at = line.find(U";;"); at != std::u32string::npos) {
      numbers = numbers.substr(0, at);
      remark = Trimmed(std::u32string_view(line).substr(at + 2));
    }
    const std::vector<std::u32string> fields = Fields(numbers);
    // The field count must be a multiple of the group size: six numbers in a Chrono block fail.
    if (fields.size() % group_ != 0)
      return Fail(lineNumber, std::to_string(fields.size()) + " numbers do not make whole groups of " +
                                  std::to_string(group_) + " per ring");
    if (!remark.empty() && fields.size() != group_)
      return Fail(lineNumber, "a \";;\" remark on a line of several rings cannot be placed");
    for (size_t i = 0; i < fields.size(); ++i) {
      const auto value = WholeNumber(fields[i]);
      if (!value)
        return Fail(lineNumber, "\"" + ToUtf8(fields[i]) + "\" is not a whole number (field " +
                                    std::to_string(i + 1) + ")");
      if (i % group_ != 0) continue;
      values_.push_back(*value);
      // The remark goes to the line's first ring; the check above ensures such a line holds one
      // ring only.
      remarks_.push_back(i == 0 ? ToUtf8(remark) : std::string());
      // Kept beside each value so that a non-zero value beyond the ring count can be reported at
      // its own line.
      lastValueLine_.push_back(lineNumber);
    }
  }

  void Finish(int lineNumber) {
    const State was = state_;
    // The state is reset before the checks, so a failed block is not closed twice by a later call.
    state_ = State::Outside;
    if (was == State::Header)
      return Fail(headerLine_, "\"HEADER:\" block without a \"DATA:\" line");
    if (was != State::Data) return;
    size_t count = values_.size();
    if (expected_) {
      const auto wanted = static_cast<size_t>(*expected_);
      if (count < wanted)
        return Fail(lineNumber, "the series has " + std::to_string(count) +
                                    " values where its header gives " + std::to_string(wanted) +
                                    " rings (line " + std::to_string(dataLine_) + ")");
      // Extra values may only be zero padding. With Length=95 and ten values per line, five
      // trailing zeros are dropped and a non-zero one fails.
      for (size_t i = wanted; i < count; ++i)
        if (values_[i] != 0)
          return Fail(lastValueLine_[i], "value " + std::to_string(values_[i]) +
                                             " beyond the header's " + std::to_string(wanted) +
                                             " rings");
      count = wanted;
    } else {
      while (count > 0 && values_[count - 1] == 0) --count;
      if (count < values_.size())
        result_.Warnings.push_back({file_, headerLine_, "no Length or dates: trailing zero values "
                                                        "read as padding"});
    }
    RingSeries series;
    series.Name = ToUtf8(Key(U"keycode"));
    series.Species = ToUtf8(Key(U"species"));
    const std::u32string pith = Lowered(Key(U"pith"));
    // Only these spellings, in any letter case, mean pith; any other value, or none, means no
    // pith.
    series.Pith = pith == U"1" || pith == U"+" || pith == U"y" || pith == U"yes" || pith == U"true";
    if (firstYear_) series.FirstYear = static_cast<int>(*firstYear_);
    bool anyRemark = false;
    for (size_t i = 0; i < count; ++i) {
      // Unit "0.1mm" turns 15 into 15 * 10 / 1 = 150 hundredths.
      series.Widths.push_back(static_cast<double>(values_[i]) * unit_.Multiplier / unit_.Divisor);
      anyRemark = anyRemark || !remarks_[i].empty();
    }
    // Remarks stay empty unless some ring has one; otherwise they are cut to the ring count so
    // they line up one to one with Widths.
    if (anyRemark) series.Remarks.assign(remarks_.begin(), remarks_.begin() + static_cast<long>(count));
    result_.Series.push_back(std::move(series));
  }

  std::u32string Key(const std::u32string& key) const {
    const auto it = keys_.find(key);
    // A missing key reads as empty text.
    return it == keys_.end() ? std::u32string() : it->second;
  }

  void Fail(int lineNumber, const std::string& reason) {
    // Later problems are dropped, so the reported error is the first one met.
    if (!result_.Error) result_.Error = ExchangeIssue{file_, lineNumber, reason};
  }

  std::string file_;
  ExchangeReadResult result_;
  State state_ = State::Outside;
  int headerLine_ = 0;
  int dataLine_ = 0;
  // Cleared only at HEADER:, so keys apply to the one DATA block that follows them.
  std::map<std::u32string, std::u32string> keys_;
  size_t group_ = 1;
  UnitName unit_{U"1/100mm", 1, 1};
  // The ring count from Length or the dates, never negative once StartData accepted it.
  std::optional<long long> expected_;
  std::optional<long long> firstYear_;
  // values_, remarks_ and lastValueLine_ grow together and always have equal lengths.
  std::vector<long long> values_;
  std::vector<std::string> remarks_;
  std::vector<int> lastValueLine_;
};

}  // namespace

ExchangeReadResult ReadHeidelberg(std::string_view bytes, const std::string& fileName) {
  return HeidelbergReader(fileName).Read(bytes);
}
