// The library's own result of one operation, for the Python tests to compare
// the module's with: ops_reference OP DST SRC OUT [ARG...] reads the
// surfaces DST and SRC ("-" for none), runs OP on DST, writes DST to OUT and
// prints the operation's result. ops_reference --list prints the blit
// family's names and shapes.
//
// A surface file is width, height, colour key and flags (bit 0: HasAlpha),
// four little-endian 32-bit words, then the pixels as 32-bit words of the
// machine's order, row by row. An argument is an integer, or "-" for a
// null rectangle, size or colour.
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "dusk/dusk.h"

namespace {

using dusk::Point;
using dusk::Rect;
using dusk::Surface;

// The arguments after the files, read in order.
class Args {
 public:
  // Copies the strings of the half-open range, which is empty when the command line stops at OUT;
  // the first read then throws.
  Args(char** first, char** last) : args_(first, last) {}

  // Parses decimal as 64 bits and then narrows, so a colour may be written unsigned: 4294967295
  // becomes -1, and a later cast to std::uint32_t restores 0xFFFFFFFF. Text that is no number
  // throws from std::stoll, and main turns that into exit code 2.
  std::int32_t Int() { return static_cast<std::int32_t>(std::stoll(Next())); }
  std::optional<std::int32_t> MaybeInt() {
    // The whole argument must be a lone dash to count as null; "-5" doesn't match and goes on to
    // Int.
    if (Peek() == "-") return Skip(), std::nullopt;
    return Int();
  }
  // A rectangle of four integers, or null.
  const Rect* RectOrNull() {
    if (Peek() == "-") return Skip(), nullptr;
    Rect& r = rects_.emplace_back();
    // A braced list evaluates its elements left to right, so the four reads follow the command
    // line. Function call arguments would give no such guarantee.
    r = {Int(), Int(), Int(), Int()};
    return &r;
  }
  // The result points at the single member size_, so a second call would overwrite the first size.
  // The operations below call this at most once each.
  const dusk::Size* SizeOrNull() {
    if (Peek() == "-") return Skip(), nullptr;
    size_ = {Int(), Int()};
    return &size_;
  }
  // Takes eight integers, two for each point, and has no null form.
  std::array<Point, 4> Points() {
    std::array<Point, 4> p;
    for (Point& q : p) q = {Int(), Int()};
    return p;
  }
  // Returns a copy of the argument as it stands; a dash has no special meaning here.
  std::string Text() { return Next(); }

 private:
  // Looks at the next argument without consuming it. The bounds check here serves all the readers,
  // since Next and the null tests go through it.
  const std::string& Peek() const {
    if (at_ >= args_.size()) throw std::runtime_error("too few arguments");
    return args_[at_];
  }
  // The reference stays valid after the index moves on, because args_ isn't changed once
  // constructed.
  const std::string& Next() {
    const std::string& a = Peek();
    ++at_;
    return a;
  }
  // Has no bounds check of its own; callers use it after Peek has succeeded.
  void Skip() { ++at_; }

  std::vector<std::string> args_;
  std::size_t at_ = 0;
  // Kept until the operation has run; a deque keeps earlier ones in place.
  std::deque<Rect> rects_;
  dusk::Size size_;
};

// Builds the word from its highest byte down, so the result doesn't depend on the machine's byte
// order: bytes 34 12 00 00 (hex) give 0, 0, 0x12 and then 0x1234. The cast to unsigned char stops
// a byte such as 0x80 from being sign-extended over the bits above it.
std::uint32_t Word(const std::vector<char>& bytes, std::size_t at) {
  std::uint32_t w = 0;
  for (int i = 3; i >= 0; --i) w = w << 8 | static_cast<unsigned char>(bytes[at + i]);
  return w;
}

void ReadSurface(const std::string& path, Surface& s) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  // The four header words sit at offsets 0, 4, 8 and 12. A file that can't be opened yields no
  // bytes and ends here as well.
  if (bytes.size() < 16) throw std::runtime_error(path + ": no header");
  const auto width = static_cast<std::int32_t>(Word(bytes, 0));
  const auto height = static_cast<std::int32_t>(Word(bytes, 4));
  const std::uint32_t key = Word(bytes, 8);
  if (s.Create(width, height) != 0) throw std::runtime_error(path + ": no surface");
  // Splits the key into bits 16-23, 8-15 and 0-7 and drops the top byte: 0x00FF8000 is passed as
  // 255, 128, 0.
  s.SetColorKey(key >> 16 & 0xFF, key >> 8 & 0xFF, key & 0xFF);
  // Tests bit 0 alone, so the extra bit 1 that WriteSurface sets is ignored when an output file is
  // used as input.
  s.GetImpl()->AlphaFlag() = (Word(bytes, 12) & 1) != 0;
  std::size_t at = 16;
  for (std::int32_t y = 0; y < height; ++y) {
    // Rows follow each other without padding. With a width of 3, the pixel at column 1 of row 2 is
    // read from offset 16 + 4 * (2 * 3 + 1) = 44.
    for (dusk::Pixel32& p : s.Row(y)) p = Word(bytes, at), at += 4;
  }
}

