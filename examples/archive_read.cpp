// archive_read: packs the files of a folder into an archive and reads one of
// them back through dusk's archive-aware reader, as raw bytes and as a
// picture.
//
//   archive_read [FOLDER [MEMBER [OUTPUT_FOLDER]]]
//
// An archive NAME.dat stands for the folder NAME beside it: a file NAME/x
// that is not on disk is read from the archive's member x, so a program
// reads its pictures alike from loose files and from shipped archives. This
// program packs every file of FOLDER (default: the current folder) into
// OUTPUT_FOLDER/packed.dat, LZSS-compressed where that is smaller, then
// reads OUTPUT_FOLDER/packed/MEMBER (default rgb24.bmp, matched without
// regard to letter case) with FileImage::Read and Surface::Load, and saves
// the picture as OUTPUT_FOLDER/archive_member.bmp. OUTPUT_FOLDER (default:
// the current folder) is created when missing; the folder packed/ is not.
// Run it in a copy of dusk's examples/ folder, such as the build/examples
// that ./run.sh makes. `dusk pack --extended FOLDER` writes the same kind of
// archive from the command line.
//
// Build it against an installed dusk (add PREFIX/lib/pkgconfig to
// PKG_CONFIG_PATH, or PREFIX to CMAKE_PREFIX_PATH, for another prefix):
//   c++ -std=c++20 archive_read.cpp $(pkg-config --cflags --libs dusk)
//   c++ -std=c++20 archive_read.cpp $(pkg-config --static --cflags --libs dusk)
// the first for the shared library, the second for the static one; or in
// CMake: find_package(dusk REQUIRED) and
// target_link_libraries(archive_read PRIVATE dusk::dusk).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <dusk/dusk.h>

namespace {

constexpr const char* kProgram = "archive_read";

int Fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
  return 1;
}

// Every dusk operation returns 0 on success and a code naming the failing
// step otherwise.
int Fail(const std::string& what, std::int32_t result) {
  return Fail(what + " (result " + std::to_string(result) + ")");
}

// The names of the regular files of folder, sorted so that the archive's
// directory comes out the same on every system.
std::vector<std::string> FilesOf(const std::filesystem::path& folder, std::error_code& error) {
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file()) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Writes every file of folder whose name an archive can hold into an
// extended archive, LZSS-compressed where that is smaller. 0, or 1 after a
// message.
int Pack(const std::filesystem::path& folder, const std::filesystem::path& archiveName) {
  std::error_code error;
  const std::vector<std::string> names = FilesOf(folder, error);
  if (error) return Fail("cannot list " + folder.string() + ": " + error.message());
  dusk::ArchiveBuilder builder(dusk::ArchiveForm::kExtended);
  std::size_t packed = 0;
  for (const std::string& name : names) {
    // An archive holds bare names of up to 31 bytes; it never holds itself.
    if (!dusk::IsArchiveMemberName(name) || folder / name == archiveName) continue;
    dusk::FileImage file;
    const std::string path = (folder / name).string();
    if (std::int32_t r = file.Read(path); r != 0) return Fail("cannot read " + path, r);
    if (!builder.Add(name, file.GetContent(), file.GetContentSize())) {
      return Fail("cannot add " + path + " to the archive");
    }
    ++packed;
  }
  std::vector<std::uint8_t> archive;
  if (!builder.Build(archive)) return Fail("no memory for the archive");
  if (std::int32_t r = dusk::FileImage::Write(archiveName.string(), archive.data(),
                                              static_cast<std::uint32_t>(archive.size()));
      r != 0) {
    return Fail("cannot write " + archiveName.string(), r);
  }
  std::printf("%s: packed %s files of %s into %s, %s bytes\n", kProgram,
              std::to_string(packed).c_str(), folder.string().c_str(), archiveName.string().c_str(),
              std::to_string(archive.size()).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
  const std::string memberName = argc > 2 ? argv[2] : "rgb24.bmp";
  const std::filesystem::path outputFolder = argc > 3 ? argv[3] : ".";
  std::error_code error;
  std::filesystem::create_directories(outputFolder, error);
  if (error) return Fail("cannot create " + outputFolder.string() + ": " + error.message());
  const std::filesystem::path archiveName = outputFolder / "packed.dat";
  const std::filesystem::path standsFor = outputFolder / "packed";
  if (std::filesystem::exists(standsFor / memberName)) {
    return Fail((standsFor / memberName).string() + " is on disk: it would not be read from " +
                archiveName.string());
  }

  dusk::FileImage original;
  const std::string originalName = (folder / memberName).string();
  if (std::int32_t r = original.Read(originalName); r != 0) {
    return Fail("cannot read " + originalName, r);
  }

  if (Pack(folder, archiveName) != 0) return 1;

  // packed/MEMBER is not on disk, so Read finds it in packed.dat.
  const std::string inArchive = (standsFor / memberName).string();
  dusk::FileImage member;
  if (std::int32_t r = member.Read(inArchive); r != 0) return Fail("cannot read " + inArchive, r);
  if (member.GetContentSize() != original.GetContentSize() ||
      std::memcmp(member.GetContent(), original.GetContent(), member.GetContentSize()) != 0) {
    return Fail(inArchive + " differs from " + originalName);
  }
  std::printf("%s: read %s, %s bytes, from the archive\n", kProgram, inArchive.c_str(),
              std::to_string(member.GetContentSize()).c_str());

  // Every loader reads through FileImage, so pictures load from archives too.
  dusk::Surface picture;
  if (std::int32_t r = picture.Load(inArchive); r != 0) return Fail("cannot load " + inArchive, r);
  const std::string outputName = (outputFolder / "archive_member.bmp").string();
  if (std::int32_t r = picture.Save(outputName); r != 0) {
    return Fail("cannot write " + outputName, r);
  }
  return 0;
}
