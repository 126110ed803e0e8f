// Prism_YUV.ax loaded as a shared library: its exports, registration, and the filters in a graph.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "debugout/debug_output.h"
#include "dshow/filter_mapper.h"
#include "graph_chain.h"
#include "media_types.h"
#include "reference_frames.h"
#include "yuvfilter/converter/levels.h"
#include "yuvfilter/converter/subtypes.h"

namespace prism {
namespace {

using testing::Chain;
using testing::Header;
using testing::Module;
using testing::VideoType;

// Each test starts and ends with no OptimisationLevel value in the registry, so a level set by one
// test never reaches the next; SetUp also loads the module before the test body runs.
class PrismModule : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::SetOptimisationLevel(std::nullopt);
    Module();
  }
  void TearDown() override { testing::SetOptimisationLevel(std::nullopt); }
};

std::vector<GUID> Subtypes(const std::vector<CMediaType>& types) {
  std::vector<GUID> out;
  for (const auto& t : types) out.push_back(t.subtype);
  return out;
}

// The six output subtypes in the order the filter offers them when every routine is available for
// the input.
const std::vector<GUID> kAllSix = {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB565,
                                   MEDIASUBTYPE_RGB555, MEDIASUBTYPE_RGB8, kSubtypeY800};

TEST_F(PrismModule, ClassObjectsAndUnloading) {
  IClassFactory* factory = nullptr;
  // Asking the class object for a filter interface instead of a factory gives E_NOINTERFACE, and a
  // GUID that names no filter class gives CLASS_E_CLASSNOTAVAILABLE.
  EXPECT_EQ(Module().get_class_object(testing::kPrismYuv, IID_IBaseFilter, reinterpret_cast<void**>(&factory)), E_NOINTERFACE);
  EXPECT_EQ(Module().get_class_object(IID_IFormatConverter, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            CLASS_E_CLASSNOTAVAILABLE);
  // No factory, filter or server lock is outstanding yet, so unloading is allowed.
  EXPECT_EQ(Module().can_unload_now(), S_OK);
  for (const CLSID& clsid : {testing::kPrismYuv, testing::kRgbTransform}) {
    ASSERT_EQ(Module().get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // A live class factory alone keeps the module from unloading.
    EXPECT_EQ(Module().can_unload_now(), S_FALSE);
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
    // The lock is taken while the factory is still held, so it outlives both the factory and the
    // filter, as the check after filter->Release shows.
    factory->LockServer(1);
    factory->Release();
    EXPECT_EQ(Module().can_unload_now(), S_FALSE);
    CLSID reported{};
    filter->GetClassID(&reported);
    EXPECT_EQ(reported, clsid);
    filter->Release();
    EXPECT_EQ(Module().can_unload_now(), S_FALSE);  // the server lock
    // A second class object, fetched this time as IUnknown, is needed to drop the lock because the
    // first one was already released.
    ASSERT_EQ(Module().get_class_object(clsid, IID_IUnknown, reinterpret_cast<void**>(&factory)), S_OK);
    factory->LockServer(0);
    factory->Release();
    EXPECT_EQ(Module().can_unload_now(), S_OK);
  }
}

// Registers twice, once with the mapper variable at 0 and once at 1, so both registration paths
// must record the same class keys and filter data; each round also unregisters and checks that
// everything is gone.
TEST_F(PrismModule, RegistersAndUnregistersBothFilters) {
  struct Expected {
    CLSID clsid;
    const char* name;
    DWORD merit;
  };
  for (const char* no_mapper2 : {"0", "1"}) {
    ::setenv("XYLOMET_DSHOW_NO_FILTERMAPPER2", no_mapper2, 1);
    ASSERT_EQ(Module().register_server(), S_OK);
    for (const Expected& e : {Expected{testing::kPrismYuv, "Prism YUV", 0x00600001}, Expected{testing::kRgbTransform, "RGB Transform", 0x00400000}}) {
      SCOPED_TRACE(std::string(e.name) + (no_mapper2[0] == '1' ? " through the first mapper" : ""));
      const std::string key = "CLSID\\" + GuidToString(e.clsid);
      EXPECT_EQ(registry::GetValue(registry::Hive::ClassesRoot, key, "")->AsString(), e.name);
      const auto server = registry::GetValue(registry::Hive::ClassesRoot, key + "\\InprocServer32", "")->AsString();
      // Only the file name is fixed, since the directory depends on where the module was built.
      EXPECT_TRUE(server && server->ends_with("/Prism_YUV.ax")) << server.value_or("");
      EXPECT_EQ(registry::GetValue(registry::Hive::ClassesRoot, key + "\\InprocServer32", "ThreadingModel")->AsString(), "Both");
      const auto reg = FindRegisteredFilter(e.clsid);
      ASSERT_TRUE(reg);
      EXPECT_EQ(reg->merit, e.merit);
      EXPECT_EQ(reg->version, 1u);
      // Each filter registers one input and one output pin that name each other, each with a
      // single video media type whose subtype is GUID_NULL.
      ASSERT_EQ(reg->pins.size(), 2u);
      EXPECT_EQ(reg->pins[0].name, u"Input");
      EXPECT_FALSE(reg->pins[0].output);
      EXPECT_EQ(reg->pins[0].connects_to_pin, u"Output");
      EXPECT_EQ(reg->pins[1].name, u"Output");
      EXPECT_TRUE(reg->pins[1].output);
      EXPECT_EQ(reg->pins[1].connects_to_pin, u"Input");
      for (const auto& pin : reg->pins) {
        EXPECT_FALSE(pin.rendered || pin.zero || pin.many);
        EXPECT_EQ(pin.connects_to_filter, GUID_NULL);
        ASSERT_EQ(pin.media_types.size(), 1u);
        EXPECT_EQ(pin.media_types[0], std::make_pair(MEDIATYPE_Video, GUID_NULL));
      }
    }
    ASSERT_EQ(Module().unregister_server(), S_OK);
    for (const CLSID& clsid : {testing::kPrismYuv, testing::kRgbTransform}) {
      EXPECT_FALSE(FindRegisteredFilter(clsid));
      EXPECT_FALSE(registry::KeyExists(registry::Hive::ClassesRoot, "CLSID\\" + GuidToString(clsid)));
    }
    EXPECT_EQ(Module().unregister_server(), S_OK) << "a filter that is not registered counts as removed";
  }
  ::unsetenv("XYLOMET_DSHOW_NO_FILTERMAPPER2");
}

// regsvr-style registration of a module opened by a relative name still records its full path.
TEST_F(PrismModule, RegistersTheFullPathOfTheModuleFile) {
  // canonical resolves relative parts and links, so the result can be compared directly with the
  // stored InprocServer32 string.
  const std::filesystem::path module = std::filesystem::canonical(PRISM_YUV_MODULE);
  // Runs the external registration tool from the module's own directory with a ./ name, so the
  // module is opened by a relative path; the tool's output is discarded.
  const std::string command = "cd '" + module.parent_path().string() + "' && '" + PRISM_REGSVR + "' ./" +
                              module.filename().string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const CLSID& clsid : {testing::kPrismYuv, testing::kRgbTransform}) {
    const auto server =
        registry::GetValue(registry::Hive::ClassesRoot, "CLSID\\" + GuidToString(clsid) + "\\InprocServer32", "");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->AsString(), module.string());
  }
  // Removes what the tool registered so later tests find no entries.
  ASSERT_EQ(Module().unregister_server(), S_OK);
  EXPECT_FALSE(registry::KeyExists(registry::Hive::ClassesRoot, "CLSID\\" + GuidToString(testing::kPrismYuv)));
}