// Writes the layout that ReadSurface reads, so one run's OUT can be the next run's DST or SRC.
void WriteSurface(const std::string& path, const Surface& s) {
  std::ofstream out(path, std::ios::binary);
  // Emits the low byte first on any machine, the inverse of Word: 0x1234 becomes 34 12 00 00.
  // Header and pixels both pass through it.
  const auto word = [&out](std::uint32_t w) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>(w >> (8 * i)));
  };
  word(static_cast<std::uint32_t>(s.Width()));
  word(static_cast<std::uint32_t>(s.Height()));
  word(s.GetColorKey());
  // Bit 1 reports IsLoaded, which lets the reader of OUT compare that state too.
  word((s.HasAlpha() ? 1u : 0u) | (s.IsLoaded() ? 2u : 0u));
  for (std::int32_t y = 0; y < s.Height(); ++y) {
    for (dusk::Pixel32 p : s.Row(y)) word(p);
  }
}

using Op = std::function<std::int32_t(Surface& dst, Surface& src, Args& a)>;

// The braces still pick the iterator-range constructor, as the iterators don't convert to char. A
// file that can't be opened gives an empty vector.
std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Consumes four integers: canvas width, canvas height, fit and centre. For the last two, any value
// but 0 means yes.
dusk::BatchRecipe RecipeOf(Args& a) {
  dusk::BatchRecipe recipe;
  recipe.canvas = {a.Int(), a.Int()};
  recipe.fit = a.Int() != 0;
  recipe.place = a.Int() != 0 ? dusk::Placement::kCenter : dusk::Placement::kTopLeft;
  return recipe;
}

// The blit family and the blits of one level, rate or anchor.
void AddBlits(std::map<std::string, Op>& ops) {
// The reads stand in separate statements because the evaluation order of call arguments is
// unspecified. The last rectangle may be read inside the call, as it is the one read left there.
// The other operations keep to the same pattern.
#define DUSK_REFERENCE_Plain(name)                      \
  ops[#name] = [](Surface& d, Surface& s, Args& a) {    \
    const std::int32_t x = a.Int(), y = a.Int();        \
    const Rect* part = a.RectOrNull();                  \
    const dusk::Size* size = a.SizeOrNull();            \
    return d.name(s, x, y, part, size, a.RectOrNull()); \
  };
// As the plain shape, with two multipliers between the position and the rectangles.
#define DUSK_REFERENCE_Weighted(name)                                   \
  ops[#name] = [](Surface& d, Surface& s, Args& a) {                    \
    const std::int32_t x = a.Int(), y = a.Int();                        \
    const auto dstMul = static_cast<std::uint32_t>(a.Int());            \
    const auto srcMul = static_cast<std::uint32_t>(a.Int());            \
    const Rect* part = a.RectOrNull();                                  \
    const dusk::Size* size = a.SizeOrNull();                            \
    return d.name(s, x, y, dstMul, srcMul, part, size, a.RectOrNull()); \
  };
// Pastes the family's shape column onto a macro name, so a row of shape Plain expands to
// DUSK_REFERENCE_Plain(name). A new shape in the family needs a macro of that name here, or the
// build fails.
#define DUSK_REFERENCE_BLIT(name, shape, mirror, key, rule, made, handle) \
  DUSK_REFERENCE_##shape(name)
  DUSK_BLIT_FAMILY(DUSK_REFERENCE_BLIT)
  DUSK_REFERENCE_Plain(BltAuto)
#undef DUSK_REFERENCE_BLIT
#undef DUSK_REFERENCE_Weighted
#undef DUSK_REFERENCE_Plain
#define DUSK_REFERENCE_LEVEL(name)                                \
  ops[#name] = [](Surface& d, Surface& s, Args& a) {              \
    const std::int32_t x = a.Int(), y = a.Int(), level = a.Int(); \
    const Rect* part = a.RectOrNull();                            \
    const dusk::Size* size = a.SizeOrNull();                      \
    return d.name(s, x, y, level, part, size, a.RectOrNull());    \
  };
      DUSK_REFERENCE_LEVEL(BltLevel) DUSK_REFERENCE_LEVEL(BltKeyedLevel)
          DUSK_REFERENCE_LEVEL(BltAlphaLevel) DUSK_REFERENCE_LEVEL(BltByRate)
#undef DUSK_REFERENCE_LEVEL
              ops["BltAlphaFade"] = [](Surface& d, Surface& s, Args& a) {
                const std::int32_t x = a.Int(), y = a.Int();
                return d.BltAlphaFade(s, x, y, a.Int());
              };
  ops["BltAnchored"] = [](Surface& d, Surface& s, Args& a) {
    const std::int32_t x = a.Int(), y = a.Int(), anchor = a.Int();
    return d.BltAnchored(s, x, y, anchor, a.Int());
  };
}

