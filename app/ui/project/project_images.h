#pragma once
// The small pictures shared by the series tree and the measurement list, drawn in code so that
// the program ships no image files. Indices are part of the models' answers (ImageIndexRole).
#include <QIcon>

enum ProjectImage : int {
  kImageRemarkOrNoPith = 0,  // ring remark present / pith not reached
  kImageRingWidthSeries = 1,
  kImageEarlyLateSeries = 2,
  kImagePith = 3,
  kImageProject = 4,
  kProjectImageCount = 5,
};

// Needs a QGuiApplication; built once on first use.
const QIcon& ProjectImageIcon(int index);
