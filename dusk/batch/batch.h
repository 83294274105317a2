/// \file
/// The batch engine: what this folder offers. For every name of a list it
/// writes the variants of its recipe (recipe.h); by default a day, an evening
/// and a night variant of the picture, each the picture placed at the
/// top-left corner of a black 640 x 480 canvas, turned to gray and tinted, as
/// a 24-bit bitmap file. The names run on a pool of worker threads; the files
/// written are, byte for byte, those of processing the names one after the
/// other in list order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/batch/recipe.h"
#include "dusk/effects/gray_tint.h"
#include "dusk/platform/codepage.h"
#include "dusk/platform/file.h"
#include "dusk/surface/surface.h"

namespace dusk {

/// The list the batch tool reads from the current folder.
inline constexpr const char* kListFileName = "back.lst";

/// One lighting variant: its tint and the suffix of its files.
struct Variant {
  GrayTint tint;  ///< The gray tint of the variant.
  /// "_昼.bmp" and its siblings, in code page 932 and in UTF-8.
  std::string_view suffixCp932;
  std::string_view suffixUtf8;  ///< The suffix in UTF-8.
  std::string_view name;        ///< "day", "evening" or "night".
};

/// The day, evening and night variants, in the order their files are
/// written: tints (221, 255, 204), (255, 204, 85), (102, 102, 204).
inline constexpr std::array<Variant, 3> kVariants{{
    {kDayTint, "_\x92\x8B.bmp", "_\xE6\x98\xBC.bmp", "day"},
    {kEveningTint, "_\x97\x5B.bmp", "_\xE5\xA4\x95.bmp", "evening"},
    {kNightTint, "_\x96\xE9.bmp", "_\xE5\xA4\x9C.bmp", "night"},
}};

// ---- Lists ---------------------------------------------------------------

/// The six C-locale whitespace bytes; bytes 0x80 and above never separate.
[[nodiscard]] constexpr bool IsListSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// Longer than any path either system opens (4096 bytes on Linux, 32767
/// characters on Windows), so no name that could name a file is refused.
inline constexpr std::size_t kMaxNameLength = 32768;

/// A name of more than kMaxNameLength bytes: it names no file, so it fails
/// alone and writes nothing.
[[nodiscard]] constexpr bool IsNameTooLong(std::string_view name) {
  return name.size() > kMaxNameLength;
}

/// Reads the next whitespace-separated name of \p in into \p name; false
/// when only whitespace is left. A name longer
/// than kMaxNameLength is kept as its first kMaxNameLength + 1 bytes and the
/// rest of it is skipped, so no list holds more than that in memory.
[[nodiscard]] bool ExtractName(std::istream& in, std::string& name);

/// A list file read in blocks, with ExtractName's rule. Only a regular file
/// opens: a device or a folder holds no list (a list linked to an endless
/// device would never end).
class NameList {
 public:
  /// False when the file cannot be opened as a regular file.
  [[nodiscard]] bool Open(std::string_view fileName);
  /// The next name; false at the end of the list or on a read error.
  [[nodiscard]] bool Next(std::string& name);

 private:
  bool Fill();

  platform::File file_;
  std::vector<char> block_;
  std::size_t position_ = 0;
  bool ended_ = true;
};

/// The name up to its first '.', or the whole name without one: the stem the
/// suffixes are put after. A dot in a folder's name counts too.
[[nodiscard]] std::string_view StemOf(std::string_view name);

/// The suffix in the character set of the given code page.
[[nodiscard]] std::string_view SuffixFor(const Variant& variant, platform::CodePage page);

/// The suffixes' character set of the batch tool: on Windows the names are
/// byte strings of the ANSI code page and the suffixes always the code page
/// 932 bytes; POSIX follows the locale.
platform::CodePage OutputCodePage();

// ---- The fused variant pass ------------------------------------------------

/// The bytes Blt, TintRect and Save give for a picture on the black canvas,
/// computed without the canvas: the gray levels once per picture, then each
/// variant's tinted rows straight into the file's bytes. The buffers are kept
/// from one picture to the next.
class VariantPass {
 public:
  /// The gray levels of the canvas with \p source copied to (\p x, \p y),
  /// clipped as Blt clips. An empty source leaves the canvas black. Throws
  /// std::bad_alloc when the buffers cannot be had, the one exception the
  /// library lets out.
  void SetPicture(const Surface& source, std::int32_t x = 0, std::int32_t y = 0,
                  SimdTarget form = BestTintForm());
  /// The whole 24-bit bitmap file of the canvas tinted by \p tint, valid
  /// until the next call.
  [[nodiscard]] std::span<const std::uint8_t> FileBytes(GrayTint tint,
                                                        SimdTarget form = BestTintForm());
  /// Writes those bytes to \p fileName with FileImage::Write; its result, a
  /// WriteResult value (0 written, 1 not opened or created, 2 writing failed,
  /// 3 closing or putting in place failed).
  [[nodiscard]] std::int32_t Write(std::string_view fileName, GrayTint tint);
  /// Frees the buffers; the next SetPicture makes them again.
  void Release();