// The quad-mapped, rotated and displaced blits.
void AddGeometry(std::map<std::string, Op>& ops) {
// Sixteen integers for the two quads come first, then the clip and a number cut to its low 8 bits,
// so 256 arrives as 0.
#define DUSK_REFERENCE_QUAD(name)                                         \
  ops[#name] = [](Surface& d, Surface& s, Args& a) {                      \
    const auto from = a.Points(), to = a.Points();                        \
    const Rect* clip = a.RectOrNull();                                    \
    return d.name(s, from, to, clip, static_cast<std::uint8_t>(a.Int())); \
  };
// The quad comes before the source rectangle on the command line, although the call passes them
// the other way round.
#define DUSK_REFERENCE_QUAD_FROM(name)               \
  ops[#name] = [](Surface& d, Surface& s, Args& a) { \
    const auto to = a.Points();                      \
    const Rect* part = a.RectOrNull();               \
    return d.name(s, part, to, a.RectOrNull());      \
  };
#define DUSK_REFERENCE_QUAD_TO(name)                 \
  ops[#name] = [](Surface& d, Surface& s, Args& a) { \
    const auto from = a.Points();                    \
    const Rect* part = a.RectOrNull();               \
    return d.name(s, from, part, a.RectOrNull());    \
  };
  DUSK_REFERENCE_QUAD(QuadBlt)
  DUSK_REFERENCE_QUAD(QuadBltKeyed)
  DUSK_REFERENCE_QUAD_FROM(QuadBltFromRect)
  DUSK_REFERENCE_QUAD_FROM(QuadBltKeyedFromRect)
  DUSK_REFERENCE_QUAD_TO(QuadBltToRect)
  DUSK_REFERENCE_QUAD_TO(QuadBltKeyedToRect)
#undef DUSK_REFERENCE_QUAD_TO
#undef DUSK_REFERENCE_QUAD_FROM
#undef DUSK_REFERENCE_QUAD
#define DUSK_REFERENCE_ROTATE(name)                                                \
  ops[#name] = [](Surface& d, Surface& s, Args& a) {                               \
    const std::int32_t x = a.Int(), y = a.Int(), angle = a.Int(), scale = a.Int(), \
                       anchor = a.Int();                                           \
    const Rect* part = a.RectOrNull();                                             \
    return d.name(s, part, x, y, angle, scale, anchor, a.RectOrNull());            \
  };
  DUSK_REFERENCE_ROTATE(RotateBlt)
  DUSK_REFERENCE_ROTATE(RotateBltKeyed)
#undef DUSK_REFERENCE_ROTATE
  // The map: its width and height, then (dx, dy) row by row.
  ops["BltDisplaced"] = [](Surface& d, Surface& s, Args& a) {
    const std::int32_t x = a.Int(), y = a.Int();
    const Rect* part = a.RectOrNull();
    const Rect* clip = a.RectOrNull();
    dusk::DisplacementMap map;
    const std::int32_t w = a.Int(), h = a.Int();
    // The map has to be created before Rows is indexed in the loop below.
    if (map.Create(w, h) != 0) throw std::runtime_error("no map");
    for (std::int32_t r = 0; r < h; ++r) {
      // Two integers per cell, the braces keeping their order; a map 3 wide and 2 high takes 12.
      for (std::int32_t c = 0; c < w; ++c) map.Rows()[r][c] = {a.Int(), a.Int()};
    }
    return d.BltDisplaced(s, map, x, y, part, clip);
  };
}

