// dusk info: what each file is and whether it loads.
#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dusk/surface/surface.h"
#include "tools/dusk/cli.h"
#include "tools/dusk/commands.h"
#include "tools/dusk/json.h"
#include "tools/dusk/printable.h"

namespace dusk::cli {
namespace {

// The missing case is tested first, because an empty archive name otherwise reads as "disk" and
// would give a place to a file that was not found.
std::string Where(const PictureInfo& info) {
  if (info.failure == LoadFailure::kMissing) return "not found";
  return info.archive.empty() ? "disk" : "archive " + info.archive;
}

// The kind and form of a kind's report name: "kbi (raw)" is kind kbi, form raw.
std::pair<std::string, std::string> KindAndForm(PictureKind kind) {
  std::string name(PictureKindName(kind));
  std::string form;
  if (const std::size_t open = name.find(" ("); open != std::string::npos) {
    // With "kbi (raw)", open is 3 and the size 9, so the form is the 3 characters from index 5,
    // "raw". The 3 taken off the length are the space, the opening bracket and the closing one, so
    // a name with " (" must also end in ")". The form has to be copied before the resize below
    // cuts it away.
    form = name.substr(open + 2, name.size() - open - 3);
    name.resize(open);
  }
  return {name, form};
}

void PrintText(const std::string& name, const PictureInfo& info, std::ostream& out) {
  out << Printable(name) << ": ";
  // A missing file's line ends here, before the kind, size and byte count, which would describe
  // nothing.
  if (info.failure == LoadFailure::kMissing) {
    out << "missing\n";
    return;
  }
  out << PictureKindName(info.kind);
  if (!info.form.empty()) out << " (" << info.form << ")";
  // Only 0 x 0 counts as an unknown size; one side that is not zero is enough to print both.
  if (info.width != 0 || info.height != 0) out << ", " << info.width << " x " << info.height;
  out << ", " << (info.hasAlpha ? "alpha" : "no alpha") << ", " << info.fileSize << " bytes";
  if (info.scrambled) out << " scrambled";
  out << ", " << Where(info) << ", ";
  if (info.failure == LoadFailure::kNone) {
    out << "loads\n";
  } else {
    out << "does not load: " << LoadFailureName(info.failure) << "\n";
  }
}

// One schema for every file: every key always there, null where the value
// is not known. The kind is the kind alone; what the library tells of its
// stored form (a bitmap's header, a PNG's colour type, raw or compressed
// kbi) is the form.
void PrintJson(const std::string& name, const PictureInfo& info, std::ostream& out) {
  // Values arrive as finished JSON text, so strings must already be quoted. Both arguments are
  // evaluated even when the answer is null, so building the value must be harmless for a file that
  // was not found.
  const auto orNull = [](bool known, const std::string& value) {
    return known ? value : std::string("null");
  };
  const bool found = info.failure != LoadFailure::kMissing;
  // Alpha needs a recognised kind, while kind, bytes and scrambled need only a file that was
  // found.
  const bool known = found && info.kind != PictureKind::kUnknown;
  const bool sized = info.width != 0 || info.height != 0;
  auto [kind, form] = KindAndForm(info.kind);
  // A form in the kind's own name wins, and info.form only fills the gap. PrintText instead prints
  // the full kind name and adds info.form after it.
  if (form.empty()) form = info.form;
  const char* where = info.archive.empty() ? "\"disk\"" : "\"archive\"";
  out << "{\"file\": " << JsonString(name) << ", \"found\": " << orNull(found, where)
      << ", \"archive\": " << orNull(!info.archive.empty(), JsonString(info.archive))
      << ", \"kind\": " << orNull(found, JsonString(kind))
      << ", \"form\": " << orNull(!form.empty(), JsonString(form))
      << ", \"width\": " << orNull(sized, std::to_string(info.width))
      << ", \"height\": " << orNull(sized, std::to_string(info.height))
      << ", \"alpha\": " << orNull(known, info.hasAlpha ? "true" : "false")
      << ", \"bytes\": " << orNull(found, std::to_string(info.fileSize))
      << ", \"scrambled\": " << orNull(found, info.scrambled ? "true" : "false")
      << ", \"loads\": " << (info.failure == LoadFailure::kNone ? "true" : "false")
      << ", \"reason\": "
      << orNull(info.failure != LoadFailure::kNone, JsonString(LoadFailureName(info.failure)))
      << "}";
}

// What this build reads and writes, one kind a line (or one JSON object each).
void PrintKinds(bool json, std::ostream& out) {
  const std::vector<PictureKindAbility> abilities = PictureKindAbilities();
  if (json) out << "[";
  for (std::size_t i = 0; i < abilities.size(); ++i) {
    const PictureKindAbility& a = abilities[i];
    if (json) {
      const auto [kind, form] = KindAndForm(a.kind);
      // The separator goes before each object, so no comma trails the last one, and an empty list
      // still closes as a valid array.
      out << (i == 0 ? "\n  " : ",\n  ") << "{\"kind\": " << JsonString(kind)
          << ", \"form\": " << (form.empty() ? "null" : JsonString(form))
          << ", \"reads\": " << (a.reads ? "true" : "false")
          << ", \"writes\": " << (a.writes ? "true" : "false") << "}";
      continue;
    }
    std::string name(PictureKindName(a.kind));
    // Pads the name to 18 columns but keeps at least one space after it: 9 characters grow to 18,
    // and 20 grow to 21.
    name.resize(std::max<std::size_t>(name.size() + 1, 18), ' ');
    out << name
        << (a.reads ? (a.writes ? "reads, writes" : "reads") : "named, not read by this build")
        << "\n";
  }
  if (json) out << "\n]\n";
}

struct InfoArgs {
  std::vector<std::string> files;
  bool json = false;
  bool kinds = false;
};

// Output is gathered in a string and written once at the end, so an exception while probing leaves
// no half-written JSON array on standard output.
int RunInfo(const InfoArgs& args) {
  bool allLoad = true;
  std::ostringstream out;
  if (args.kinds) {
    PrintKinds(args.json, out);
    std::cout << out.str();
    return kExitOk;
  }
  if (args.json) out << "[";
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    const PictureInfo info = ProbePicture(args.files[i]);
    // The probe runs before this test, so one file that fails lowers the exit status but does not
    // stop the rest from being reported.
    allLoad = allLoad && info.failure == LoadFailure::kNone;
    if (args.json) {
      out << (i == 0 ? "\n  " : ",\n  ");
      PrintJson(args.files[i], info, out);
    } else {
      PrintText(args.files[i], info, out);
    }
  }
  if (args.json) out << "\n]\n";
  std::cout << out.str();
  return allLoad ? kExitOk : kExitFailed;
}

}  // namespace

