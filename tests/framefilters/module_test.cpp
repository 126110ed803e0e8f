// The module as a host sees it: factory, reference counting, interface views, type slots,
// parameter descriptions, value conversions and snapshots.
#include <cstring>

#include "module_fixture.h"

namespace corefilters_test {
namespace {

using namespace GrabLib;

// Reads a char16_t field up to its first zero unit; the tests check separately that unit 29 of
// each field is zero.
std::u16string fieldText(const char16_t* field) { return std::u16string(field); }

TEST_F(ModuleTest, FactoryListsFiveFiltersInNameOrderAndCreatesByExactName) {
  FilterFactory& factory = loadedModule().factory();
  const char16_t* expected[] = {u"Bayer to Y800", u"DeBayer", u"DeNoise", u"ROI", u"Rotate Flip"};
  for (std::uint32_t i = 0; i < 5; ++i) {
    FilterInfo info;
    // The 0xAB fill shows which fields getFilterInfo writes, because any field it leaves alone
    // fails the checks below.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_TRUE(factory.getFilterInfo(i, &info));
    EXPECT_EQ(fieldText(info.name), expected[i]);
    EXPECT_EQ(info.kind, 1u);
    // Filters listed by the factory carry an empty module path.
    EXPECT_EQ(info.modulePath[0], 0);
    EXPECT_EQ(info.name[29], 0);
    EXPECT_NE(createFilter(expected[i]), nullptr);
  }
  FilterInfo info;
  EXPECT_FALSE(factory.getFilterInfo(5, &info));
  EXPECT_FALSE(factory.getFilterInfo(0, nullptr));
  // Names must match exactly: different case, a trailing space or a prefix are all refused.
  for (const char16_t* name : {u"debayer", u"", u"DeBayer ", u"ROI ", u"Rotate"}) EXPECT_EQ(createFilter(name), nullptr);
  EXPECT_EQ(factory.createFilter(nullptr), nullptr);
  EXPECT_EQ(factory.getFactoryStatus(), 1);

  std::string error;
  // Opening the same path again gives back the same factory object, so both handles share one
  // loaded module.
  auto again = FilterModule::open(COREFILTERS_MODULE_PATH, error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(&again->factory(), &factory);
}

TEST_F(ModuleTest, ReferenceCountingAndInterfaceViews) {
  FrameFilter* filter = loadedModule().factory().createFilter(u"DeNoise");
  ASSERT_NE(filter, nullptr);
  void* view = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_IParameterCtrl, &view), S_OK);
  // AddRef returns 2 right after QueryInterface, so taking the parameter view added no reference.
  EXPECT_EQ(filter->AddRef(), 2u) << "the parameter view leaves the count alone";
  EXPECT_EQ(filter->Release(), 1u);
  auto* params = static_cast<IParameterCtrl*>(view);
  EXPECT_EQ(params->hasDialog(), true);