// The filters, the alpha and colour passes, the tint and the scale down.
void AddEffects(std::map<std::string, Op>& ops) {
#define DUSK_REFERENCE_RECT(name) \
  ops[#name] = [](Surface& d, Surface&, Args& a) { return d.name(a.RectOrNull()); };
// The number gets its own statement so that it is read before the rectangle.
#define DUSK_REFERENCE_NUMBER_RECT(name)           \
  ops[#name] = [](Surface& d, Surface&, Args& a) { \
    const std::int32_t n = a.Int();                \
    return d.name(n, a.RectOrNull());              \
  };
  DUSK_REFERENCE_RECT(Blur)
  DUSK_REFERENCE_RECT(Invert)
  DUSK_REFERENCE_RECT(InvertAlpha)
  DUSK_REFERENCE_NUMBER_RECT(Mosaic)
  DUSK_REFERENCE_NUMBER_RECT(Brightness)
  DUSK_REFERENCE_NUMBER_RECT(ScaleAlpha)
#undef DUSK_REFERENCE_NUMBER_RECT
#undef DUSK_REFERENCE_RECT
  ops["AddColor"] = [](Surface& d, Surface&, Args& a) {
    const auto color = static_cast<std::uint32_t>(a.Int());
    return d.AddColor(color, a.RectOrNull());
  };
  ops["SubColor"] = [](Surface& d, Surface&, Args& a) {
    const auto color = static_cast<std::uint32_t>(a.Int());
    return d.SubColor(color, a.RectOrNull());
  };
  ops["Clear"] = [](Surface& d, Surface&, Args& a) {
    // Keeps "no colour" apart from colour 0: a dash selects the overload without a colour, while 0
    // clears with the value 0.
    const std::optional<std::int32_t> color = a.MaybeInt();
    const Rect* rect = a.RectOrNull();
    return color ? d.Clear(static_cast<std::uint32_t>(*color), rect) : d.Clear(rect);
  };
  ops["AlphaRamp"] = [](Surface& d, Surface& s, Args& a) {
    const std::int32_t from = a.Int(), to = a.Int(), start = a.Int(), end = a.Int();
    return d.AlphaRamp(s, from, to, start, end, a.RectOrNull());
  };
  ops["AlphaFromSurface"] = [](Surface& d, Surface& s, Args& a) {
    const std::int32_t rate = a.Int();
    return d.AlphaFromSurface(s, rate, a.RectOrNull());
  };
  ops["TintRect"] = [](Surface& d, Surface&, Args& a) {
    const dusk::GrayTint tint{static_cast<std::uint32_t>(a.Int()),
                              static_cast<std::uint32_t>(a.Int()),
                              static_cast<std::uint32_t>(a.Int())};
    return dusk::TintRect(d, tint, a.RectOrNull());
  };
  ops["ScaleDownArea"] = [](Surface& d, Surface& s, Args& a) {
    const Rect* target = a.RectOrNull();
    // Stands in for a null target, since the target is passed as a rectangle and not as a pointer;
    // the source rectangle may stay null.
    const Rect whole{0, 0, d.Width(), d.Height()};
    return dusk::ScaleDownArea(d, target ? *target : whole, s, a.RectOrNull());
  };
  ops["SetColorKeyAt"] = [](Surface& d, Surface&, Args& a) {
    const std::int32_t x = a.Int();
    return d.SetColorKeyAt(x, a.Int());
  };
}

// Adds the operations that make a variant or work on named files. A writer creates its own file
// from DST, and main still writes DST to OUT afterwards.
void AddFiles(std::map<std::string, Op>& ops) {
  // One variant of the picture src: canvas width and height, fit, centre,
  // then red, green, blue and saturation.
  ops["MakeVariant"] = [](Surface& d, Surface& s, Args& a) {
    // Must run before the tint and saturation are read, as it consumes the first four arguments.
    const dusk::BatchRecipe recipe = RecipeOf(a);
    dusk::RecipeVariant v;
    v.tint = {static_cast<std::uint32_t>(a.Int()), static_cast<std::uint32_t>(a.Int()),
              static_cast<std::uint32_t>(a.Int())};
    v.saturation = static_cast<std::uint32_t>(a.Int());
    return dusk::MakeVariant(s, recipe, v, d);
  };
  // The file writers and readers: the file's name follows.
  ops["Save"] = [](Surface& d, Surface&, Args& a) {
    const std::string name = a.Text();
    return d.Save(name, a.RectOrNull());
  };
  ops["SavePng"] = [](Surface& d, Surface&, Args& a) { return d.SavePng(a.Text()); };
  ops["SaveKbi"] = [](Surface& d, Surface&, Args& a) {
    const std::string name = a.Text();
    return d.SaveKbi(name, a.Int() != 0);
  };
  ops["Load"] = [](Surface& d, Surface&, Args& a) { return d.Load(a.Text()); };
  ops["LoadWithAlpha"] = [](Surface& d, Surface&, Args& a) { return d.LoadWithAlpha(a.Text()); };
  ops["LoadRegion"] = [](Surface& d, Surface&, Args& a) {
    const std::string name = a.Text();
    // All four integers are required; a dash here throws, unlike for the optional rectangles.
    const Rect region{a.Int(), a.Int(), a.Int(), a.Int()};
    return d.LoadRegion(name, region);
  };
  ops["LoadOpaque"] = [](Surface& d, Surface&, Args& a) { return d.LoadOpaque(a.Text()); };
  ops["LoadFromMemory"] = [](Surface& d, Surface&, Args& a) {
    // The first name is the file to read and the second is handed on with its bytes. The vector
    // must outlive the call, because the span is just a view of it.
    const std::vector<char> bytes = FileBytes(a.Text());
    return d.LoadFromMemory(std::as_bytes(std::span(bytes)), a.Text());
  };
}

// Entries are assigned by name, so a name added twice would keep the later operation.
std::map<std::string, Op> Operations() {
  std::map<std::string, Op> ops;
  AddBlits(ops);
  AddGeometry(ops);
  AddEffects(ops);
  AddFiles(ops);
  return ops;
}

}  // namespace