void AddInfo(CLI::App& app, Context& context) {
  // The options below bind to fields of this object and are filled in during parsing, after
  // AddInfo has returned. The callback's copy of the pointer keeps it alive until then.
  auto args = std::make_shared<InfoArgs>();
  CLI::App* sub = app.add_subcommand("info", "What picture files are and whether they load");
  sub->footer(
      "Tells for each FILE where it was found (disk or archive), its kind, size and alpha, and "
      "whether it loads (and why not). The exit status is 1 when a file does not load. "
      "--kinds lists the kinds of picture instead, and whether this build reads and writes "
      "each.");
  CLI::Option* files =
      sub->add_option("FILE", args->files, "Picture files, as the batch job names them")
          ->type_name("");
  AddPictureLimit(sub);
  AddPluginFolders(sub);
  sub->add_flag("--json", args->json, "One JSON array of objects instead of lines");
  sub->add_flag("--kinds", args->kinds, "List the kinds this build reads and writes")
      ->excludes(files);
  // FILE can't simply be marked required, since --kinds goes without it, so the check waits until
  // parsing has filled args. The context is held by reference and must outlive the parse.
  sub->callback([&context, args] {
    if (!args->kinds && args->files.empty()) throw CLI::RequiredError("FILE");
    // Nothing is probed during parsing; the work is only stored for the caller to run, with its
    // own share of args.
    context.run = [args] { return RunInfo(*args); };
  });
}

}  // namespace dusk::cli
