/*
 * Keeps a shadow of the project's records and compares the live project against it on Collect to
 * produce journal changes. The shadow holds each series and measurement by object address, with
 * its field values and picture revision. Collect then updates the shadow so it matches the
 * project. Reset loads the shadow after the project was read or saved, and also remembers each
 * measurement's latewood width for IsNewSinceReset and LatewoodAtReset. Changes are emitted so
 * that each index is valid at the moment it is applied in order, and ReplayChanges applies such a
 * list, checking each position first.
 */
#include "app/journal/project_changes.h"

#include <algorithm>
#include <unordered_set>

#include "app/data/records.h"

namespace {

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ToUtf8(const QString& s) { return s.toStdString(); }

// Copies the quality and the JPEG bytes; an empty stream becomes an empty Jpeg, which ApplyPicture
// turns back into a cleared picture.
journal::Picture PictureOf(const TJpegPicture& picture) {
  const auto& stream = picture.JpegStream();
  return {picture.CompressionQuality(), {stream.begin(), stream.end()}};
}

// Widths go through MeasurementFields::operator==, so NaN and signed zero compare as in the
// journal, while Info is compared in its QString form.
bool SameFields(const journal::MeasurementFields& a, const TMeasurement& m, const QString& info) {
  journal::MeasurementFields b;
  b.RingWidth = m.RingWidth;
  b.EW = m.EW;
  b.LW = m.LW;
  b.Info = a.Info;  // compared separately as QString, which needs no conversion
  return a == b && info == m.Info;
}

// The positions of `ids` that `current` no longer holds, highest first, so removing them one
// by one keeps the lower positions valid.
template <typename Shadow, typename Owned>
std::vector<std::uint32_t> Vanished(const std::vector<Shadow>& shadows,
                                    const std::vector<Owned>& current) {
  std::vector<std::uint32_t> gone;
  // Fast path: every shadow is still in place, by address, at the front of current, so nothing was
  // removed.
  bool samePrefix = shadows.size() <= current.size();
  for (std::size_t i = 0; samePrefix && i < shadows.size(); ++i)
    samePrefix = shadows[i].Id == current[i].get();
  if (samePrefix) return gone;  // the usual case: nothing removed, maybe appended
  // Otherwise any shadow whose address is no longer held is gone, wherever it sits. Example:
  // shadows [A, B, C, D] and current [A, D] give [2, 1]; erasing 2 and then 1 leaves [A, D], and
  // the matching remove records replay the same erasures.
  std::unordered_set<const void*> alive;
  alive.reserve(current.size());
  for (const auto& c : current) alive.insert(c.get());
  for (std::size_t i = shadows.size(); i-- > 0;)
    if (!alive.count(shadows[i].Id)) gone.push_back(static_cast<std::uint32_t>(i));
  return gone;
}

}  // namespace

journal::SeriesFields SeriesFieldsOf(const TMeasurementObject& s) {
  return {ToUtf8(s.Name), ToUtf8(s.Description), ToUtf8(s.Species), ToUtf8(s.Location),
          s.Density, s.Mark, s.Sapwood};
}

journal::MeasurementFields MeasurementFieldsOf(const TMeasurement& m) {
  journal::MeasurementFields f;
  f.RingWidth = m.RingWidth;
  f.EW = m.EW;
  f.LW = m.LW;
  f.Info = ToUtf8(m.Info);
  return f;
}

TProjectChanges::SeriesShadow TProjectChanges::ShadowOf(const TMeasurementObject& s) {
  SeriesShadow shadow;
  // The address is only compared in this file, never dereferenced; it identifies the series across
  // calls.
  shadow.Id = &s;
  shadow.Name = s.Name;
  shadow.Description = s.Description;
  shadow.Species = s.Species;
  shadow.Location = s.Location;
  shadow.Density = s.Density;
  shadow.Mark = s.Mark;
  shadow.Sapwood = s.Sapwood;
  return shadow;
}