  void* unknown = nullptr;
  // Asking for IID_IUnknown returns the filter pointer itself and does add a reference, which the
  // Release back to 1 shows.
  ASSERT_EQ(filter->QueryInterface(IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(unknown, static_cast<void*>(filter));
  EXPECT_EQ(filter->Release(), 1u);

  // The out pointer is set to a known address first, to show that E_NOINTERFACE leaves it
  // unchanged.
  void* untouched = &view;
  EXPECT_EQ(filter->QueryInterface(IID_IClassFactory, &untouched), E_NOINTERFACE);
  EXPECT_EQ(untouched, &view);
  EXPECT_EQ(filter->Release(), 0u);  // destroys it; the leak checker sees anything left behind

  // Deleting through the parameter view destroys the whole filter.
  FrameFilter* second = loadedModule().factory().createFilter(u"ROI");
  // The filter is never released through FrameFilter; deleting its parameter view must free all of
  // it.
  delete &parametersOf(*second);
}

TEST_F(ModuleTest, FilterInfoCarriesTheModulePathCutAt260Units) {
  auto filter = createFilter(u"ROI");
  FilterInfo info;
  filter->getFilterInfo(&info);
  EXPECT_EQ(fieldText(info.name), u"ROI");
  EXPECT_EQ(info.modulePath[0], 0);

  filter->setModulePath(u"/opt/camera/corefilters.ftf");
  filter->getFilterInfo(&info);
  EXPECT_EQ(fieldText(info.modulePath), u"/opt/camera/corefilters.ftf");

  std::u16string longPath(300, u'p');
  filter->setModulePath(longPath.c_str());
  filter->getFilterInfo(&info);
  // Only the first 260 units are compared, because the 300-unit path is cut there.
  EXPECT_EQ(std::u16string(info.modulePath, 260), longPath.substr(0, 260));
  EXPECT_EQ(info.kind, 1u);
}

TEST_F(ModuleTest, InputTypeListsInTheirOrder) {
  struct Case {
    const char16_t* filter;
    std::vector<GUID> subtypes;
  } cases[] = {
      {u"DeBayer", {MEDIASUBTYPE_RGB8, MEDIASUBTYPE_Y800, MEDIASUBTYPE_BY8}},
      {u"Bayer to Y800", {MEDIASUBTYPE_BY8}},
      {u"Rotate Flip", {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB565, MEDIASUBTYPE_RGB555, MEDIASUBTYPE_RGB8, MEDIASUBTYPE_Y800}},
      {u"DeNoise", {MEDIASUBTYPE_RGB8, MEDIASUBTYPE_Y800, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB32}},
      {u"ROI", {MEDIASUBTYPE_UYVY, MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_Y800, MEDIASUBTYPE_RGB8, MEDIASUBTYPE_RGB565, MEDIASUBTYPE_RGB555}},
  };
  // The outstanding block count is taken first, so the check at the end proves that CoTaskMemFree
  // released every listed array.
  long before = TaskAllocatorOutstandingBlocks();
  for (const auto& c : cases) {
    // Each char16_t unit is copied into a char, which is enough for these ASCII names.
    SCOPED_TRACE(std::string(c.filter, c.filter + std::char_traits<char16_t>::length(c.filter)));
    auto filter = createFilter(c.filter);
    FrameTypeInfo* array = nullptr;
    std::uint32_t count = 0;
    ASSERT_EQ(filter->listInputTypes(&array, &count), S_OK);
    ASSERT_EQ(count, c.subtypes.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(array[i].subtype, c.subtypes[i]);
      // Listed input types leave width, height and buffer size at zero.
      EXPECT_EQ(array[i].width, 0);
      EXPECT_EQ(array[i].height, 0);
      EXPECT_EQ(array[i].bufferSize, 0u);
    }
    CoTaskMemFree(array);
    // A null array pointer is refused with E_POINTER.
    EXPECT_EQ(filter->listInputTypes(nullptr, &count), E_POINTER);
    EXPECT_EQ(filter->checkInputType(nullptr), E_POINTER);
    FrameTypeInfo first = frameType(c.subtypes.front(), 64, 48);
    EXPECT_EQ(filter->checkInputType(&first), S_OK);
    FrameTypeInfo foreign = frameType(MEDIASUBTYPE_UYVY, 64, 48);
    // ROI lists UYVY first, so for ROI the "foreign" type is one it accepts, and the check is
    // skipped.
    if (c.subtypes.front() != MEDIASUBTYPE_UYVY) {
      EXPECT_EQ(filter->checkInputType(&foreign), E_FAIL);
    }
  }
  EXPECT_EQ(TaskAllocatorOutstandingBlocks(), before) << "each array came from the task allocator the host frees with";
}

TEST_F(ModuleTest, OutputTypeMatchingFollowsTheTypeRules) {
  auto filter = createFilter(u"Rotate Flip");  // offers the input type itself at 0 degrees
  // A 4 x 3 Y800 frame holds one byte per pixel, 12 bytes in all.
  FrameTypeInfo input{MEDIASUBTYPE_Y800, 4, 3, 12};
  struct Case {
    FrameTypeInfo output;
    std::int32_t expected;
  } cases[] = {
      {{MEDIASUBTYPE_Y800, 4, 3, 12}, 0},
      {{GUID_NULL, 9, 9, 1}, 0},             // a null subtype matches anything
      {{MEDIASUBTYPE_RGB8, 4, 3, 12}, 1},    // other subtype
      {{MEDIASUBTYPE_Y800, 4, 3, 11}, 1},    // the offered buffer is larger than this one
      {{MEDIASUBTYPE_Y800, 4, 3, 13}, 0},
      {{MEDIASUBTYPE_Y800, 4, 3, 0}, 0},     // no buffer size given
      {{MEDIASUBTYPE_Y800, 0, 0, 12}, 0},    // any size
      {{MEDIASUBTYPE_Y800, 3, 4, 12}, 1},    // other size
  };
  // 0 means the output type matches and 1 means it does not; the streamed width tells the failing
  // case apart.
  for (const auto& c : cases) EXPECT_EQ(filter->checkOutputType(&input, &c.output), c.expected) << c.output.width;
  // A null input type never matches.
  EXPECT_EQ(filter->checkOutputType(nullptr, &input), 1);

  FrameTypeInfo* array = nullptr;
  std::uint32_t count = 0;
  EXPECT_EQ(filter->listOutputTypes(&input, nullptr, &count), E_POINTER);
  auto roi = createFilter(u"ROI");
  // Left 800 lies past the right edge of the 640-wide input below.
  ASSERT_EQ(setLong(*roi, u"Left", 800), ParamOk);
  FrameTypeInfo small = frameType(MEDIASUBTYPE_RGB24, 640, 480);
  EXPECT_EQ(roi->listOutputTypes(&small, &array, &count), E_FAIL) << "a region outside the picture gives no type";
}

TEST_F(ModuleTest, QueryOptionsClearsOnlyTheFlag) {
  auto filter = createFilter(u"DeBayer");
  FilterOptions options;
  // The 0x5A fill shows that only flag is written; the reserved and tail bytes keep the fill.
  std::memset(&options, 0x5A, sizeof options);
  EXPECT_EQ(filter->queryOptions(&options), S_OK);
  EXPECT_EQ(options.flag, 0);
  EXPECT_EQ(options.reserved[7], 0x5A);
  EXPECT_EQ(options.tail[0], 0x5A);
  EXPECT_EQ(filter->queryOptions(nullptr), E_POINTER);
}

TEST_F(ModuleTest, ParameterDescriptionsInNameOrder) {
  struct Case {
    const char16_t* filter;
    std::vector<std::pair<std::u16string, std::int32_t>> parameters;
  } cases[] = {
      {u"DeBayer", {{u"Mode", 0}, {u"Start Pattern", 0}}},
      {u"Bayer to Y800", {}},
      {u"Rotate Flip", {{u"Flip H", 1}, {u"Flip V", 1}, {u"Rotation Angle", 0}}},
      {u"DeNoise", {{u"DeNoise Level", 0}}},
      {u"ROI", {{u"Height", 0}, {u"Left", 0}, {u"Top", 0}, {u"Width", 0}}},
  };
  for (const auto& c : cases) {
    auto filter = createFilter(c.filter);
    IParameterCtrl& params = parametersOf(*filter);
    ParameterDesc desc;
    for (std::uint32_t i = 0; i < c.parameters.size(); ++i) {
      // The fill is repeated before each read, so a field the call did not write still shows 0xCD.
      std::memset(&desc, 0xCD, sizeof desc);
      ASSERT_TRUE(params.getParameterDesc(i, &desc));
      EXPECT_EQ(fieldText(desc.name), c.parameters[i].first);
      // Type code 0 is the "Long" type and 1 is "Boolean", as the typeName check on the next line
      // requires.
      EXPECT_EQ(desc.typeCode, c.parameters[i].second);
      EXPECT_EQ(fieldText(desc.typeName), desc.typeCode == 0 ? u"Long" : u"Boolean");
      EXPECT_EQ(desc.name[29], 0);
      EXPECT_EQ(desc.typeName[29], 0);
    }
    // An index equal to the count is the first one past the end, and it is refused.
    EXPECT_FALSE(params.getParameterDesc(static_cast<std::uint32_t>(c.parameters.size()), &desc));
    EXPECT_FALSE(params.getParameterDesc(0, nullptr));
  }
}

TEST_F(ModuleTest, GetValueConvertsIntoTheCallersVariant) {
  auto filter = createFilter(u"DeBayer");  // Mode 1
  IParameterCtrl& params = parametersOf(*filter);
  struct Case {
    VARIANT in;
    std::int32_t code;
    VARTYPE vt;
    std::int32_t value;
  };
  // Builds a VARIANT with the given vt, then lets set fill in the matching member.
  auto make = [](VARTYPE vt, auto set) {
    VARIANT v;
    v.vt = vt;
    set(v);
    return v;
  };
  // Each case gives the variant passed in, the expected code, the vt after the call and the value
  // read back. VT_EMPTY, VT_I4, VT_R8 and the numeric VT_BSTR come back as VT_I4 holding 1.
  // VT_ERROR keeps its vt and holds 1, and VT_BOOL comes back VARIANT_TRUE. Non-numeric text and
  // VT_NULL give ParamBadType and keep their vt.
  Case cases[] = {
      {make(VT_EMPTY, [](VARIANT&) {}), ParamOk, VT_I4, 1},
      {make(VT_I4, [](VARIANT& v) { v.lVal = 99; }), ParamOk, VT_I4, 1},
      {make(VT_ERROR, [](VARIANT& v) { v.scode = 5; }), ParamOk, VT_ERROR, 1},
      {make(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }), ParamOk, VT_BOOL, VARIANT_TRUE},
      {make(VT_R8, [](VARIANT& v) { v.dblVal = 4.0; }), ParamOk, VT_I4, 1},
      {make(VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(u"12"); }), ParamOk, VT_I4, 1},
      {make(VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(u"abc"); }), ParamBadType, VT_BSTR, 0},
      {make(VT_NULL, [](VARIANT&) {}), ParamBadType, VT_NULL, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.in.vt);
    EXPECT_EQ(params.getValue(u"Mode", &c.in), c.code);
    EXPECT_EQ(c.in.vt, c.vt);
    if (c.code == ParamOk) {
      EXPECT_EQ(c.vt == VT_BOOL ? c.in.boolVal : c.in.lVal, c.value);
    }
    // VariantClear releases whatever the variant holds after the call, such as the BSTR left in
    // the refused text case.
    VariantClear(&c.in);
  }
  VARIANT v;
  // Parameter names are case-sensitive.
  EXPECT_EQ(params.getValue(u"mode", &v), ParamNotFound);
  // A null name or a null variant gives ParamBadValue, not ParamNotFound.
  EXPECT_EQ(params.getValue(nullptr, &v), ParamBadValue);
  EXPECT_EQ(params.getValue(u"Mode", nullptr), ParamBadValue);

