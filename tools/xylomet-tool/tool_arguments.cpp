/*
 * Parses the tool's command line into ToolArguments and later checks which given options fit a
 * target. ParseToolArguments reads the command word first, then walks the rest. Bare words and a
 * lone "--" become positional, flags set a bool member found through FlagOptions, and value
 * options run their validating setter from ValueOptions. Each option name is recorded once in
 * Given, so that OptionsNotApplying can look it up in OptionTargets against "info" or the output
 * extension chosen afterwards.
 */
#include "tools/xylomet-tool/tool_arguments.h"

#include <functional>
#include <map>

const char kInfoUsage[] =
    "Usage: xylomet-tool info FILE.xylm [--values] [--json]\n"
    "Prints the project's description and, per series: name, species, kind, pith, the ring the\n"
    "sapwood border lies above, and the number of rings.\n"
    "  --values              also every ring's widths and remark\n"
    "  --json                as JSON\n";

const char kConvertUsage[] =
    "Usage: xylomet-tool convert IN.xylm OUT.{fh,rwl,txt,xylm} [options]\n"
    "The output's extension picks the format: .fh Heidelberg, .rwl Tucson, .txt ASCII, .xylm a\n"
    "re-saved project. Options that do not apply to that format are refused.\n"
    "  --location TEXT       .fh: location line\n"
    "  --comment TEXT        .fh: comment line\n"
    "  --prefix TEXT         .rwl: identifier prefix\n"
    "  --per-line N          .txt: values per line, 1 to 10 (default 10)\n"
    "  --separator S         .txt: separator: tab, space, comma or nullstring (default space)\n"
    "  --fill-length N       .txt: fill to length, 0 to 10 (default 6)\n"
    "  --fill-char C         .txt: fill character: space or zero (default space)\n"
    "  --series NAME         only the named series, letter case aside (repeatable; default all)\n"
    "  --no-images           .xylm: leave out the measurement pictures\n";

const char kToolUsage[] =
    "Usage:\n"
    "  xylomet-tool info FILE.xylm [--values] [--json]\n"
    "  xylomet-tool convert IN.xylm OUT.{fh,rwl,txt,xylm} [options]\n"
    "  xylomet-tool crossdate FILE REFERENCE [options]\n"
    "  xylomet-tool COMMAND --help     the command's options\n"
    "  xylomet-tool --version\n"
    "IN and FILE may also be Tucson (.rwl) or Heidelberg (.fh) files.\n";

// String literal concatenation joins the macro's text in at compile time, so XYLOMET_VERSION must
// expand to a string literal.
const char kToolVersion[] = "xylomet-tool " XYLOMET_VERSION "\n";

namespace {

// Inclusive on both ends. Text that toInt rejects gives nullopt just as an out-of-range number
// does; e.g. IntegerIn("11", 1, 10) is nullopt and IntegerIn("10", 1, 10) is 10.
std::optional<int> IntegerIn(const QString& text, int low, int high) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

// Each option with a value: how it sets the arguments; returns an error text or empty.
using ValueSetter = std::function<QString(ToolArguments&, const QString&)>;

// Built once on the first call. A setter returns an empty QString on success, so the parser treats
// any non-empty text as the error to report. --series appends, so repeating it collects names;
// every other setter overwrites, so its last occurrence wins.
const std::map<QString, ValueSetter>& ValueOptions() {
  static const std::map<QString, ValueSetter> options = {
      {"--location", [](ToolArguments& a, const QString& v) { a.Export.Location = v; return QString(); }},
      {"--comment", [](ToolArguments& a, const QString& v) { a.Export.Comment = v; return QString(); }},
      {"--prefix", [](ToolArguments& a, const QString& v) { a.Export.IdentifierPrefix = v; return QString(); }},
      {"--series", [](ToolArguments& a, const QString& v) { a.Series << v; return QString(); }},
      {"--per-line",
       [](ToolArguments& a, const QString& v) {
         const auto n = IntegerIn(v, 1, 10);
         if (!n) return QStringLiteral("--per-line must be a number from 1 to 10, not \"%1\"").arg(v);
         a.Export.ValuesPerLine = *n;
         return QString();
       }},
      {"--fill-length",
       [](ToolArguments& a, const QString& v) {
         const auto n = IntegerIn(v, 0, 10);
         if (!n) return QStringLiteral("--fill-length must be a number from 0 to 10, not \"%1\"").arg(v);
         a.Export.FillLength = *n;
         return QString();
       }},
      {"--separator",
       [](ToolArguments& a, const QString& v) {
         // The value is lowered before lookup, so "TAB" and "Tab" are accepted too.
         static const std::map<QString, AsciiSeparator> names = {
             {"tab", AsciiSeparator::Tab}, {"space", AsciiSeparator::Space},
             {"comma", AsciiSeparator::Comma}, {"nullstring", AsciiSeparator::NullString}};
         const auto it = names.find(v.toLower());
         if (it == names.end())
           return QStringLiteral("--separator must be tab, space, comma or nullstring, not \"%1\"").arg(v);
         a.Export.Separator = it->second;
         return QString();
       }},
      {"--fill-char",
       [](ToolArguments& a, const QString& v) {
         // Compared case-insensitively, like --separator; the error branch leaves Fill untouched.
         if (v.toLower() == "space") a.Export.Fill = AsciiFill::Space;
         else if (v.toLower() == "zero") a.Export.Fill = AsciiFill::Zero;
         else return QStringLiteral("--fill-char must be space or zero, not \"%1\"").arg(v);
         return QString();
       }},
  };
  return options;
}

// Each flag maps to a pointer-to-member of ToolArguments, so the parser sets the right bool with
// result.*member instead of branching per flag.
const std::map<QString, bool ToolArguments::*>& FlagOptions() {
  static const std::map<QString, bool ToolArguments::*> flags = {
      {"--values", &ToolArguments::Values},
      {"--json", &ToolArguments::Json},
      {"--no-images", &ToolArguments::NoImages}};
  return flags;
}

// An empty Arguments marks failure; the text is what the caller prints.
ParsedArguments Error(const QString& text) { return {std::nullopt, text}; }

// Where each option means something: "info" or the output extensions of convert.
const std::map<QString, QStringList>& OptionTargets() {
  // Every name in ValueOptions and FlagOptions must be listed here: OptionsNotApplying looks names
  // up with at(), which throws std::out_of_range for a missing one.
  static const std::map<QString, QStringList> targets = {
      {"--values", {"info"}},        {"--json", {"info"}},
      {"--location", {"fh"}},        {"--comment", {"fh"}},
      {"--prefix", {"rwl"}},         {"--per-line", {"txt"}},
      {"--separator", {"txt"}},      {"--fill-length", {"txt"}},
      {"--fill-char", {"txt"}},      {"--series", {"fh", "rwl", "txt", "xylm"}},
      {"--no-images", {"xylm"}},
  };
  return targets;
}

QString TargetText(const QString& target) {
  // "info" stays as it is, and an extension becomes e.g. ".fh files".
  return target == QStringLiteral("info") ? QStringLiteral("info")
                                          : QStringLiteral(".%1 files").arg(target);
}

}  // namespace