// Rebuilds the whole shadow from the project, so the next Collect reports only edits made after
// this call.
void TProjectChanges::Reset(const TProject& project) {
  seen_ = true;
  description_ = project.Description;
  pictureRevision_ = project.Image.Revision();
  series_.clear();
  atReset_.clear();
  for (const auto& s : project.MOS) {
    SeriesShadow shadow = ShadowOf(*s);
    for (const auto& m : s->Measurements) {
      RingShadow ring;
      ring.Id = m.get();
      ring.Fields = MeasurementFieldsOf(*m);
      ring.Info = m->Info;
      ring.PictureRevision = m->Img.Revision();
      shadow.Rings.push_back(std::move(ring));
      atReset_.emplace_back(m.get(), m->LW);
    }
    series_.push_back(std::move(shadow));
  }
  // Sorted by address (pairs sort by their first element first) so the two lookups below can
  // binary-search.
  std::sort(atReset_.begin(), atReset_.end());
}

bool TProjectChanges::IsNewSinceReset(const TMeasurement* measurement) const {
  // The comparator looks at the address only, so the 0 in the probe pair plays no part in the
  // search.
  const auto it = std::lower_bound(atReset_.begin(), atReset_.end(),
                                   std::make_pair(measurement, static_cast<long double>(0)),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // An address that is not found belongs to a measurement added after Reset, or Reset was never
  // called.
  return it == atReset_.end() || it->first != measurement;
}

long double TProjectChanges::LatewoodAtReset(const TMeasurement* measurement) const {
  const auto it = std::lower_bound(atReset_.begin(), atReset_.end(),
                                   std::make_pair(measurement, static_cast<long double>(0)),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Returns 0 both for a new measurement and for one whose latewood was 0 at Reset;
  // IsNewSinceReset tells the two apart.
  return it == atReset_.end() || it->first != measurement ? 0 : it->second;
}

// Project-level changes come first, then series removals, then a forward pass that inserts or
// updates each series and its rings. Every emitted index therefore refers to the state left by the
// changes before it.
std::vector<journal::Change> TProjectChanges::Collect(const TProject& project) {
  std::vector<journal::Change> out;
  if (!seen_) {
    // A project never seen starts from an empty one: everything it holds is a change.
    seen_ = true;
    description_.clear();
    // A project picture at revision 0 is therefore not recorded; any other revision is.
    pictureRevision_ = 0;
  }
  if (project.Description != description_) {
    description_ = project.Description;
    out.push_back(journal::ProjectDescription{ToUtf8(description_)});
  }
  if (project.Image.Revision() != pictureRevision_) {
    pictureRevision_ = project.Image.Revision();
    out.push_back(journal::ProjectPicture{PictureOf(project.Image)});
  }
  // Removals run before the forward pass, highest position first, so each position is that of the
  // shadow at that moment.
  for (std::uint32_t i : Vanished(series_, project.MOS)) {
    series_.erase(series_.begin() + i);
    out.push_back(journal::RemoveSeries{i});
  }
  for (std::size_t j = 0; j < project.MOS.size(); ++j) {
    const TMeasurementObject& s = *project.MOS[j];
    const auto index = static_cast<std::uint32_t>(j);
    if (j < series_.size() && series_[j].Id != &s) {
      // Series are never reordered; should one be, it is recorded as removed and inserted.
      const auto later = std::find_if(series_.begin() + static_cast<std::ptrdiff_t>(j),
                                      series_.end(), [&](const auto& x) { return x.Id == &s; });
      // Example: shadow [A, B] and project [B, A], where nothing vanished. At j = 0, B is found at
      // 1, so RemoveSeries 1 leaves [A] and InsertSeries 0 gives [B, A]; A then matches at j = 1.
      // B's new shadow has no rings, so all its measurements follow as InsertMeasurement.
      if (later != series_.end()) {
        out.push_back(journal::RemoveSeries{static_cast<std::uint32_t>(later - series_.begin())});
        series_.erase(later);
      }
    }
    // The slot is past the shadow's end (an appended series) or holds another series, so the
    // insertion is recorded at j and shadow and project agree up to j.
    if (j >= series_.size() || series_[j].Id != &s) {
      series_.insert(series_.begin() + static_cast<std::ptrdiff_t>(j), ShadowOf(s));
      out.push_back(journal::InsertSeries{index, SeriesFieldsOf(s)});
    } else {
      SeriesShadow& shadow = series_[j];
      if (shadow.Name != s.Name || shadow.Description != s.Description ||
          shadow.Species != s.Species || shadow.Location != s.Location ||
          shadow.Density != s.Density || shadow.Mark != s.Mark || shadow.Sapwood != s.Sapwood) {
        // The rings are kept across the rebuild, so changing a series' fields does not record its
        // measurements again.
        auto rings = std::move(shadow.Rings);
        shadow = ShadowOf(s);
        shadow.Rings = std::move(rings);
        out.push_back(journal::SetSeries{index, SeriesFieldsOf(s)});
      }
    }
    // In every branch above series_[j] has become the shadow of s, so the rings are compared
    // against the right series.
    CollectRings(index, s, series_[j], out);
  }
  return out;
}

// Does for the measurements of one series what Collect does for the series, emitting every change
// under seriesIndex, the series' position at this point in the change list.
void TProjectChanges::CollectRings(std::uint32_t seriesIndex, const TMeasurementObject& series,
                                   SeriesShadow& shadow, std::vector<journal::Change>& out) {
  auto& rings = shadow.Rings;
  for (std::uint32_t i : Vanished(rings, series.Measurements)) {
    rings.erase(rings.begin() + i);
    out.push_back(journal::RemoveMeasurement{seriesIndex, i});
  }
  for (std::size_t j = 0; j < series.Measurements.size(); ++j) {
    const TMeasurement& m = *series.Measurements[j];
    const auto index = static_cast<std::uint32_t>(j);
    if (j < rings.size() && rings[j].Id != &m) {
      const auto later = std::find_if(rings.begin() + static_cast<std::ptrdiff_t>(j), rings.end(),
                                      [&](const auto& x) { return x.Id == &m; });
      if (later != rings.end()) {
        out.push_back(journal::RemoveMeasurement{seriesIndex,
                                                 static_cast<std::uint32_t>(later - rings.begin())});
        rings.erase(later);
      }
    }
    // A new measurement is recorded whole, with its picture, and needs no comparison, hence the
    // continue.
    if (j >= rings.size() || rings[j].Id != &m) {
      RingShadow ring;
      ring.Id = &m;
      ring.Fields = MeasurementFieldsOf(m);
      ring.Info = m.Info;
      ring.PictureRevision = m.Img.Revision();
      out.push_back(journal::InsertMeasurement{seriesIndex, index, ring.Fields, PictureOf(m.Img)});
      rings.insert(rings.begin() + static_cast<std::ptrdiff_t>(j), std::move(ring));
      continue;
    }
    RingShadow& ring = rings[j];
    // Fields and picture are separate changes, so editing a width does not copy the JPEG into the
    // journal again.
    if (!SameFields(ring.Fields, m, ring.Info)) {
      ring.Fields = MeasurementFieldsOf(m);
      ring.Info = m.Info;
      out.push_back(journal::SetMeasurement{seriesIndex, index, ring.Fields});
    }
    // Pictures are compared by revision, not by their bytes.
    if (ring.PictureRevision != m.Img.Revision()) {
      ring.PictureRevision = m.Img.Revision();
      out.push_back(journal::SetMeasurementPicture{seriesIndex, index, PictureOf(m.Img)});
    }
  }
}

namespace {

void ApplySeriesFields(const journal::SeriesFields& f, TMeasurementObject& s) {
  s.Name = FromUtf8(f.Name);
  s.Description = FromUtf8(f.Description);
  s.Species = FromUtf8(f.Species);
  s.Location = FromUtf8(f.Location);
  s.Density = f.Density;
  s.Mark = f.Mark;
  s.Sapwood = f.Sapwood;
}

void ApplyMeasurementFields(const journal::MeasurementFields& f, TMeasurement& m) {
  m.RingWidth = f.RingWidth;
  m.EW = f.EW;
  m.LW = f.LW;
  m.Info = FromUtf8(f.Info);
}

// A picture that cannot be taken back (damaged in the journal) is left empty, as the project
// reader does with a damaged picture; the widths still count.
void ApplyPicture(const journal::Picture& p, TJpegPicture& picture) {
  picture.SetCompressionQuality(p.Quality);
  // An empty Jpeg means no picture, so the target is cleared instead of decoded; the quality is
  // set either way.
  if (p.Jpeg.empty()) picture.Clear();
  else picture.LoadFromJpegStream(std::span<const std::uint8_t>(p.Jpeg));
}

}  // namespace

// Each change is applied to the project as the earlier changes left it, which is the state Collect
// assumed when it chose the index.
bool ReplayChanges(const std::vector<journal::Change>& changes, TProject& project,
                   QString& error) {
  const auto misfit = [&error](const char* what) {
    error = QStringLiteral("The journal does not fit the project file (%1).")
                .arg(QString::fromLatin1(what));
    return false;
  };
  for (const journal::Change& change : changes) {
    const bool ok = std::visit(
        [&](const auto& c) -> bool {
          using T = std::decay_t<decltype(c)>;
          auto& mos = project.MOS;
          if constexpr (std::is_same_v<T, journal::Header>) {
            return true;
          } else if constexpr (std::is_same_v<T, journal::ProjectDescription>) {
            project.Description = FromUtf8(c.Text);
            return true;
          } else if constexpr (std::is_same_v<T, journal::ProjectPicture>) {
            ApplyPicture(c.Image, project.Image);
            return true;
          } else if constexpr (std::is_same_v<T, journal::InsertSeries>) {
            // Inserting allows Index == size (an append); removing and setting need an existing
            // position.
            if (c.Index > mos.size()) return misfit("series position");
            auto series = std::make_unique<TMeasurementObject>(&project);
            ApplySeriesFields(c.Fields, *series);
            mos.insert(mos.begin() + c.Index, std::move(series));
            return true;
          } else if constexpr (std::is_same_v<T, journal::RemoveSeries>) {
            if (c.Index >= mos.size()) return misfit("series position");
            // A removed series must not stay the active one, so the pointer is cleared before the
            // series is destroyed.
            if (project.ActiveSeries == mos[c.Index].get()) project.ActiveSeries = nullptr;
            mos.erase(mos.begin() + c.Index);
            return true;
          } else if constexpr (std::is_same_v<T, journal::SetSeries>) {
            if (c.Index >= mos.size()) return misfit("series position");
            ApplySeriesFields(c.Fields, *mos[c.Index]);
            return true;
          } else {
            // The four remaining kinds all address a measurement, so they share this series check.
            if (c.Series >= mos.size()) return misfit("series position");
            TMeasurementObject& series = *mos[c.Series];
            auto& rings = series.Measurements;
            if constexpr (std::is_same_v<T, journal::InsertMeasurement>) {
              if (c.Index > rings.size()) return misfit("ring position");
              // The measurement is created with the journal's picture quality and linked to its
              // series through MO. It gets its widths and picture before it joins the series.
              auto m = std::make_unique<TMeasurement>(c.Image.Quality);
              m->MO = &series;
              ApplyMeasurementFields(c.Fields, *m);
              ApplyPicture(c.Image, m->Img);
              rings.insert(rings.begin() + c.Index, std::move(m));
              return true;
            } else {
              // Remove, set and set-picture all need an existing ring at Index.
              if (c.Index >= rings.size()) return misfit("ring position");
              if constexpr (std::is_same_v<T, journal::RemoveMeasurement>)
                rings.erase(rings.begin() + c.Index);
              else if constexpr (std::is_same_v<T, journal::SetMeasurement>)
                ApplyMeasurementFields(c.Fields, *rings[c.Index]);
              else
                ApplyPicture(c.Image, rings[c.Index]->Img);
              return true;
            }
          }
        },
        change);
    // Stops at the first change that does not fit; misfit has already filled in error.
    if (!ok) return false;
  }
  return true;
}