int main(int argc, char** argv) {
  // Prints one "name shape" line per row of the family macro that AddBlits also expands, so the
  // two can't drift apart. The other operations in the table aren't listed.
  if (argc == 2 && std::string(argv[1]) == "--list") {
#define DUSK_REFERENCE_LIST(name, shape, mirror, key, rule, made, handle) \
  std::cout << #name " " #shape "\n";
    DUSK_BLIT_FAMILY(DUSK_REFERENCE_LIST)
#undef DUSK_REFERENCE_LIST
    return 0;
  }
  // The program's name and the four fixed arguments make five; an operation's own arguments are
  // checked as it reads them.
  if (argc < 5) {
    std::cerr << "usage: ops_reference OP DST SRC OUT [ARG...]\n";
    return 2;
  }
  try {
    const std::map<std::string, Op> ops = Operations();
    const auto op = ops.find(argv[1]);
    if (op == ops.end()) throw std::runtime_error(std::string("no operation ") + argv[1]);
    // A dash leaves the surface default-constructed, which suits operations that ignore SRC or
    // load DST themselves.
    Surface dst, src;
    if (std::string(argv[2]) != "-") ReadSurface(argv[2], dst);
    if (std::string(argv[3]) != "-") ReadSurface(argv[3], src);
    // Has to live until the operation returns, since the rectangle and size pointers point into
    // it.
    Args args(argv + 5, argv + argc);
    // The result is printed but not judged: a failure code from the library still writes OUT and
    // exits with 0. A missing or malformed argument throws in here instead, so OUT isn't written.
    const std::int32_t result = op->second(dst, src, args);
    WriteSurface(argv[4], dst);
    std::cout << result << "\n";
  } catch (const std::exception& e) {
    // Errors go to stderr, which leaves stdout for the result alone.
    std::cerr << "ops_reference: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
