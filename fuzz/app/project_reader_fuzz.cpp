// Feeds arbitrary bytes to the project file reader: it must fail or succeed, never crash, hang
// or grow without bound.
#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "app/data/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                             static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TProject project;
  NoProgress progress;
  const ProjectReadResult result =
      ReadProjectDevice(project, buffer, QStringLiteral("fuzz.xylm"), {}, progress);
  if (result.Ok) {
    // Whatever was read must hold the records' invariants.
    for (const auto& series : project.MOS)
      for (const auto& ring : series->Measurements)
        if (ring->MO != series.get()) __builtin_trap();
  }
  return 0;
}