 private:
  std::vector<std::uint8_t> gray_;  // kCanvasWidth x kCanvasHeight, top row first
  std::vector<std::uint8_t> file_;
  // The part of the canvas the picture covers; the rest stays black.
  Rect covered_{};
};

// ---- One picture in memory ----------------------------------------------

/// The pixels of \p variant of \p picture as a batch run of \p recipe writes
/// them, into \p out: a canvas of PlaceOnCanvas's size, black, with
/// \p picture copied to its place (clipped as Blt clips), every pixel then
/// SaturatedTint of the variant's tint and saturation, alpha 255. A bitmap
/// or PNG file holds these red, green and blue bytes, a kbi file these
/// pixels. An empty \p picture stands for one that did not load: a black
/// canvas of recipe.canvas, tinted. recipe.format and the suffix do not
/// count. 0; 1 when \p out cannot be created (no memory, or a canvas the
/// surface rule refuses), \p out then empty.
[[nodiscard]] std::int32_t MakeVariant(const Surface& picture, const BatchRecipe& recipe,
                                       const RecipeVariant& variant, Surface& out);

// ---- The engine ------------------------------------------------------------

/// The processors the process may run on (its CPU affinity), at least 1.
[[nodiscard]] std::uint32_t AvailableProcessors();

/// What became of one name; reported once per name.
///
/// A picture that does not load still gives its black files; a name
/// whose files cannot be written (for example because their folder does
/// not exist) gives none, with saveResult 1. To tell why a picture did not
/// load, ask ProbePicture(name).failure.
struct BatchItem {
  std::size_t index = 0;  ///< Position in the names given.
  std::string_view name;  ///< The name; valid during the report only.
  /// The result of loading the canvas's part (Surface::LoadRegion, whose
  /// codes are Load's): 0 loaded; else its code (1 for every cause of a
  /// picture that is not kbi), and 1 for a name too long. A JPEG or PNG
  /// damaged only below the canvas loads.
  std::int32_t loadResult = 0;
  /// 0 when every file was written, else the SaveResult of the first that
  /// was not (1 not opened or created, 2 writing failed, 3 closing or putting
  /// in place failed, 4 no memory for the file's bytes, 5 no PNG encoder in
  /// this build), and 1 for a name too long. FileImage::Write's results are
  /// the first three, with the same values.
  std::int32_t saveResult = 0;
  /// The name failed on no memory: some or none of its files were written.
  bool noMemory = false;
  /// Longer than kMaxNameLength: nothing loaded or written.
  bool nameTooLong = false;
};

/// How RunBatchNames and RunBatchSource run.
struct BatchOptions {
  std::string outputPrefix;   ///< Put before every stem ("" = the current folder).
  std::uint32_t workers = 0;  ///< Worker threads; 0: AvailableProcessors().
  /// Bytes the pictures being loaded may hold at once; 0: DefaultMemoryBudget().
  std::uint64_t memoryBudget = 0;
  platform::CodePage page = platform::CodePage::kSingleByte;  ///< The suffixes' character set.
  /// Whether a picture that does not load still gets its black files
  /// (the batch tool's rule). False: it writes nothing, leaving the files of
  /// earlier runs as they are, and is reported with its load result and a
  /// saveResult of 0.
  bool writeFailures = true;
  /// What each name's files are. The default recipe takes the fused variant
  /// pass; any other (IsFusedRecipe) composes a canvas surface: Blt, the
  /// variant's tint per pixel, and Save, SaveKbi or the PNG encoder. The
  /// canvas's part of the picture is read by region when the picture goes at
  /// the top-left corner; centred or fitted pictures are loaded whole, as
  /// their place on the canvas depends on their size.
  BatchRecipe recipe;
  /// Called from any worker, never two at once, in no fixed order, once per
  /// name. Should it throw (no memory to keep the report), the name counts
  /// as unreported in the run's result and the run goes on. Empty: no
  /// reports.
  std::function<void(const BatchItem&)> onItemDone;
};

/// 1 GiB, or a quarter of the machine's memory when that is less.
[[nodiscard]] std::uint64_t DefaultMemoryBudget();

/// The names in order, from 0 on; false when none is left.
using NameSource = std::function<bool(std::string& name)>;

/// Writes the variants of every name (options.recipe) with the outputs of processing
/// them one by one in list order.
///
/// Each name's files are its stem (StemOf) after options.outputPrefix,
/// followed by each variant's suffix. A name waits for the earlier names
/// whose input or outputs may be the same file as its own; the pictures
/// being loaded share the memory budget. A name that fails while others are
/// processed, in a way lack of memory may cause (its file was read but did
/// not load, or a file's write failed or had no memory), is done again
/// alone, so the outputs do not depend on the number of workers; only what
/// fails alone is reported. A name that cannot even be put in order among
/// the others for lack of memory is reported with noMemory.
///
/// Returns when every name is done: the number of names whose report could
/// not be made (onItemDone threw, or the source threw and the run ended
/// there), 0 when every name was reported. Failures are reported through
/// options.onItemDone only.
[[nodiscard]] std::size_t RunBatchNames(std::span<const std::string> names,
                                        const BatchOptions& options);
/// RunBatchNames over the names \p names gives, drawn as the workers need
/// them. The source is called under the engine's lock, and each name's
/// outputs are made from options.outputPrefix right after it returns, under
/// the same lock: a source may set the prefix of the name it gives (the
/// options are read through the reference, not copied), so that each name
/// gets outputs of its own making.
[[nodiscard]] std::size_t RunBatchSource(const NameSource& names, const BatchOptions& options);

/// The batch tool: every name of "back.lst" of the current folder, on all
/// processors, the suffixes of the system's code page (OutputCodePage); a
/// missing list writes nothing. Reports nothing.
void RunBatch();

}  // namespace dusk
