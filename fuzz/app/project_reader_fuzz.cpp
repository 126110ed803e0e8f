// Feeds arbitrary bytes to the project file reader: it must fail or succeed, never crash, hang
// or grow without bound; the pictures it takes are decoded as the windows decode them.
#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "app/data/project_file.h"

// Larger pictures are legal but only make the run slow: their decoding is the same code.
constexpr long long kMaxDecodedPixels = 1 << 20;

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
    // Whatever was read must hold the records' invariants, and every picture that was taken
    // must decode or fail cleanly, as the image browser and the editor decode them.
    const auto decode = [](const TJpegPicture& picture) {
      if (!picture.Empty() && static_cast<long long>(picture.Width()) * picture.Height() <= kMaxDecodedPixels)
        (void)picture.DecodeRgb();
    };
    decode(project.Image);
    for (const auto& series : project.MOS)
      for (const auto& ring : series->Measurements) {
        if (ring->MO != series.get()) __builtin_trap();
        decode(ring->Img);
      }
  }
  return 0;
}
