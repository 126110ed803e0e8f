#pragma once
// Media types and video format blocks: the system's own (strmif.h, amvideo.h, dvdmedia.h).
#include <cstddef>

#include "com/guid.h"
#include "com/unknown.h"
// after windows.h, which they build on
#include <strmif.h>
#include <amvideo.h>
#include <dvdmedia.h>

static_assert(offsetof(VIDEOINFOHEADER, bmiHeader) == 48 && sizeof(VIDEOINFOHEADER) == 88);
static_assert(offsetof(VIDEOINFOHEADER2, bmiHeader) == 72 && sizeof(VIDEOINFOHEADER2) == 112);
