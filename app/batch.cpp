#include "app/batch.h"

#include <fstream>

namespace dusk {

bool ExtractName(std::istream& in, std::string& name) {
  name.clear();
  std::istream::int_type c;
  while ((c = in.get()) != std::istream::traits_type::eof() &&
         IsListSpace(static_cast<unsigned char>(c))) {
  }
  if (c == std::istream::traits_type::eof()) return false;
  do {
    name.push_back(static_cast<char>(c));
    c = in.peek();
    if (c == std::istream::traits_type::eof() || IsListSpace(static_cast<unsigned char>(c))) break;
    in.get();
  } while (true);
  return true;
}

std::string_view StemOf(std::string_view name) { return name.substr(0, name.find('.')); }

std::string_view SuffixFor(const Variant& variant, platform::CodePage page) {
  return page == platform::CodePage::kCp932 ? variant.suffixCp932 : variant.suffixUtf8;
}

void ProcessName(const std::string& name, platform::CodePage page) {
  Surface source;
  source.Load(name, false);
  std::string stem(StemOf(name));
  Surface canvas;
  canvas.Create(kCanvasWidth, kCanvasHeight);
  for (const Variant& variant : kVariants) {
    // Again before every variant: the previous tint overwrote the canvas.
    canvas.Blt(source, 0, 0);
    TintRect(canvas, variant.tint);
    canvas.Save(stem + std::string(SuffixFor(variant, page)));
  }
}

void RunBatch() {
  std::ifstream list(kListFileName, std::ios::binary);
  if (!list) return;
#ifdef _WIN32
  // On Windows the names are byte strings of the ANSI code page, and the
  // suffixes are always the code page 932 bytes.
  const platform::CodePage page = platform::CodePage::kCp932;
#else
  const platform::CodePage page = platform::ActiveCodePage();
#endif
  std::string name;
  while (ExtractName(list, name)) {
    try {
      ProcessName(name, page);
    } catch (...) {
      // A name that fails (no memory) must not end the run.
    }
  }
}

}  // namespace dusk