  auto rotate = createFilter(u"Rotate Flip");
  ASSERT_EQ(setBool(*rotate, u"Flip V", true), ParamOk);
  VARIANT flag;
  // The caller asks for VT_I4, but a Boolean parameter answers with VT_BOOL.
  flag.vt = VT_I4;
  flag.lVal = 0;
  EXPECT_EQ(parametersOf(*rotate).getValue(u"Flip V", &flag), ParamOk);
  EXPECT_EQ(flag.vt, VT_BOOL);
  EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
}

TEST_F(ModuleTest, SetValueCoercesAndAppliesTheSettersRules) {
  auto debayer = createFilter(u"DeBayer");
  IParameterCtrl& params = parametersOf(*debayer);
  VARIANT v;
  v.vt = VT_R8;
  v.dblVal = 2.5;  // halves round to even
  EXPECT_EQ(params.setValue(u"Mode", &v), ParamOk);
  EXPECT_EQ(getLong(*debayer, u"Mode"), 2);
  v.vt = VT_BSTR;
  // The spaces around the number are accepted.
  v.bstrVal = SysAllocString(u" 3 ");
  EXPECT_EQ(params.setValue(u"Start Pattern", &v), ParamOk);
  EXPECT_EQ(getLong(*debayer, u"Start Pattern"), 3);
  VariantClear(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"three");
  EXPECT_EQ(params.setValue(u"Start Pattern", &v), ParamBadType);
  VariantClear(&v);
  // Out-of-range values give ParamBadValue and keep the earlier values, which the next two reads
  // show as 3 and 2.
  EXPECT_EQ(setLong(*debayer, u"Start Pattern", 4), ParamBadValue);
  EXPECT_EQ(setLong(*debayer, u"Mode", -1), ParamBadValue);
  EXPECT_EQ(getLong(*debayer, u"Start Pattern"), 3);
  EXPECT_EQ(getLong(*debayer, u"Mode"), 2);
  EXPECT_EQ(setLong(*debayer, u"Gain", 1), ParamNotFound);
  EXPECT_EQ(params.setValue(u"Mode", nullptr), ParamBadValue);

  auto rotate = createFilter(u"Rotate Flip");
  IParameterCtrl& flips = parametersOf(*rotate);
  struct Case {
    VARIANT value;
    std::int32_t code;
    bool stored;
  };
  // Builds a variant whose member matches vt; text is used only for VT_BSTR.
  auto variant = [](VARTYPE vt, std::int32_t n, const char16_t* text = nullptr) {
    VARIANT x;
    x.vt = vt;
    if (vt == VT_BSTR) x.bstrVal = SysAllocString(text);
    else if (vt == VT_BOOL) x.boolVal = static_cast<VARIANT_BOOL>(n);
    else x.lVal = n;
    return x;
  };
  // stored is the value Flip H holds after each call, and the cases run in order. Text matches
  // regardless of case, and the two refused cases keep the true left by the "true" case.
  Case cases[] = {
      {variant(VT_I4, 5), ParamOk, true},
      {variant(VT_I4, 0), ParamOk, false},
      {variant(VT_BOOL, 1), ParamOk, true},  // any non-zero VT_BOOL counts as true
      {variant(VT_BSTR, 0, u"False"), ParamOk, false},
      {variant(VT_BSTR, 0, u"true"), ParamOk, true},
      {variant(VT_BSTR, 0, u"maybe"), ParamBadType, true},
      {variant(VT_NULL, 0), ParamBadType, true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(flips.setValue(u"Flip H", &c.value), c.code);
    VARIANT read;
    ASSERT_EQ(flips.getValue(u"Flip H", &read), ParamOk);
    // The stored flag must equal VARIANT_TRUE exactly, not just be non-zero.
    EXPECT_EQ(read.boolVal == VARIANT_TRUE, c.stored);
    VariantClear(&c.value);
  }
  // All three auxiliary operations answer ParamNotFound, even for an existing name.
  for (auto op : {flips.auxOpA(u"Flip H", 1, 2), flips.auxOpB(u"Flip H", 1), flips.auxOpC(u"x", 1, 2)}) EXPECT_EQ(op, ParamNotFound);
}

TEST_F(ModuleTest, SnapshotsSaveAndRestoreThroughTheSetters) {
  auto roi = createFilter(u"ROI");
  IParameterCtrl& params = parametersOf(*roi);
  // The count is taken before saving, so the snapshot's own block must be freed for the later
  // check to pass.
  long before = TaskAllocatorOutstandingBlocks();
  char16_t* snapshot = nullptr;
  ASSERT_EQ(params.saveParameters(&snapshot), ParamOk);
  // A snapshot is one name=value line per parameter, in name order, each ending in a newline; the
  // defaults are 2000 for the size and 0 for the position.
  EXPECT_EQ(std::u16string(snapshot), u"Height=2000\nLeft=0\nTop=0\nWidth=2000\n");

  ASSERT_EQ(setLong(*roi, u"Left", 16), ParamOk);
  ASSERT_EQ(setLong(*roi, u"Top", 5), ParamOk);
  ASSERT_EQ(setLong(*roi, u"Width", 104), ParamOk);
  ASSERT_EQ(setLong(*roi, u"Height", 10), ParamOk);
  // Restoring sets every value back to the one in the snapshot.
  EXPECT_EQ(params.restoreParameters(snapshot), ParamOk);
  for (auto [name, value] : {std::pair{u"Left", 0}, {u"Top", 0}, {u"Width", 2000}, {u"Height", 2000}})
    EXPECT_EQ(getLong(*roi, name), value);
  CoTaskMemFree(snapshot);
  EXPECT_EQ(TaskAllocatorOutstandingBlocks(), before);

  // Text that is not a snapshot of these parameters changes nothing.
  ASSERT_EQ(setLong(*roi, u"Top", 7), ParamOk);
  // Unknown name, non-number, line without '=', and number beyond int32 are each refused whole.
  // Top stays 7 even where Top=1 comes before the bad line.
  for (const char16_t* bad : {u"Top=1\nZoom=3\n", u"Top=x\n", u"Top\n", u"Top=99999999999\n"}) {
    EXPECT_EQ(params.restoreParameters(bad), ParamBadType);
    EXPECT_EQ(getLong(*roi, u"Top"), 7);
  }
  EXPECT_EQ(params.restoreParameters(nullptr), ParamBadValue);
  EXPECT_EQ(params.saveParameters(nullptr), ParamBadValue);

  auto plain = createFilter(u"Bayer to Y800");
  // The out pointer is set to a known address; a filter without parameters answers ParamNotFound
  // and leaves the pointer alone.
  char16_t* untouched = reinterpret_cast<char16_t*>(&before);
  EXPECT_EQ(parametersOf(*plain).saveParameters(&untouched), ParamNotFound);
  EXPECT_EQ(untouched, reinterpret_cast<char16_t*>(&before));

  auto rotate = createFilter(u"Rotate Flip");
  ASSERT_EQ(setBool(*rotate, u"Flip V", true), ParamOk);
  char16_t* flips = nullptr;
  ASSERT_EQ(parametersOf(*rotate).saveParameters(&flips), ParamOk);
  // Boolean values are written as false and true.
  EXPECT_EQ(std::u16string(flips), u"Flip H=false\nFlip V=true\nRotation Angle=0\n");
  CoTaskMemFree(flips);
}

TEST_F(ModuleTest, RestoreReportsASetterThatRefusesWhileStreaming) {
  auto denoise = createFilter(u"DeNoise");
  startStreamFor(*denoise, frameType(MEDIASUBTYPE_Y800, 8, 2));
  // Restore goes through the setter, which refuses while streaming; that refusal is reported as
  // ParamBadType, and the level keeps its unchanged value 2.
  EXPECT_EQ(parametersOf(*denoise).restoreParameters(u"DeNoise Level=4\n"), ParamBadType);
  EXPECT_EQ(getLong(*denoise, u"DeNoise Level"), 2);
  denoise->stopStream();
  EXPECT_EQ(parametersOf(*denoise).restoreParameters(u"DeNoise Level=4\n"), ParamOk);
  EXPECT_EQ(getLong(*denoise, u"DeNoise Level"), 4);
}

TEST_F(ModuleTest, FramesWithoutBuffersOrNullFramesGiveNoPicture) {
  for (const char16_t* name : {u"DeBayer", u"Bayer to Y800", u"Rotate Flip", u"DeNoise", u"ROI"}) {
    auto filter = createFilter(name);
    // Bayer to Y800 accepts only BY8; the others are all given Y800.
    FrameTypeInfo input = frameType(name == std::u16string(u"Bayer to Y800") ? MEDIASUBTYPE_BY8 : MEDIASUBTYPE_Y800, 8, 4);
    FrameTypeInfo output = startStreamFor(*filter, input);
    MemoryFrame in(input);
    auto out = MemoryFrame::withoutBuffer(output);
    // An output frame without a buffer and a null input frame both give 1.
    EXPECT_EQ(filter->processFrame(&in, &out), 1);
    EXPECT_EQ(filter->processFrame(nullptr, &out), 1);
    // A null input type gives E_POINTER even while the stream runs.
    EXPECT_EQ(filter->startStream(nullptr, &output), E_POINTER);
    EXPECT_EQ(filter->stopStream(), 0);
  }
}

}  // namespace
}  // namespace corefilters_test