// The bytes of a named section of an ELF64 file, read from the file alone (none when absent).
std::optional<std::string> ElfSection(const std::string& file_bytes, const std::string& name) {
  if (file_bytes.size() < sizeof(Elf64_Ehdr)) return std::nullopt;
  Elf64_Ehdr header;
  std::memcpy(&header, file_bytes.data(), sizeof header);
  // Each section header is copied out of the byte string rather than cast in place, which avoids
  // unaligned reads.
  const auto section = [&](std::size_t index) {
    Elf64_Shdr s{};
    std::memcpy(&s, file_bytes.data() + header.e_shoff + index * sizeof s, sizeof s);
    return s;
  };
  // All e_shnum section headers must lie inside the file before any of them is read.
  if (header.e_shoff + std::size_t{header.e_shnum} * sizeof(Elf64_Shdr) > file_bytes.size()) return std::nullopt;
  const Elf64_Shdr names = section(header.e_shstrndx);
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr s = section(i);
    // The left side is a const char*, so the comparison with the std::string runs only up to the
    // NUL that ends the name in the section-name table.
    if (file_bytes.c_str() + names.sh_offset + s.sh_name == name) return file_bytes.substr(s.sh_offset, s.sh_size);
  }
  return std::nullopt;
}

TEST_F(PrismModule, CarriesItsVersionInformation) {
  std::ifstream file(PRISM_YUV_MODULE, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto resource = ElfSection(bytes, ".xylomet_version");
  ASSERT_TRUE(resource) << "no version section";
  // 28 bytes is the fixed head: an 8-byte tag, four file-version words, four product-version words
  // and two more 16-bit words (8 + 8 + 8 + 2 + 2).
  ASSERT_GE(resource->size(), 28u);
  EXPECT_EQ(resource->substr(0, 8), std::string("XYVER1\0\0", 8));
  // Little-endian 16-bit read, low byte first: bytes 0x05, 0x00 give 5.
  const auto word = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>((*resource)[at]) | static_cast<unsigned char>((*resource)[at + 1]) << 8);
  };
  EXPECT_EQ((std::vector<int>{word(8), word(10), word(12), word(14)}), (std::vector<int>{2, 0, 1, 5})) << "file version";
  EXPECT_EQ((std::vector<int>{word(16), word(18), word(20), word(22)}), (std::vector<int>{2, 0, 1, 5})) << "product version";
  EXPECT_EQ(word(24), 0x0407) << "German";
  EXPECT_EQ(word(26), 1200) << "UTF-16";
  std::vector<std::pair<std::u16string, std::u16string>> strings;
  std::u16string text, key;
  // Each zero unit ends a string: the first ends a key and the second its value. A zero with no
  // key and no text pending is the closing empty key. For example, units A, 0, B, 0, 0 yield the
  // pair (A, B) and then stop.
  for (std::size_t at = 28; at + 1 < resource->size(); at += 2) {
    const auto c = static_cast<char16_t>(word(at));
    if (c != 0) {
      text += c;
    } else if (key.empty()) {
      if (text.empty()) break;  // the closing empty key
      key = std::move(text), text.clear();
    } else {
      strings.emplace_back(std::move(key), std::move(text)), key.clear(), text.clear();
    }
  }
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"Comments", u"YUV Transformfilter to RGB"}, {u"FileDescription", u"YUV->RGB"}, {u"FileVersion", u"2, 0, 1, 5"},
      {u"InternalName", u"Prism YUV"},              {u"OriginalFilename", u"Prism_YUV.ax"}, {u"ProductName", u"Prism YUV"},
      {u"ProductVersion", u"2, 0, 1, 5"},
  };
  EXPECT_EQ(strings, expected);
}

