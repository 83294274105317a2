// The recipe file's reader: TOML read with toml++, each key checked for its
// type and range with the recipe options' own parsers and refused at its
// place in the file.
//
// toml++ is used header-only and without exceptions: Debian's build of it is
// a shared library for the host alone, and a parse error is a result here.
#define TOML_HEADER_ONLY 1
// Has to be defined before the include to take effect. With it toml::parse returns a result that
// can be tested, which ParseRecipeFile relies on.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_WINDOWS_COMPAT 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "dusk/file/file.h"
#include "tools/dusk/recipe_file.h"

namespace dusk::cli {
namespace {

// The article is part of each text because Refuse puts it straight after "not ", as in "expected
// true or false, not an integer".
constexpr std::string_view TypeName(toml::node_type type) {
  switch (type) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a float";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

// The cast matters where char is signed: a UTF-8 byte such as 0xE3 would be negative there and
// count as less than 0x20.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Text as a message shows it: control characters as \xHH, so that a file
// cannot write to the terminal through a message.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    if (!IsControl(c)) {
      shown += c;
      continue;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    // The high four bits pick the first digit and the low four the second: ESC, 0x1B, gives 1 and
    // 11 and so \x1B.
    shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
  }
  return shown;
}

std::string Quoted(std::string_view text) { return "'" + Shown(text) + "'"; }

// For messages only. Without a format to_chars writes the shortest text that reads back as the
// same value, which fits in 32 characters for any double; TOML's inf and nan come out as words.
std::string NumberText(double value) {
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return error == std::errc() ? std::string(buffer.data(), end) : "a float";
}

// The entries of a table in the order the file gives them: toml++ keeps a
// table sorted by key, and the first fault in the file is the one to report.
std::vector<std::pair<const toml::key*, const toml::node*>> InFileOrder(const toml::table& table) {
  // The pointers lead into table, which must outlive the list.
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (const auto& [key, node] : table) entries.emplace_back(&key, &node);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const toml::source_position& p = a.first->source().begin;
    const toml::source_position& q = b.first->source().begin;
    // The column decides between keys on one line, as in an inline table.
    return p.line != q.line ? p.line < q.line : p.column < q.column;
  });
  return entries;
}

std::string Folded(std::string_view text) {
  std::string folded(text);
  ToLowerCase(folded);
  return folded;
}

// Walks the parsed table and fills a RecipeFile. Read picks one method for each key from kKeys;
// that method stores the value and returns true, or returns false once Fail has written error_.
// Each caller passes a false straight up, so the first fault ends the reading and its message is
// the one that stays. The name is a view and the error a reference, so both must outlive the
// reader.
class Reader {
 public:
  Reader(std::string_view name, platform::CodePage page, std::string& error)
      : name_(name), page_(page), error_(error) {}

  bool Read(const toml::table& root, RecipeFile& file);

 private:
  bool Fail(const toml::source_region& where, std::string_view key, std::string_view what);
  bool Refuse(const toml::node& node, std::string_view key, std::string_view expected,
              std::string_view got) {
    return Fail(node.source(), key,
                "expected " + std::string(expected) + ", not " + std::string(got));
  }
  // Null means that the error has been written already, so callers just return false. Otherwise
  // the pointer leads into the node and lasts as long as the parsed table.
  const std::string* Text(const toml::node& node, std::string_view key, std::string_view expected);
  bool Ascii(const toml::node& node, std::string_view key, std::string_view text);
  std::optional<std::int64_t> Whole(const toml::node& node, std::string_view key,
                                    std::int64_t least, std::int64_t most);

  bool Canvas(const toml::node& node, RecipeFile& file);
  bool Place(const toml::node& node, RecipeFile& file);
  bool Format(const toml::node& node, RecipeFile& file);
  bool PngLevel(const toml::node& node, RecipeFile& file);
  bool WebpQuality(const toml::node& node, RecipeFile& file);
  bool SuffixTemplate(const toml::node& node, RecipeFile& file);
  bool AsciiNames(const toml::node& node, RecipeFile& file);
  bool PictureLimit(const toml::node& node, RecipeFile& file);
  bool Variants(const toml::node& node, RecipeFile& file);
  bool Variant(const toml::table& table, RecipeFile& file);
  bool VariantName(const toml::node& node, const RecipeFile& file, std::string& name);
  bool Tint(const toml::node& node, std::string& text);
  bool Saturation(const toml::node& node, std::string& text);

