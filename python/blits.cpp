// The blit family as methods: each C++ blit under its name in snake case
// (BltKeyedHalfMirror as blt_keyed_half_mirror), the source and its place
// first, the rest by keyword.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "dusk/surface/surface.h"
#include "python/arguments.h"
#include "python/binding.h"

namespace dusk::python {
namespace {

// What each blit of the family does with a source pixel s and a destination
// pixel d; K is the source's colour key.
constexpr struct {
  // The C++ name without "Mirror", since a blit and its mirrored form share one entry.
  std::string_view name;
  // The first part of the docstring; DocOf appends where the picture is drawn and, for a mirrored
  // blit, how the source is read.
  std::string_view rule;
} kRules[] = {
    {"BltKeyed", "Copies every source pixel but those equal to the colour key, all 32 bits."},
    {"Blt", "Copies every source pixel, all 32 bits."},
    {"BltKeyedHalf", "The average where s != K: (s + d) // 2 per channel, alpha s & d."},
    {"BltHalf", "The average: (s + d) // 2 per channel, alpha s & d."},
    {"BltKeyedBlend",
     "The weighted blend where s != K: min(255, s * src_mul // 256 + d * dst_mul // 256) per "
     "channel with the multipliers' bytes; alpha 0."},
    {"BltBlend", "The weighted blend of blt_keyed_blend for every pixel."},
    {"BltKeyedAdd", "The saturating sum where s != K: min(255, s + d) per channel."},
    {"BltAdd", "The saturating sum min(255, s + d) per channel for every pixel."},
    {"BltKeyedSub", "The saturating difference where s != K: max(0, d - s) per channel."},
    {"BltSub", "The saturating difference max(0, d - s) per channel for every pixel."},
    {"BltKeyedRgb",
     "s & 0xFFFFFF (alpha 0) where the source's red, green and blue differ from the key's."},
    {"BltRgb", "s & 0xFFFFFF: red, green and blue copied, alpha 0."},
    {"BltAlphaBlend",
     "The blend by source alpha a, weighted by the multipliers: source weight a * src_mul // "
     "256, destination weight 255 - a * (255 - dst_mul) // 256; alpha 0."},
    {"BltAlpha", "The source over the surface by its pixels' alpha; alpha written 0."},
    {"BltKeyedKeepAlpha", "Red, green and blue of s where s != K; the surface's alpha stays."},
    {"BltKeepAlpha", "Red, green and blue of s; the surface's alpha stays."},
    {"BltAuto", "blt_alpha for a source with has_alpha, blt_keyed for any other."},
};

// DocOf both tests for this ending and cuts it off by its length, so one constant serves the two
// steps.
constexpr std::string_view kMirror = "Mirror";
// Starts with a space because it is joined directly to a rule's last full stop; kMirrored does the
// same.
constexpr const char* kPlace =
    " Draws src (or src_rect of it, stretched to size) with its top-left corner at (x, y), "
    "clipped to the surface and clip.";
constexpr const char* kMirrored =
    " The source is read mirrored: each row from its right end, so its rightmost column lands "
    "at x.";

// Puts an underscore before each capital but the first and lowers every letter, so BltKeyedRgb
// becomes blt_keyed_rgb. Each capital counts alone: a name spelled BltRGB would become blt_r_g_b.
std::string SnakeCase(std::string_view name) {
  std::string out;
  for (char c : name) {
    // The cast matters because isupper and tolower are undefined for a negative char.
    if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) out += '_';
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Builds the docstring from the C++ name. BltKeyedHalfMirror loses its last six letters, finds the
// rule of BltKeyedHalf, and gets the sentences on place and mirroring after it.
std::string DocOf(std::string_view name) {
  const bool mirrored = name.ends_with(kMirror);
  if (mirrored) name.remove_suffix(kMirror.size());
  // The whole name must be equal, so BltKeyed does not catch BltKeyedHalf and the order of the
  // table is free.
  for (const auto& r : kRules) {
    if (r.name == name) return std::string(r.rule) + kPlace + (mirrored ? kMirrored : "");
  }
  // A blit without a rule still gets the sentence on its place, so an addition to the family
  // builds and binds before its rule is written.
  return kPlace;
}

using PlainBlit = std::int32_t (Surface::*)(const Surface&, std::int32_t, std::int32_t, const Rect*,
                                            const Size*, const Rect*);
using WeightedBlit = std::int32_t (Surface::*)(const Surface&, std::int32_t, std::int32_t,
                                               std::uint32_t, std::uint32_t, const Rect*,
                                               const Size*, const Rect*);
using LevelBlit = std::int32_t (Surface::*)(const Surface&, std::int32_t, std::int32_t,
                                            std::int32_t, const Rect*, const Size*, const Rect*);

// Binds a blit that takes no weights. The overload is picked by the type of the member pointer, so
// a blit with two multipliers goes to the other Define with no mark at the call.
void Define(SurfaceClass& surface, const char* name, PlainBlit blit) {
  // Doc and name are temporaries of this call; pybind11 keeps copies of both, so they may go once
  // def returns.
  const std::string doc = DocOf(name);
  surface.def(
      SnakeCase(name).c_str(),
      [blit](PySurface& self, const PySurface& src, std::int32_t x, std::int32_t y,
             const RectArg& srcRect, const SizeArg& size, const RectArg& clip) {
        // Each holder's pointer refers to its own value, so the holders are named locals that live
        // until the blit returns. Copying one would leave the copy's pointer aimed at the first.
        // None gives a null pointer.
        const OptionalRect part(srcRect), limit(clip);
        const OptionalSize stretch(size);
        (self.surface.*blit)(src.surface, x, y, part.pointer, stretch.pointer, limit.pointer);
      },
      py::arg("src"), py::arg("x") = 0, py::arg("y") = 0, py::kw_only(),
      py::arg("src_rect") = py::none(), py::arg("size") = py::none(), py::arg("clip") = py::none(),
      doc.c_str());
}

// Binds a blit with two multipliers, which have no default and must be given by keyword.
// Multiplier raises ValueError above 0xFFFFFF, and as arguments are evaluated before the call,
// nothing is drawn by then.
void Define(SurfaceClass& surface, const char* name, WeightedBlit blit) {
  const std::string doc = DocOf(name);
  surface.def(
      SnakeCase(name).c_str(),
      [blit](PySurface& self, const PySurface& src, std::int32_t x, std::int32_t y,
             std::uint32_t dstMul, std::uint32_t srcMul, const RectArg& srcRect,
             const SizeArg& size, const RectArg& clip) {
        // Two rectangles of the same type are passed on, the part of the source and the clip, so
        // their order in the call is not checked by the compiler.
        const OptionalRect part(srcRect), limit(clip);
        const OptionalSize stretch(size);
        (self.surface.*blit)(src.surface, x, y, Multiplier(dstMul, "dst_mul"),
                             Multiplier(srcMul, "src_mul"), part.pointer, stretch.pointer,
                             limit.pointer);
      },
      py::arg("src"), py::arg("x") = 0, py::arg("y") = 0, py::kw_only(), py::arg("dst_mul"),
      py::arg("src_mul"), py::arg("src_rect") = py::none(), py::arg("size") = py::none(),
      py::arg("clip") = py::none(), doc.c_str());
}

// The blits of one opacity or rate: the level, then the Plain shape's rest.
void DefineLevel(SurfaceClass& surface, const char* name, LevelBlit blit, const char* level,
                 const char* doc) {
  // Unlike the Define overloads, this takes the Python name and the full docstring ready made, and
  // the keyword's name too, so that an opacity can be called "level" and a rate "rate". The value
  // goes to the blit as it is, with no range check here.
  surface.def(
      name,
      [blit](PySurface& self, const PySurface& src, std::int32_t x, std::int32_t y,
             std::int32_t value, const RectArg& srcRect, const SizeArg& size, const RectArg& clip) {
        // As in Define, these must outlive the call, because the blit gets pointers into them.
        const OptionalRect part(srcRect), limit(clip);
        const OptionalSize stretch(size);
        (self.surface.*blit)(src.surface, x, y, value, part.pointer, stretch.pointer,
                             limit.pointer);
      },
      py::arg("src"), py::arg("x") = 0, py::arg("y") = 0, py::kw_only(), py::arg(level),
      py::arg("src_rect") = py::none(), py::arg("size") = py::none(), py::arg("clip") = py::none(),
      doc);
}

// A function of its own because one result has to become an exception: -2 stands for an anchor the
// surface does not know. Other results are not reported to Python.
void BltAnchoredOf(PySurface& self, const PySurface& src, std::int32_t x, std::int32_t y,
                   std::int32_t anchor, std::int32_t rate) {
  if (self.surface.BltAnchored(src.surface, x, y, anchor, rate) == -2) {
    throw py::value_error(
        "an anchor is 0 centre, 1 top-left, 2 top-right, 3 bottom-left or "
        "4 bottom-right, not " +
        std::to_string(anchor));
  }
}

}  // namespace

// Adds the blits to the class that AddSurface made. The family comes from the library's own list,
// and the ones with a different shape or name are added by hand after it.
void AddBlits(SurfaceClass& surface) {
// Uses just the first of the seven columns. For BltKeyed it expands to Define(surface, "BltKeyed",
// &Surface::BltKeyed), and the member's type then selects the overload.
#define DUSK_PYTHON_BLIT(name, shape, mirror, key, rule, made, handle) \
  Define(surface, #name, &Surface::name);
  // One Define for each row of the list, so a blit added there is bound here without a change,
  // provided its signature is PlainBlit or WeightedBlit.
  DUSK_BLIT_FAMILY(DUSK_PYTHON_BLIT)
#undef DUSK_PYTHON_BLIT
  DefineLevel(surface, "blt_level", &Surface::BltLevel, "level",
              "blt_blend with the multipliers of an opacity level 0-255 (its low byte counts).");
  DefineLevel(surface, "blt_keyed_level", &Surface::BltKeyedLevel, "level",
              "blt_keyed_blend with the multipliers of an opacity level 0-255 (its low byte "
              "counts).");
  DefineLevel(surface, "blt_alpha_level", &Surface::BltAlphaLevel, "level",
              "blt_alpha_blend with the multipliers of an opacity level 0-255 (its low byte "
              "counts).");
  // Shares the level blits' binding because a rate is also one signed number in the same position;
  // the keyword is "rate".
  DefineLevel(surface, "blt_by_rate", &Surface::BltByRate, "rate",
              "Draws with one rate 0-256: 0 draws nothing, 256 is blt_auto, 1-255 blend by that "
              "weight (by alpha for a source with has_alpha, else keyed).");
  // Bound through Define, so its name becomes blt_auto and its text comes from the last entry of
  // kRules.
  Define(surface, "BltAuto", &Surface::BltAuto);
  // Written out by hand because this blit takes no rectangles or size, which fits none of the
  // three pointer types above.
  surface.def(
      "blt_alpha_fade",
      [](PySurface& self, const PySurface& src, std::int32_t x, std::int32_t y,
         std::int32_t level) { self.surface.BltAlphaFade(src.surface, x, y, level); },
      py::arg("src"), py::arg("x") = 0, py::arg("y") = 0, py::kw_only(), py::arg("level"),
      "The whole source, unscaled and unclipped, through blt_alpha_blend with the multipliers "
      "of level 0-255.");
  // Here x and y have no default, unlike in the other blits, since they name the anchor point. The
  // default rate of 256 draws at full strength.
  surface.def("blt_anchored", &BltAnchoredOf, py::arg("src"), py::arg("x"), py::arg("y"),
              py::kw_only(), py::arg("anchor"), py::arg("rate") = 256,
              "The whole source placed by an anchor point (x, y): anchor 0 centre, 1 top-left, "
              "2 top-right, 3 bottom-left, 4 bottom-right; drawn with blt_by_rate and rate. "
              "Raises ValueError for any other anchor.");
}

}  // namespace dusk::python