TEST_F(PrismModule, FormatConverterIsPartOfTheFilter) {
  IBaseFilter* filter = testing::CreateFilter(testing::kPrismYuv);
  ASSERT_TRUE(filter);
  // A null out pointer must fail with E_POINTER rather than succeed silently.
  EXPECT_EQ(filter->QueryInterface(IID_IFormatConverter, nullptr), E_POINTER);
  IFormatConverter* converter = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_IFormatConverter, reinterpret_cast<void**>(&converter)), S_OK);
  IBaseFilter* back = nullptr;
  // The converter answers for the filter as well, and the pointer it returns is the filter's own.
  ASSERT_EQ(converter->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back, filter);
  back->Release();
  converter->Release();
  for (const IID& iid : {IID_IMediaFilter, IID_IPersist, IID_IAMovieSetup, IID_IUnknown}) {
    IUnknown* other = nullptr;
    EXPECT_EQ(filter->QueryInterface(iid, reinterpret_cast<void**>(&other)), S_OK) << GuidToString(iid);
    if (other) other->Release();
  }
  // The live filter alone keeps the module from unloading; releasing it allows unloading again.
  EXPECT_EQ(Module().can_unload_now(), S_FALSE);
  filter->Release();
  EXPECT_EQ(Module().can_unload_now(), S_OK);
}

