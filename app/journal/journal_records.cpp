/*
 * Turns each journal change into a self-describing byte payload and back. Encode writes a kind
 * byte and then the change's fields through Out, with every integer little-endian and every text
 * or blob prefixed by a 4-byte length. Decode reads the same fields in the same order through In.
 * In never reads past its buffer: a short read sets ok to false and yields zeros or empty values.
 * Decode rejects the payload when ok is false or bytes remain, so a payload is accepted only when
 * it is consumed exactly.
 */
#include "app/journal/journal_records.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace journal {
namespace {

// One byte per kind, in the order of the variant; never renumbered, so old journals stay
// readable.
enum class Kind : std::uint8_t {
  // Header is 1, so a payload starting with 0 is no known kind; Encode writes index()+1, so these
  // values must follow the variant's order.
  Header = 1,
  ProjectDescription,
  ProjectPicture,
  InsertSeries,
  RemoveSeries,
  SetSeries,
  InsertMeasurement,
  RemoveMeasurement,
  SetMeasurement,
  SetMeasurementPicture,
};

class Out {
 public:
  void U8(std::uint8_t v) { bytes.push_back(v); }
  void U32(std::uint32_t v) {
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Signed values travel as their two's-complement bit pattern; In::I32 and In::I64 cast them
  // back.
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void Bytes(const void* data, std::size_t n) {
    // The length comes first and the raw bytes follow, so an empty blob is just four zero bytes.
    U32(static_cast<std::uint32_t>(n));
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  void Text(const std::string& s) { Bytes(s.data(), s.size()); }
  // A width as sign, binary exponent and a 64-bit mantissa: exact for the 80-bit format and
  // every narrower one, independent of how the platform lays out a long double.
  void Width(long double v) {
    std::uint8_t cls = 0;  // 0 finite, 1 infinite, 2 not a number
    if (std::isnan(v)) cls = 2;
    else if (std::isinf(v)) cls = 1;
    U8(cls);
    Bool(std::signbit(v));
    // Zero, infinities and NaN keep exponent 0 and mantissa 0; only the class byte and the sign
    // byte tell them apart, so -0 survives through the sign bit.
    int exponent = 0;
    std::uint64_t mantissa = 0;
    if (cls == 0 && v != 0) {
      const long double fraction = std::frexp(std::fabs(v), &exponent);  // [0.5, 1)
      // Example: 1.5 gives fraction 0.75 and exponent 1, so the mantissa is 0.75 * 2^64 =
      // 0xC000000000000000; In::Width rebuilds 0xC000000000000000 * 2^(1-64) = 1.5.
      mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    }
    I32(exponent);
    U64(mantissa);
  }
  // There are no field tags, so the order here must match In::Series exactly, and adding or
  // reordering a field changes the format.
  void Series(const SeriesFields& f) {
    Text(f.Name);
    Text(f.Description);
    Text(f.Species);
    Text(f.Location);
    Bool(f.Density);
    Bool(f.Mark);
    I32(f.Sapwood);
  }
  void Measurement(const MeasurementFields& f) {
    Width(f.RingWidth);
    Width(f.EW);
    Width(f.LW);
    Text(f.Info);
  }
  void Image(const Picture& p) {
    I32(p.Quality);
    Bytes(p.Jpeg.data(), p.Jpeg.size());
  }
  std::vector<std::uint8_t> bytes;
};

class In {
 public:
  explicit In(const std::vector<std::uint8_t>& b) : bytes(b) {}
  bool Need(std::size_t n) {
    // at never exceeds bytes.size(), so the subtraction cannot wrap. Once ok is false it stays
    // false, so every later read also fails and returns zero or empty.
    if (bytes.size() - at < n) ok = false;
    return ok;
  }
  std::uint8_t U8() { return Need(1) ? bytes[at++] : 0; }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes[at++]) << (8 * i);
    return v;
  }
  std::uint64_t U64() {
    if (!Need(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(bytes[at++]) << (8 * i);
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
  bool Bool() {
    const std::uint8_t v = U8();
    // Only 0 and 1 are valid; any other byte marks the record as damaged.
    if (v > 1) ok = false;
    return v == 1;
  }
  std::vector<std::uint8_t> Bytes() {
    const std::uint32_t n = U32();
    // A length larger than the bytes left fails here, before anything is copied.
    if (!Need(n)) return {};
    std::vector<std::uint8_t> v(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    return v;
  }
  std::string Text() {
    const auto b = Bytes();
    return std::string(b.begin(), b.end());
  }
  long double Width() {
    const std::uint8_t cls = U8();
    const bool negative = Bool();
    const std::int32_t exponent = I32();
    const std::uint64_t mantissa = U64();
    long double v = 0;
    // Class 0 is finite, 1 infinite and 2 NaN; any other class is damage. The sign is applied
    // last, to NaN and infinity as well.
    if (cls == 2) v = NAN;
    else if (cls == 1) v = INFINITY;
    else if (cls == 0) {
      // Exponents outside this window are treated as damage rather than passed to ldexp.
      if (exponent < LDBL_MIN_EXP - 80 || exponent > LDBL_MAX_EXP + 1) ok = false;
      else v = std::ldexp(static_cast<long double>(mantissa), exponent - 64);
    } else {
      ok = false;
    }
    return negative ? -v : v;
  }
  SeriesFields Series() {
    SeriesFields f;
    f.Name = Text();
    f.Description = Text();
    f.Species = Text();
    f.Location = Text();
    f.Density = Bool();
    f.Mark = Bool();
    f.Sapwood = I32();
    return f;
  }
  MeasurementFields Measurement() {
    MeasurementFields f;
    f.RingWidth = Width();
    f.EW = Width();
    f.LW = Width();
    f.Info = Text();
    return f;
  }
  Picture Image() {
    Picture p;
    p.Quality = I32();
    p.Jpeg = Bytes();
    return p;
  }
  bool AtEnd() const { return at == bytes.size(); }

  const std::vector<std::uint8_t>& bytes;
  std::size_t at = 0;
  bool ok = true;
};

bool SameWidth(long double a, long double b) {
  // Equal values match only with the same sign, so 0 and -0 differ. Two NaNs match although NaN !=
  // NaN.
  return a == b ? std::signbit(a) == std::signbit(b) : (std::isnan(a) && std::isnan(b));
}

}  // namespace

// Widths compare through SameWidth rather than ==, so a decoded record equals the encoded one even
// for NaN and signed zero.
bool MeasurementFields::operator==(const MeasurementFields& o) const {
  return SameWidth(RingWidth, o.RingWidth) && SameWidth(EW, o.EW) && SameWidth(LW, o.LW) &&
         Info == o.Info;
}

std::vector<std::uint8_t> Encode(const Change& change) {
  Out out;
  // Variant index 0 (Header) is written as 1, matching Kind.
  out.U8(static_cast<std::uint8_t>(change.index() + 1));
  std::visit(
      [&out](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, Header>) {
          out.Text(c.ProjectFile);
          out.Text(c.Label);
          out.I64(c.CreatedUnixSeconds);
        } else if constexpr (std::is_same_v<T, ProjectDescription>) {
          out.Text(c.Text);
        } else if constexpr (std::is_same_v<T, ProjectPicture>) {
          out.Image(c.Image);
        } else if constexpr (std::is_same_v<T, InsertSeries> || std::is_same_v<T, SetSeries>) {
          out.U32(c.Index);
          out.Series(c.Fields);
        } else if constexpr (std::is_same_v<T, RemoveSeries>) {
          out.U32(c.Index);
        } else if constexpr (std::is_same_v<T, InsertMeasurement>) {
          out.U32(c.Series);
          out.U32(c.Index);
          out.Measurement(c.Fields);
          out.Image(c.Image);
        } else if constexpr (std::is_same_v<T, RemoveMeasurement>) {
          out.U32(c.Series);
          out.U32(c.Index);
        } else if constexpr (std::is_same_v<T, SetMeasurement>) {
          out.U32(c.Series);
          out.U32(c.Index);
          out.Measurement(c.Fields);
        } else if constexpr (std::is_same_v<T, SetMeasurementPicture>) {
          out.U32(c.Series);
          out.U32(c.Index);
          out.Image(c.Image);
        }
      },
      change);
  return std::move(out.bytes);
}

std::optional<Change> Decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
  In in(bytes);
  std::optional<Change> change;
  // Reading the kind from an empty payload fails Need and yields 0, which falls to default as an
  // unknown kind.
  switch (static_cast<Kind>(in.U8())) {
    case Kind::Header: {
      Header h;
      h.ProjectFile = in.Text();
      h.Label = in.Text();
      h.CreatedUnixSeconds = in.I64();
      change = h;
      break;
    }
    case Kind::ProjectDescription: change = ProjectDescription{in.Text()}; break;
    case Kind::ProjectPicture: change = ProjectPicture{in.Image()}; break;
    case Kind::InsertSeries: {
      InsertSeries c;
      c.Index = in.U32();
      c.Fields = in.Series();
      change = c;
      break;
    }
    case Kind::RemoveSeries: change = RemoveSeries{in.U32()}; break;
    case Kind::SetSeries: {
      SetSeries c;
      c.Index = in.U32();
      c.Fields = in.Series();
      change = c;
      break;
    }
    case Kind::InsertMeasurement: {
      InsertMeasurement c;
      c.Series = in.U32();
      c.Index = in.U32();
      c.Fields = in.Measurement();
      c.Image = in.Image();
      change = c;
      break;
    }
    case Kind::RemoveMeasurement: {
      RemoveMeasurement c;
      c.Series = in.U32();
      c.Index = in.U32();
      change = c;
      break;
    }
    case Kind::SetMeasurement: {
      SetMeasurement c;
      c.Series = in.U32();
      c.Index = in.U32();
      c.Fields = in.Measurement();
      change = c;
      break;
    }
    case Kind::SetMeasurementPicture: {
      SetMeasurementPicture c;
      c.Series = in.U32();
      c.Index = in.U32();
      c.Image = in.Image();
      change = c;
      break;
    }
    default:
      error = "unknown kind of journal record";
      return std::nullopt;
  }
  // A field read past the end and trailing bytes after the last field both reject the record, so
  // each kind's payload must have exactly its own length.
  if (!in.ok || !in.AtEnd()) {
    error = "damaged journal record";
    return std::nullopt;
  }
  return change;
}

}  // namespace journal
