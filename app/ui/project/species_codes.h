#pragma once
// The tree species codes that the series tree's species editor offers.
#include <QStringList>
#include <array>
#include <cstddef>

inline constexpr std::size_t kSpeciesCodeCount = 710;

const std::array<const char*, kSpeciesCodeCount>& SpeciesCodes();

// The editor's list: an empty first entry, then every code in order (duplicates kept).
QStringList SpeciesEditorList();
