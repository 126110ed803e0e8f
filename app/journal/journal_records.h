#pragma once
// The changes a journal records, and their byte form. Each change names the series and the
// measurement by their index at the moment it was made, so replaying the changes in order on
// the project as it was last saved rebuilds the project exactly. Texts are UTF-8; widths keep
// every bit of the program's extended precision.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace journal {

struct Picture {
  std::int32_t Quality = 90;
  std::vector<std::uint8_t> Jpeg;  // empty: no picture
  bool operator==(const Picture&) const = default;
};

struct SeriesFields {
  std::string Name, Description, Species, Location;
  bool Density = false;
  bool Mark = false;
  std::int32_t Sapwood = -1;
  bool operator==(const SeriesFields&) const = default;
};

struct MeasurementFields {
  long double RingWidth = 0, EW = 0, LW = 0;
  std::string Info;
  bool operator==(const MeasurementFields& o) const;
};

// First record of every journal: which project it belongs to.
struct Header {
  std::string ProjectFile;  // the file the project was last read from or saved to; empty: none
  std::string Label;        // what the user knows the project by ("New Project" or the path)
  std::int64_t CreatedUnixSeconds = 0;
  bool operator==(const Header&) const = default;
};
struct ProjectDescription { std::string Text; bool operator==(const ProjectDescription&) const = default; };
struct ProjectPicture { Picture Image; bool operator==(const ProjectPicture&) const = default; };
struct InsertSeries {
  std::uint32_t Index = 0;
  SeriesFields Fields;
  bool operator==(const InsertSeries&) const = default;
};
struct RemoveSeries { std::uint32_t Index = 0; bool operator==(const RemoveSeries&) const = default; };
struct SetSeries {
  std::uint32_t Index = 0;
  SeriesFields Fields;
  bool operator==(const SetSeries&) const = default;
};
struct InsertMeasurement {
  std::uint32_t Series = 0, Index = 0;
  MeasurementFields Fields;
  Picture Image;
  bool operator==(const InsertMeasurement&) const = default;
};
struct RemoveMeasurement {
  std::uint32_t Series = 0, Index = 0;
  bool operator==(const RemoveMeasurement&) const = default;
};
struct SetMeasurement {
  std::uint32_t Series = 0, Index = 0;
  MeasurementFields Fields;
  bool operator==(const SetMeasurement&) const = default;
};
struct SetMeasurementPicture {
  std::uint32_t Series = 0, Index = 0;
  Picture Image;
  bool operator==(const SetMeasurementPicture&) const = default;
};

using Change = std::variant<Header, ProjectDescription, ProjectPicture, InsertSeries,
                            RemoveSeries, SetSeries, InsertMeasurement, RemoveMeasurement,
                            SetMeasurement, SetMeasurementPicture>;

std::vector<std::uint8_t> Encode(const Change& change);
// nullopt for bytes that are no change of this journal version (the error says why).
std::optional<Change> Decode(const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace journal