TEST_F(PrismModule, OfferedOutputTypesAreExact) {
  // With no level in the registry the filter uses the processor's level, and the full six-type
  // list for UYVY is expected only at level 3 or above.
  if (ProcessorLevel() < 3) GTEST_SKIP() << "needs SSE2";
  Chain chain(testing::kPrismYuv, VideoType(kSubtypeUyvy, 640, 480));
  ASSERT_EQ(chain.ConnectInput(), S_OK);
  const auto offered = chain.Offered();
  ASSERT_EQ(Subtypes(offered), kAllSix);
  for (const CMediaType& mt : offered) {
    SCOPED_TRACE(GuidToString(mt.subtype));
    const auto out = *OutputFromSubtype(mt.subtype);
    const bool colours = mt.subtype == MEDIASUBTYPE_RGB565 || mt.subtype == MEDIASUBTYPE_RGB555 || mt.subtype == MEDIASUBTYPE_RGB8;
    EXPECT_EQ(mt.majortype, MEDIATYPE_Video);
    EXPECT_EQ(mt.formattype, FORMAT_VideoInfo);
    EXPECT_TRUE(mt.bFixedSizeSamples);
    EXPECT_FALSE(mt.bTemporalCompression);
    // 88 bytes is a VIDEOINFOHEADER. The mask and palette types carry 1124 - 88 = 1036 more bytes,
    // enough for 256 four-byte palette entries plus three mask words.
    ASSERT_EQ(mt.cbFormat, colours ? 1124u : 88u);
    VIDEOINFOHEADER vih;
    std::memcpy(&vih, mt.pbFormat, sizeof vih);
    EXPECT_EQ(vih.AvgTimePerFrame, 333333);
    EXPECT_EQ(vih.rcSource.right, 0);
    EXPECT_EQ(vih.bmiHeader.biSize, 40u);
    EXPECT_EQ(vih.bmiHeader.biWidth, 640);
    EXPECT_EQ(vih.bmiHeader.biHeight, 480);
    EXPECT_EQ(vih.bmiHeader.biPlanes, 1);
    EXPECT_EQ(vih.bmiHeader.biBitCount, OutputBytesPerPixel(out) * 8);
    // For example, RGB24 gives 640 × 480 × 3 = 921600 bytes, and Y800 at one byte per pixel gives
    // 307200.
    EXPECT_EQ(vih.bmiHeader.biSizeImage, 640u * 480 * OutputBytesPerPixel(out));
    EXPECT_EQ(mt.lSampleSize, vih.bmiHeader.biSizeImage);
    // Y800 carries its own nonzero code, the two 16-bit types carry 3 for bit-field masks, and
    // RGB8, RGB24 and RGB32 carry 0.
    const DWORD compression = out == Output::Y800 ? 0x30303859u : colours && out != Output::Rgb8 ? 3u : 0u;
    EXPECT_EQ(vih.bmiHeader.biCompression, compression);
    EXPECT_EQ(vih.bmiHeader.biClrUsed, out == Output::Rgb8 ? 256u : 0u);
    // The three colour masks, or the RGB8 palette, start right after the 88-byte header.
    const BYTE* after = mt.pbFormat + 88;
    DWORD words[3] = {};
    if (colours) std::memcpy(words, after, sizeof words);
    if (out == Output::Rgb565) {
      EXPECT_EQ(std::vector<DWORD>(words, words + 3), (std::vector<DWORD>{0xF800, 0x07E0, 0x001F}));
    } else if (out == Output::Rgb555) {
      EXPECT_EQ(std::vector<DWORD>(words, words + 3), (std::vector<DWORD>{0x7C00, 0x03E0, 0x001F}));
    } else if (out == Output::Rgb8) {
      // The RGB8 palette is a grey ramp: entry i holds i in each of its first three bytes and 0 in
      // the fourth.
      for (int i = 0; i < 256; ++i)
        ASSERT_EQ(std::vector<int>(after + 4 * i, after + 4 * i + 4), (std::vector<int>{i, i, i, 0}));
    }
  }
  EXPECT_EQ(chain.Offered().size(), 6u) << "position 6 is past the end";
}

TEST_F(PrismModule, OfferedListsDependOnInputWidthAndLevel) {
  struct Case {
    std::optional<int> level;
    GUID input;
    LONG width;
    std::vector<GUID> expected;
  };
  // Level, input subtype and width each narrow the list. At level 0, UYVY offers only Y800. A
  // 6-pixel UYVY line offers only Y800 even with no level set. The GREY input offers everything
  // except Y800.
  const std::vector<Case> cases = {
      {std::nullopt, kSubtypeUyvy, 6, {kSubtypeY800}},
      {0, kSubtypeUyvy, 640, {kSubtypeY800}},
      {0, kSubtypeI420, 640, {MEDIASUBTYPE_RGB8, kSubtypeY800}},
      {0, kSubtypeYgb0, 640, kAllSix},
      {std::nullopt, FourccGuid("GREY"), 16, {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB565, MEDIASUBTYPE_RGB555, MEDIASUBTYPE_RGB8}},
      {1, kSubtypeUyvy, 16, kAllSix},
  };
  for (const Case& c : cases) {
    testing::SetOptimisationLevel(c.level);
    Chain chain(testing::kPrismYuv, VideoType(c.input, c.width, 4));
    ASSERT_EQ(chain.ConnectInput(), S_OK);
    EXPECT_EQ(Subtypes(chain.Offered()), c.expected) << GuidToString(c.input) << " width " << c.width;
  }
}

