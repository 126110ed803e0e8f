// framefilter-host: loads a frame-filter module as the camera class library does, lists its
// filters and parameters, runs a chain of them over pictures, and shows property dialogs.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "com/variant.h"
#include "dialog_command.h"
#include "filter_chain.h"
#include "grablib/grablib.h"
#include "loader/module_path.h"
#include "netpbm.h"
#include "synthetic_frame.h"

using namespace framefilter_host;

namespace {

// Printed to stderr, after any error line, whenever the words or options do not form a command;
// every such path returns 2.
const char* kUsage =
    "usage: framefilter-host [--module FILE.ftf] list\n"
    "       framefilter-host [--module FILE.ftf] run --chain CHAIN (--input FILE.pgm|FILE.ppm | --generate WxH)\n"
    "                        --output FILE [--frames N] [--grey BY8|Y800|RGB8]\n"
    "       framefilter-host [--module FILE.ftf] dialog FILTER [--stream WxH] [--screenshot FILE.png]\n"
    "                        [--select ID:INDEX] [--message-screenshot FILE.png]\n"
    "CHAIN: filters separated by ';', each with optional parameters, e.g.\n"
    "       \"DeBayer:Mode=2,Start Pattern=2;Rotate Flip:Rotation Angle=90\"\n";

// Keeps the running program's path up to and including its last '/' or '\' and appends the name,
// so "/opt/host/framefilter-host" gives "/opt/host/corefilters.ftf"; with no separator
// find_last_of gives npos, npos + 1 wraps to 0, and the bare name results.
std::string besideThisProgram(const char* file) {
  std::string self = ThisProgramPath();
  if (self.empty()) return file;
  return self.substr(0, self.find_last_of("/\\") + 1) + file;
}

// Both sides must lie in 1..16384; sscanf only reads the leading "%dx%d", so trailing text such as
// "640x480px" is still accepted.
bool parseSize(const std::string& text, int& width, int& height) {
  return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0 && width <= 16384 &&
         height <= 16384;
}

// Walks the factory's filters by index from 0 until getFilterInfo fails, creating one instance of
// each to print its name, dialog flag and current parameter values, then releasing it; a filter
// that cannot be created is skipped without a message.
int listFilters(GrabLib::FilterModule& module) {
  FilterInfo info;
  for (std::uint32_t i = 0; module.factory().getFilterInfo(i, &info); ++i) {
    FrameFilter* filter = module.factory().createFilter(info.name);
    if (!filter) continue;
    void* view = nullptr;
    filter->QueryInterface(IID_IParameterCtrl, &view);
    auto* params = static_cast<GrabLib::IParameterCtrl*>(view);
    std::printf("%s%s\n", toUtf8(info.name).c_str(), params->hasDialog() ? "  [property dialog]" : "");
    ParameterDesc desc;
    for (std::uint32_t p = 0; params->getParameterDesc(p, &desc); ++p) {
      VARIANT value;  // empty: the filter fills in its own kind
      VariantInit(&value);
      params->getValue(desc.name, &value);
      VARIANT text;
      VariantInit(&text);
      // Whatever kind the filter returned is turned into text; VARIANT_ALPHABOOL prints booleans
      // as words rather than numbers, and the fallback below prints nothing when no string came
      // back.
      VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR);
      std::printf("    %-16s %-8s = %s\n", toUtf8(desc.name).c_str(), toUtf8(desc.typeName).c_str(),
                  toUtf8(text.bstrVal ? text.bstrVal : TEXT("")).c_str());
      // Both variants are cleared on every pass, so any string the filter or the conversion
      // allocated is freed before the next parameter reuses them.
      VariantClear(&value);
      VariantClear(&text);
    }
    filter->Release();
  }
  return 0;
}