  // The methods share one signature so that a single table can hold them all.
  struct Key {
    std::string_view name;
    bool (Reader::*read)(const toml::node&, RecipeFile&);
  };
  // A new key needs its entry here and its name in the message of Read, which spells out the list
  // by hand. The order here has no effect, since keys are looked up by name in the order of the
  // file.
  static constexpr Key kKeys[] = {
      {"canvas", &Reader::Canvas},
      {"place", &Reader::Place},
      {"variant", &Reader::Variants},
      {"format", &Reader::Format},
      {"png-level", &Reader::PngLevel},
      {"suffix-template", &Reader::SuffixTemplate},
      {"ascii-names", &Reader::AsciiNames},
      {"picture-limit", &Reader::PictureLimit},
      {"webp-quality", &Reader::WebpQuality},
  };

  std::string_view name_;
  platform::CodePage page_;
  std::string& error_;
};

bool Reader::Fail(const toml::source_region& where, std::string_view key, std::string_view what) {
  error_ = std::string(name_) + ":" + std::to_string(where.begin.line) + ":" +
           std::to_string(where.begin.column) + ": " +
           (key.empty() ? std::string() : std::string(key) + ": ") + std::string(what);
  return false;
}

const std::string* Reader::Text(const toml::node& node, std::string_view key,
                                std::string_view expected) {
  const toml::value<std::string>* value = node.as_string();
  if (value == nullptr) {
    Refuse(node, key, expected, TypeName(node.type()));
    return nullptr;
  }
  const std::string& text = value->get();
  if (std::any_of(text.begin(), text.end(), IsControl)) {
    Refuse(node, key, std::string(expected) + " without control characters", Quoted(text));
    return nullptr;
  }
  return &text;
}

// Names become parts of file names in the run's code page; the file's UTF-8
// is that only where the code page is not 932.
bool Reader::Ascii(const toml::node& node, std::string_view key, std::string_view text) {
  if (page_ != platform::CodePage::kCp932) return true;
  // Any byte with the high bit set is refused: é is C3 A9 in UTF-8, and code page 932 would read
  // those two bytes as other characters.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) return true;
  return Refuse(node, key, "ASCII where file names are in code page 932", Quoted(text));
}

std::optional<std::int64_t> Reader::Whole(const toml::node& node, std::string_view key,
                                          std::int64_t least, std::int64_t most) {
  const std::string expected =
      "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
  // The type has to match exactly: 5.0 is a float in TOML and is refused although its value is
  // whole.
  const toml::value<std::int64_t>* value = node.as_integer();
  if (value == nullptr) {
    Refuse(node, key, expected, TypeName(node.type()));
    return std::nullopt;
  }
  // Both limits are allowed. For png-level, 9 passes and 10 gives "expected a whole number from 0
  // to 9, not 10".
  if (value->get() < least || value->get() > most) {
    Refuse(node, key, expected, std::to_string(value->get()));
    return std::nullopt;
  }
  return value->get();
}

bool Reader::Read(const toml::table& root, RecipeFile& file) {
  // TOML does not allow a key twice in one table, so no reader runs a second time and overwrites
  // an earlier value.
  for (const auto& [key, node] : InFileOrder(root)) {
    const std::string_view name = key->str();
    const auto known = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [name](const Key& k) { return k.name == name; });
    if (known == std::end(kKeys)) {
      // Points at the key and not at its value, and passes no key name because the message quotes
      // it.
      return Fail(key->source(), "",
                  "unknown key " + Quoted(name) +
                      " (keys: canvas, place, variant, format, png-level, webp-quality, "
                      "suffix-template, ascii-names, picture-limit)");
    }
    if (!(this->*known->read)(*node, file)) return false;
  }
  return true;
}

bool Reader::Canvas(const toml::node& node, RecipeFile& file) {
  constexpr std::string_view kExpected = "WIDTHxHEIGHT or fit (sides 1 to 16384)";
  const std::string* text = Text(node, "canvas", kExpected);
  if (text == nullptr) return false;
  // The parse is only a check; what gets stored is the text as written.
  if (*text != "fit" && !ParseCanvasSize(*text)) {
    return Refuse(node, "canvas", kExpected, Quoted(*text));
  }
  file.canvas = *text;
  return true;
}

bool Reader::Place(const toml::node& node, RecipeFile& file) {
  const std::string* text = Text(node, "place", "top-left or center");
  if (text == nullptr) return false;
  // The comparison is exact, so Center with a capital is refused.
  if (*text != "top-left" && *text != "center") {
    return Refuse(node, "place", "top-left or center", Quoted(*text));
  }
  file.place = *text;
  return true;
}