TEST_F(PrismModule, RefusesInputsItCannotConvert) {
  struct Case {
    CLSID filter;
    CMediaType type;
  };
  CMediaType audio = VideoType(kSubtypeUyvy, 16, 4);
  audio.majortype = MEDIATYPE_Audio;
  // Each input is refused by QueryAccept with S_FALSE, not an error code, and the direct
  // connection then fails. The cases are an unhandled FourCC, RGB into the YUV filter, UYVY into
  // the RGB filter, audio, and video with no format block.
  const std::vector<Case> cases = {
      {testing::kPrismYuv, VideoType(FourccGuid("Y41P"), 16, 4)},
      {testing::kPrismYuv, VideoType(MEDIASUBTYPE_RGB32, 16, 4)},
      {testing::kRgbTransform, VideoType(kSubtypeUyvy, 16, 4)},
      {testing::kPrismYuv, audio},
      {testing::kPrismYuv, VideoType(kSubtypeUyvy, 16, 4, FORMAT_None)},
  };
  for (const Case& c : cases) {
    Chain chain(c.filter, c.type);
    EXPECT_EQ(chain.In()->QueryAccept(&c.type), S_FALSE) << GuidToString(c.type.subtype);
    EXPECT_TRUE(FAILED(chain.ConnectInput()));
  }
}

TEST_F(PrismModule, ProposedOutputTypesAreJudgedBySize) {
  struct Case {
    CMediaType proposed;
    bool accepted;
  };
  CMediaType no_format(MEDIATYPE_Video);
  no_format.subtype = MEDIASUBTYPE_RGB24;
  no_format.formattype = FORMAT_None;
  CMediaType other_format = no_format;
  other_format.formattype = FORMAT_VideoInfo2;
  // The input is fixed at 32×8 UYVY, so an RGB24 output must match that size. A negative, top-down
  // height is accepted, while a width of 34 or a height of 9 is refused. A type with no format
  // block is accepted, but a VideoInfo2 block or a YUV output subtype is refused.
  const std::vector<Case> cases = {
      {VideoType(MEDIASUBTYPE_RGB24, 32, -8), true},
      {VideoType(MEDIASUBTYPE_RGB24, 32, 8), true},
      {VideoType(MEDIASUBTYPE_RGB24, 34, 8), false},
      {VideoType(MEDIASUBTYPE_RGB24, 32, 9), false},
      {no_format, true},
      {other_format, false},
      {VideoType(kSubtypeUyvy, 32, 8), false},
  };
  for (const Case& c : cases) {
    Chain chain(testing::kPrismYuv, VideoType(kSubtypeUyvy, 32, 8));
    ASSERT_EQ(chain.ConnectInput(), S_OK);
    EXPECT_EQ(SUCCEEDED(chain.ConnectOutput(&c.proposed)), c.accepted) << GuidToString(c.proposed.subtype);
  }
}

TEST_F(PrismModule, MpegVideoInputConnectsButOffersNothing) {
  // An MPEG video format block is accepted on input, but no output type is then offered, and an
  // output connection with no proposed type fails.
  Chain chain(testing::kPrismYuv, VideoType(kSubtypeUyvy, 32, 8, FORMAT_MPEGVideo));
  ASSERT_EQ(chain.ConnectInput(), S_OK);
  EXPECT_TRUE(chain.Offered().empty());
  EXPECT_TRUE(FAILED(chain.ConnectOutput()));
}

// Streams random frames through the chain and compares with the reference of the level used.
std::vector<std::uint8_t> Stream(Chain& chain, const std::vector<std::uint8_t>& frame, const SampleProperties& props = {}) {
  const auto before = chain.sink->Received().size();
  EXPECT_EQ(chain.source->Push(frame, props), S_OK);
  const auto received = chain.sink->Received();
  // The count is taken before the push, so a dropped frame returns an empty vector rather than an
  // earlier sample.
  if (received.size() != before + 1) return {};
  return received.back().bytes;
}