// Builds one input frame, negotiates the chain for that frame's type, pushes the same frame
// --frames times and writes the last picture the chain produced.
int runChain(GrabLib::FilterModule& module, std::map<std::string, std::string>& options) {
  std::string error;
  auto steps = parseChain(options["--chain"], error);
  // The equality rejects both --input and --generate given as well as neither given, since both
  // tests are then equal; operator[] turns missing options into empty strings.
  if (!steps || options["--output"].empty() || (options["--input"].empty() == options["--generate"].empty())) {
    std::fprintf(stderr, "%s%s", error.empty() ? "" : (error + "\n").c_str(), kUsage);
    return 2;
  }
  const std::map<std::string, GUID> greyFormats{
      {"BY8", GrabLib::MEDIASUBTYPE_BY8}, {"Y800", GrabLib::MEDIASUBTYPE_Y800}, {"RGB8", GrabLib::MEDIASUBTYPE_RGB8}};
  // The grey choice applies to P5 files and generated frames; a P6 file always becomes RGB24.
  std::string grey = options.count("--grey") ? options["--grey"] : "BY8";
  if (!greyFormats.count(grey)) {
    std::fprintf(stderr, "Unknown grey format \"%s\" (BY8, Y800 or RGB8)\n", grey.c_str());
    return 2;
  }
  std::optional<GrabLib::MemoryFrame> input;
  if (!options["--generate"].empty()) {
    int width = 0, height = 0;
    if (!parseSize(options["--generate"], width, height)) {
      std::fprintf(stderr, "\"%s\" is not a size like 640x480\n", options["--generate"].c_str());
      return 2;
    }
    input = syntheticBayerFrame(width, height, greyFormats.at(grey));
  } else {
    input = readPicture(options["--input"], greyFormats.at(grey), error);
  }
  if (!input) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // A value that is not a number gives 0 from atoi, so nothing is pushed and the run ends with "no
  // picture in 0 frame(s)".
  int frames = options.count("--frames") ? std::atoi(options["--frames"].c_str()) : 1;
  auto chain = FilterChain::build(module, *steps, input->type(), error);
  if (!chain) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  GrabLib::MemoryFrame* last = nullptr;
  int pictures = 0;
  // A filter may give no picture for some pushes, so only non-null outputs are counted and the
  // latest one is kept for writing.
  for (int i = 0; i < frames; ++i)
    if (GrabLib::MemoryFrame* out = chain->push(*input)) {
      last = out;
      ++pictures;
    }
  if (!last) {
    std::fprintf(stderr, "The chain gave no picture in %d frame(s)\n", frames);
    return 1;
  }
  if (!writePicture(options["--output"], *last, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto& type = last->type();
  std::printf("%d frame(s) in, %d picture(s) out, %s %dx%d written to %s\n", frames, pictures,
              GuidToString(type.subtype).c_str(), type.width, type.height, options["--output"].c_str());
  return 0;
}

}  // namespace

// Every argument starting with "--" takes the next argument as its value, whatever it is, and a
// repeated option keeps its last value; all other arguments are command words, and options a
// command does not use are ignored.
int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n%s", arg.c_str(), kUsage);
        return 2;
      }
      options[arg] = argv[++i];
    } else {
      words.push_back(arg);
    }
  }
  if (words.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string path = options.count("--module") ? options["--module"] : besideThisProgram("corefilters.ftf");
  std::string error;
  auto module = GrabLib::FilterModule::open(path, error);
  if (!module) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Only the first word picks the command; extra words are ignored by list and run, while dialog
  // needs exactly one filter name.
  if (words[0] == "list") return listFilters(*module);
  if (words[0] == "run") return runChain(*module, options);
  if (words[0] == "dialog" && words.size() == 2) {
    DialogOptions dialog;
    // Without --stream the DialogOptions defaults stay in place.
    if (options.count("--stream") && !parseSize(options["--stream"], dialog.streamWidth, dialog.streamHeight)) {
      std::fprintf(stderr, "\"%s\" is not a size like 640x480\n", options["--stream"].c_str());
      return 2;
    }
    dialog.screenshot = options["--screenshot"];
    dialog.messageScreenshot = options["--message-screenshot"];
    // "--select 1006:1" sets control 1006 and entry 1; both numbers must parse.
    if (options.count("--select") &&
        std::sscanf(options["--select"].c_str(), "%d:%d", &dialog.selectControl, &dialog.selectIndex) != 2) {
      std::fprintf(stderr, "\"%s\" is not a control id and entry like 1006:1\n", options["--select"].c_str());
      return 2;
    }
    // The whole argument list is passed on, options included.
    return runDialogCommand(*module, words[1], dialog, argc, argv);
  }
  std::fputs(kUsage, stderr);
  return 2;
}
