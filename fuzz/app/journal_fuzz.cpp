// A journal of any bytes is read without crashing; every record that decodes encodes back to
// the same change, and replaying the changes onto a project never breaks its records.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/data/records.h"
#include "app/journal/journal_file.h"
#include "app/journal/project_changes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto contents = journal::ParseJournal(std::span<const uint8_t>(data, size), error);
  if (!contents) return 0;
  std::vector<journal::Change> changes;
  for (const auto& record : contents->Records) {
    auto change = journal::Decode(record, error);
    if (!change) continue;
    const auto again = journal::Decode(journal::Encode(*change), error);
    if (!again || !(*again == *change)) __builtin_trap();
    changes.push_back(std::move(*change));
  }
  TProject project;
  QString replayError;
  ReplayChanges(changes, project, replayError);
  for (const auto& series : project.MOS)
    for (const auto& m : series->Measurements)
      if (m->MO != series.get()) __builtin_trap();
  return 0;
}