TEST_F(PrismModule, ConvertsThroughTheGraphAtEveryLevel) {
  struct Case {
    CLSID filter;
    GUID input;
    Input in;
    GUID output;
    Output out;
    LONG width, height;
  };
  const CLSID yuv = testing::kPrismYuv, rgb = testing::kRgbTransform;
  const std::vector<Case> cases = {
      {yuv, kSubtypeUyvy, Input::Uyvy, MEDIASUBTYPE_RGB32, Output::Rgb32, 64, 6},
      {yuv, FourccGuid("YUNV"), Input::Yuy2, MEDIASUBTYPE_RGB565, Output::Rgb565, 48, -5},
      {yuv, FourccGuid("GREY"), Input::Y800, MEDIASUBTYPE_RGB24, Output::Rgb24, 642, 3},
      {yuv, kSubtypeI420, Input::I420, MEDIASUBTYPE_RGB555, Output::Rgb555, 20, 6},
      {yuv, kSubtypeUyvy, Input::Uyvy, kSubtypeY800, Output::Y800, 32, 4},
      {rgb, MEDIASUBTYPE_RGB32, Input::Rgb32, kSubtypeY800, Output::Y800, 40, 3},
      {rgb, MEDIASUBTYPE_RGB24, Input::Rgb24, MEDIASUBTYPE_RGB8, Output::Rgb8, 13, -2},
  };
  // Each level is written to the registry before the chains for it are built and connected.
  for (int level : {0, 1, 2, 3}) {
    testing::SetOptimisationLevel(level);
    for (const Case& c : cases) {
      Chain chain(c.filter, VideoType(c.input, c.width, c.height));
      ASSERT_EQ(chain.ConnectInput(), S_OK);
      const CMediaType proposed = VideoType(c.output, c.width, c.height);
      if (FAILED(chain.ConnectOutput(&proposed))) continue;  // no routine at this level
      ASSERT_EQ(chain.graph->Run(), S_OK);
      std::vector<std::uint8_t> frame(InputFrameBytes(c.in, c.out, c.width, static_cast<std::size_t>(std::abs(c.height))));
      testing::FillRandom(frame.data(), frame.size(), 11);
      IFormatConverter* converter = chain.Converter();
      // CheckConversion is asked with the same level number that was written to the registry.
      EXPECT_EQ(converter->CheckConversion(c.input, c.output, c.width, c.height, level), S_OK);
      converter->Release();
      // The plain arithmetic applies when the level-0 routine is the one chosen.
      const ConversionTable& table = c.filter == yuv ? PrismYuvTable() : RgbTransformTable();
      const OutputEntry* entry = nullptr;
      for (const OutputEntry& o : table.Find(InputSubtype(c.in))->outputs)
        if (o.format == c.out) entry = &o;
      // SelectVariant picks among the entry's variants by width, height and level. The reference
      // uses the plain formula only when variant 0 is chosen, because its rounding differs from
      // the other routines: UYVY 90, 81, 240, 81 gives grey 80 there and 81 otherwise.
      const bool plain = SelectVariant(*entry, c.width, c.height, level) == &entry->variants[0];
      EXPECT_EQ(Stream(chain, frame), testing::ReferenceFrame(c.in, c.out, frame.data(), static_cast<std::uint32_t>(c.width), c.height, plain))
          << GuidToString(c.input) << " level " << level;
    }
  }
}