bool Reader::Format(const toml::node& node, RecipeFile& file) {
  constexpr std::string_view kExpected = "bmp, png, kbi or webp";
  const std::string* text = Text(node, "format", kExpected);
  if (text == nullptr) return false;
  if (*text != "bmp" && *text != "png" && *text != "kbi" && *text != "webp") {
    return Refuse(node, "format", kExpected, Quoted(*text));
  }
  file.format = *text;
  return true;
}

bool Reader::PngLevel(const toml::node& node, RecipeFile& file) {
  const std::optional<std::int64_t> level = Whole(node, "png-level", 0, 9);
  // Kept as text, unlike the picture limit. When Whole returns nothing it has written the error,
  // and the field stays as it was.
  if (level) file.pngLevel = std::to_string(*level);
  return level.has_value();
}

bool Reader::WebpQuality(const toml::node& node, RecipeFile& file) {
  const std::optional<std::int64_t> quality = Whole(node, "webp-quality", 0, 100);
  if (quality) file.webpQuality = std::to_string(*quality);
  return quality.has_value();
}

bool Reader::SuffixTemplate(const toml::node& node, RecipeFile& file) {
  constexpr std::string_view kExpected =
      "{stem} first, {variant} once, .{ext} last and no folder separator";
  const std::string* text = Text(node, "suffix-template", kExpected);
  // The null test must come first, since Ascii is given the text itself. Ascii runs before the
  // template check, so a name that breaks both rules is reported for its characters.
  if (text == nullptr || !Ascii(node, "suffix-template", *text)) return false;
  if (!TemplateSuffix(*text)) return Refuse(node, "suffix-template", kExpected, Quoted(*text));
  file.suffixTemplate = *text;
  return true;
}

bool Reader::AsciiNames(const toml::node& node, RecipeFile& file) {
  const toml::value<bool>* value = node.as_boolean();
  // The string "true" and the number 1 are refused here as well, by their type.
  if (value == nullptr) return Refuse(node, "ascii-names", "true or false", TypeName(node.type()));
  file.asciiNames = value->get();
  return true;
}

bool Reader::PictureLimit(const toml::node& node, RecipeFile& file) {
  // The lower limit of 1 refuses zero and negative numbers, so the conversion to unsigned below
  // cannot wrap.
  const std::optional<std::int64_t> pixels =
      Whole(node, "picture-limit", 1, static_cast<std::int64_t>(kMaxPictureLimit));
  if (pixels) file.pictureLimit = static_cast<std::uint64_t>(*pixels);
  return pixels.has_value();
}

bool Reader::Variants(const toml::node& node, RecipeFile& file) {
  constexpr std::string_view kExpected = "[[variant]] tables";
  const toml::array* list = node.as_array();
  // A single [variant] heading makes a table and not an array, so it ends here as "not a table".
  if (list == nullptr) return Refuse(node, "variant", kExpected, TypeName(node.type()));
  if (list->empty()) return Refuse(node, "variant", kExpected, "an empty array");
  for (const toml::node& element : *list) {
    const toml::table* table = element.as_table();
    // An array can mix types in TOML, so each element is checked and a wrong one is reported at
    // its own place.
    if (table == nullptr) return Refuse(element, "variant", kExpected, TypeName(element.type()));
    // Each call appends to file.variants, which is how the next one can see the names already
    // taken.
    if (!Variant(*table, file)) return false;
  }
  return true;
}

// One variant as --variant takes it: NAME=R,G,B,S.
bool Reader::Variant(const toml::table& table, RecipeFile& file) {
  // Saturation may be left out and is then 0. The empty name and tint mark keys not yet seen,
  // which the check after the loop relies on.
  std::string name, tint, saturation = "0";
  for (const auto& [key, node] : InFileOrder(table)) {
    const std::string_view k = key->str();
    bool read = false;
    if (k == "name") {
      read = VariantName(*node, file, name);
    } else if (k == "tint") {
      read = Tint(*node, tint);
    } else if (k == "saturation") {
      read = Saturation(*node, saturation);
    } else {
      read = Fail(key->source(), "variant",
                  "unknown key " + Quoted(k) + " (keys: name, tint, saturation)");
    }
    if (!read) return false;
  }
  // A name or tint read is never empty.
  const char* missing = name.empty() ? "name" : tint.empty() ? "tint" : nullptr;
  // With both absent the name is the one reported. No key exists to point at, so the place is that
  // of the table.
  if (missing != nullptr) {
    return Fail(table.source(), "variant", std::string("no ") + missing + " (a variant needs one)");
  }
  // Name night, tint [128, 128, 160] and saturation 0.5 become "night=128,128,160,0.5".
  file.variants.push_back(name + "=" + tint + "," + saturation);
  return true;
}