ParsedArguments ParseToolArguments(const QStringList& arguments) {
  if (arguments.isEmpty()) return Error(QStringLiteral("no command given"));
  ToolArguments result;
  const QString command = arguments.front();
  // A default ToolArguments has Command Help, so these words need no assignment; nothing after
  // them is read.
  if (command == "--help" || command == "-h" || command == "help") return {result, {}};
  if (command == "--version") {
    result.Command = ToolCommand::Version;
    return {result, {}};
  }
  if (command == "info") result.Command = ToolCommand::Info;
  else if (command == "convert") result.Command = ToolCommand::Convert;
  else return Error(QStringLiteral("unknown command \"%1\"").arg(command));

  QStringList positional;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    QString argument = arguments[i];
    // Only a "--" prefix marks an option, so "-x" is positional, as is the bare "--".
    if (!argument.startsWith(QStringLiteral("--")) || argument == QStringLiteral("--")) {
      positional << argument;
      continue;
    }
    QString value;
    bool inlineValue = false;
    // Requiring eq > 0 keeps a leading '=' from splitting. "--fill-length=3" becomes option
    // "--fill-length" with value "3", and "--prefix=" gives an empty inline value.
    if (const qsizetype eq = argument.indexOf(u'='); eq > 0) {
      value = argument.mid(eq + 1);
      argument.truncate(eq);
      inlineValue = true;
    }
    // After a command these go to Asked rather than Command, so the command stays known; they
    // never enter Given.
    if (argument == QStringLiteral("--help") || argument == QStringLiteral("--version")) {
      if (inlineValue) return Error(QStringLiteral("%1 takes no value").arg(argument));
      result.Asked = argument == QStringLiteral("--help") ? ToolCommand::Help : ToolCommand::Version;
      continue;
    }
    // Given keeps first-seen order without duplicates. An unknown name is added too, but the
    // lookup below then fails the whole parse.
    if (!result.Given.contains(argument)) result.Given << argument;
    if (const auto flag = FlagOptions().find(argument); flag != FlagOptions().end()) {
      if (inlineValue) return Error(QStringLiteral("%1 takes no value").arg(argument));
      result.*(flag->second) = true;
      continue;
    }
    const auto option = ValueOptions().find(argument);
    if (option == ValueOptions().end()) return Error(QStringLiteral("unknown option %1").arg(argument));
    if (!inlineValue) {
      // Without '=' the next argument is taken as the value whatever it looks like, so "--prefix
      // --json" sets the prefix to "--json"; only running off the end is an error.
      if (++i >= arguments.size()) return Error(QStringLiteral("%1 needs a value").arg(argument));
      value = arguments[i];
    }
    if (const QString error = option->second(result, value); !error.isEmpty()) return Error(error);
  }

  if (result.Asked) return {result, {}};  // help or version asked: files are not needed
  const bool info = result.Command == ToolCommand::Info;
  // info needs exactly one positional and convert exactly two; "convert a.xylm" has one and fails.
  const qsizetype wanted = info ? 1 : 2;
  if (positional.size() != wanted)
    return Error(info ? QStringLiteral("info needs exactly one project file")
                      : QStringLiteral("convert needs an input and an output file"));
  result.Input = positional[0];
  if (!info) result.Output = positional[1];
  return {result, {}};
}

// Walks Given in the order options appeared and reports only the first misfit. For example,
// --prefix with target "txt" gives "--prefix does not apply to .txt files (only to .rwl files)".
QString OptionsNotApplying(const ToolArguments& arguments, const QString& target) {
  for (const QString& option : arguments.Given) {
    const QStringList& targets = OptionTargets().at(option);
    if (targets.contains(target)) continue;
    QStringList where;
    for (const QString& t : targets) where << TargetText(t);
    return QStringLiteral("%1 does not apply to %2 (only to %3)")
        .arg(option, TargetText(target), where.join(QStringLiteral(", ")));
  }
  return {};
}