TEST_F(PrismModule, CopiesTimesAndFlags) {
  Chain chain(testing::kPrismYuv, VideoType(kSubtypeUyvy, 16, 2));
  ASSERT_EQ(chain.ConnectInput(), S_OK);
  ASSERT_EQ(chain.ConnectOutput(), S_OK);
  ASSERT_EQ(chain.graph->Run(), S_OK);
  const std::vector<std::uint8_t> frame(64, 128);
  // Times fully set, partly set and unset, with differing flags; the sink must see each property
  // exactly as it was pushed.
  const std::vector<SampleProperties> cases = {
      {100, 200, 5, 6, true, false, true},
      {300, std::nullopt, std::nullopt, std::nullopt, false, true, false},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, false, false},
  };
  for (const SampleProperties& p : cases) {
    ASSERT_EQ(chain.source->Push(frame, p), S_OK);
    const ReceivedSample r = chain.sink->Received().back();
    EXPECT_EQ(r.props.start, p.start);
    EXPECT_EQ(r.props.stop, p.stop);
    EXPECT_EQ(r.props.media_start, p.media_start);
    EXPECT_EQ(r.props.media_stop, p.media_stop);
    EXPECT_EQ(r.props.sync_point, p.sync_point);
    EXPECT_EQ(r.props.preroll, p.preroll);
    EXPECT_EQ(r.props.discontinuity, p.discontinuity);
    EXPECT_EQ(r.bytes.size(), static_cast<std::size_t>(r.size)) << "actual length is the whole buffer";
  }
}

TEST_F(PrismModule, FormatChangeThroughASample) {
  Chain chain(testing::kPrismYuv, VideoType(kSubtypeUyvy, 32, 4));
  chain.source->SetBufferBytes(64 * 4 * 2);  // room for the wider frame the sink will ask for
  ASSERT_EQ(chain.ConnectInput(), S_OK);
  chain.sink->LimitBuffers(0, 0);
  const CMediaType first = VideoType(MEDIASUBTYPE_RGB32, 32, 4);
  ASSERT_EQ(chain.ConnectOutput(&first), S_OK);
  ASSERT_EQ(chain.graph->Run(), S_OK);
  std::vector<std::uint8_t> frame(64 * 4 * 2);
  testing::FillRandom(frame.data(), frame.size(), 5);
  // The new type: wider, Y800. The same bytes are read as a 64-pixel-wide source.
  chain.sink->RequestFormatChange(VideoType(kSubtypeY800, 16, -4));
  ASSERT_EQ(chain.source->Push(frame), S_OK);
  auto received = chain.sink->Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].type.subtype, kSubtypeY800);
  const auto expected = testing::ReferenceFrame(Input::Uyvy, Output::Y800, frame.data(), 16, -4, false);
  // Only the leading expected.size() bytes are compared, because the delivered sample may be
  // larger than the converted frame.
  ASSERT_GE(received[0].bytes.size(), expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(received[0].bytes.begin(), received[0].bytes.begin() + static_cast<long>(expected.size())), expected);
  // A type no table converts is refused and the stream reports it.
  chain.sink->RequestFormatChange(VideoType(MEDIASUBTYPE_RGB32, 30, 4));
  EXPECT_EQ(chain.source->Push(frame), VFW_E_TYPE_NOT_ACCEPTED);
}

TEST_F(PrismModule, DropsAFrameNoRoutineOfItsLevelConverts) {
  // At level 0 UYVY has a plain Y800 routine only; a format change to RGB32 passes the check for
  // any level but finds no routine at the filter's level: the frame is not delivered unwritten.
  testing::SetOptimisationLevel(0);
  Chain chain(testing::kPrismYuv, VideoType(kSubtypeUyvy, 32, 2));
  ASSERT_EQ(chain.ConnectInput(), S_OK);
  chain.source->SetBufferBytes(32 * 2 * 2);
  const CMediaType y800 = VideoType(kSubtypeY800, 32, 2);
  chain.sink->LimitBuffers(0, 0);
  ASSERT_EQ(chain.ConnectOutput(&y800), S_OK);
  ASSERT_EQ(chain.graph->Run(), S_OK);
  chain.sink->RequestFormatChange(VideoType(MEDIASUBTYPE_RGB32, 8, 2));  // fits the 64-byte buffers
  EXPECT_EQ(chain.source->Push(std::vector<std::uint8_t>(128, 128)), S_OK);
  EXPECT_TRUE(chain.sink->Received().empty());
}

TEST_F(PrismModule, RunPicksUpAChangedLevel) {
  // Y 81, U 90, V 240: grey 81 with the SIMD levels, 80 with the plain floating-point formula.
  Chain chain(testing::kPrismYuv, VideoType(kSubtypeUyvy, 32, 1));
  ASSERT_EQ(chain.ConnectInput(), S_OK);
  const CMediaType y800 = VideoType(kSubtypeY800, 32, 1);
  ASSERT_EQ(chain.ConnectOutput(&y800), S_OK);
  std::vector<std::uint8_t> frame;
  for (int i = 0; i < 16; ++i) frame.insert(frame.end(), {90, 81, 240, 81});
  ASSERT_EQ(chain.graph->Run(), S_OK);
  EXPECT_EQ(Stream(chain, frame)[0], ProcessorLevel() > 0 ? 81 : 80);
  // The graph is stopped before the level changes, and the next Run must convert with the newly
  // written level.
  ASSERT_EQ(chain.graph->Stop(), S_OK);
  testing::SetOptimisationLevel(0);
  ASSERT_EQ(chain.graph->Run(), S_OK);
  EXPECT_EQ(Stream(chain, frame)[0], 80);
}