bool Reader::VariantName(const toml::node& node, const RecipeFile& file, std::string& name) {
  constexpr std::string_view kExpected =
      "a name without / \\ : * ? \" < > | = , { } or control characters";
  const std::string* text = Text(node, "variant.name", kExpected);
  if (text == nullptr || !Ascii(node, "variant.name", *text)) return false;
  // --variant's parser tells a name that every system takes in file names.
  const std::optional<RecipeVariant> parsed = ParseVariant(*text + "=0,0,0");
  if (!parsed || parsed->name != *text)
    return Refuse(node, "variant.name", kExpected, Quoted(*text));
  for (const std::string& earlier : file.variants) {
    // An entry holds the whole option text, so the name is what stands before the first =. Night
    // and night count as one name, since their files would collide where file names ignore case.
    if (Folded(earlier.substr(0, earlier.find('='))) == Folded(*text)) {
      return Fail(node.source(), "variant.name", "two variants named " + Quoted(*text));
    }
  }
  name = *text;
  return true;
}

bool Reader::Tint(const toml::node& node, std::string& text) {
  constexpr std::string_view kExpected = "[R, G, B], each a whole number from 0 to 256";
  const toml::array* channels = node.as_array();
  if (channels == nullptr) return Refuse(node, "variant.tint", kExpected, TypeName(node.type()));
  // Checked before the values, so [128, 128] is refused with "not 2 values" at the array, while a
  // bad channel is reported at its own position.
  if (channels->size() != 3) {
    return Refuse(node, "variant.tint", kExpected, std::to_string(channels->size()) + " values");
  }
  for (const toml::node& channel : *channels) {
    const std::optional<std::int64_t> value = Whole(channel, "variant.tint", 0, 256);
    if (!value) return false;
    // Expects text to be empty on entry, as that is how the first value goes without a comma:
    // [256, 0, 128] becomes "256,0,128".
    text += (text.empty() ? "" : ",") + std::to_string(*value);
  }
  return true;
}

// A saturation as the decimal --variant takes: a float's shortest decimal
// that reads back as the same float is the one the file gives.
bool Reader::Saturation(const toml::node& node, std::string& text) {
  constexpr std::string_view kExpected = "a number from 0 to 1 with at most six decimal places";
  // TOML keeps integers and floats apart, so a plain 0 or 1 needs a branch of its own beside 0.0
  // and 1.0.
  if (const toml::value<std::int64_t>* whole = node.as_integer()) {
    if (whole->get() != 0 && whole->get() != 1) {
      return Refuse(node, "variant.saturation", kExpected, std::to_string(whole->get()));
    }
    text = std::to_string(whole->get());
    return true;
  }
  const toml::value<double>* real = node.as_floating_point();
  if (real == nullptr) return Refuse(node, "variant.saturation", kExpected, TypeName(node.type()));
  const double value = real->get();
  // Written as a negation so that nan, for which both comparisons are false, is refused along with
  // numbers out of range.
  if (!(value >= 0 && value <= 1)) {
    return Refuse(node, "variant.saturation", kExpected, NumberText(value));
  }
  std::array<char, 400> buffer{};  // any double from 0 to 1, fixed, fits
  // Fixed notation keeps exponents out of the text: 0.0000001 stays in that form, and its seven
  // places are then too many. The test for zero turns -0.0, which passes the range check, into a
  // plain 0 without its sign.
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          value == 0 ? 0.0 : value, std::chars_format::fixed);
  const std::string decimal(buffer.data(), error == std::errc() ? end : buffer.data());
  if (!ParseSaturation(decimal)) {
    return Refuse(node, "variant.saturation", kExpected, NumberText(value));
  }
  text = decimal;
  return true;
}

}  // namespace

// Gives a recipe or, with error filled in, nothing. Syntax errors from toml++ and refusals by
// Reader share the form name:line:column: message. A file that fails halfway leaves no partly
// filled recipe, as the local one is dropped.
std::optional<RecipeFile> ParseRecipeFile(std::string_view text, std::string_view name,
                                          platform::CodePage page, std::string& error) {
  Reader reader(name, page, error);
  const toml::parse_result parsed = toml::parse(text, std::string_view(name));
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    // The parser's description can quote characters of the file, so it goes through Shown like
    // other text from there.
    error = std::string(name) + ":" + std::to_string(e.source().begin.line) + ":" +
            std::to_string(e.source().begin.column) + ": " + Shown(e.description());
    return std::nullopt;
  }
  // Keys that the file does not give keep the defaults of RecipeFile, and an empty file gives just
  // those.
  RecipeFile file;
  if (!reader.Read(parsed.table(), file)) return std::nullopt;
  return file;
}

}  // namespace dusk::cli