TEST_F(PrismModule, RefusesFramesLargerThanTheirSamples) {
  // The first type fits the source's samples: 32 × 4 UYVY pixels at two bytes each is 256 bytes.
  Chain chain(testing::kPrismYuv, VideoType(kSubtypeUyvy, 32, 4));
  ASSERT_EQ(chain.ConnectInput(), S_OK);
  const CMediaType first = VideoType(MEDIASUBTYPE_RGB32, 32, 4);
  ASSERT_EQ(chain.ConnectOutput(&first), S_OK);
  ASSERT_EQ(chain.graph->Run(), S_OK);
  // The sink asks for a wider frame than the source's 256-byte samples hold.
  chain.sink->RequestFormatChange(VideoType(kSubtypeY800, 64, 4));
  EXPECT_EQ(chain.source->Push(std::vector<std::uint8_t>(256, 1)), E_FAIL);
  EXPECT_TRUE(chain.sink->Received().empty());
}

TEST_F(PrismModule, ProfilingWritesALinePerFrameAndAStatistic) {
  // "Profiling" is 3 for this whole process (module_fixture.h).
  Chain chain(testing::kRgbTransform, VideoType(MEDIASUBTYPE_RGB32, 8, 2));
  ASSERT_EQ(chain.ConnectInput(), S_OK);
  ASSERT_EQ(chain.ConnectOutput(), S_OK);
  ASSERT_EQ(chain.graph->Run(), S_OK);
  ASSERT_EQ(chain.source->Push(std::vector<std::uint8_t>(64, 7)), S_OK);  // the first use reads the value
  // A change now has no effect until the process starts again.
  registry::SetValue(registry::Hive::CurrentUser, "Software\\Lumetra", "Profiling", registry::Value::Dword(0));
  ASSERT_EQ(chain.graph->Stop(), S_OK);
  ASSERT_EQ(chain.graph->Run(), S_OK);  // starts the frame count again
  debugout::Clear();
  // Profiling was read at its first use, so with the registry now at 0 every one of these 21
  // frames still writes a line; the last one reports frame=21.
  for (int i = 0; i < 21; ++i) ASSERT_EQ(chain.source->Push(std::vector<std::uint8_t>(64, 7)), S_OK);
  const auto lines = debugout::Captured();
  ASSERT_EQ(lines.size(), 21u);
  const std::string last = debugout::ToUtf8(lines.back());
  EXPECT_TRUE(last.starts_with("RGB Transform : Instance= frame=21, transT=")) << last;
  EXPECT_TRUE(last.ends_with("\n"));
  const auto field = [&](const std::string& name) {
    // The value starts just after "name=", and stoll stops at the first character that is not part
    // of the number.
    const auto at = last.find(name + "=") + name.size() + 1;
    return std::stoll(last.substr(at));
  };
  EXPECT_EQ(field("transT"), field("mid20T"));
  LONG count = 0;
  chain.graph->get_Count(&count);
  // The graph exposes exactly one statistic, the filter's time per frame.
  ASSERT_EQ(count, 1);
  BSTR name = nullptr;
  LONG values = 0;
  double lastv, avg, sd, mn, mx;
  ASSERT_EQ(chain.graph->GetValueByIndex(0, &name, &values, &lastv, &avg, &sd, &mn, &mx), S_OK);
  EXPECT_EQ(std::u16string(name), u"RGB Transform time per frame in mikroseconds.");
  // 22 values means the one frame before the restart plus the 21 after it, so Stop and Run restart
  // the frame count in the line but not the statistic.
  EXPECT_EQ(values, 22);
  SysFreeString(name);
  // Profiling is set back to 3 so the rest of the process sees the value the fixture set.
  registry::SetValue(registry::Hive::CurrentUser, "Software\\Lumetra", "Profiling", registry::Value::Dword(3));
}

}  // namespace
}  // namespace prism
