/*
 * Turns a local animation file into a library entry in two stages. The first reads the file,
 * checks its format and frames and lays out the sheet, all without a repository; the second runs
 * inside `store.locked` and writes the sheet before the entry that names its asset. The first
 * error ends the import and is passed up unchanged.
 */
#include "storage/icon_library_agent.h"

#include "image/format.h"
#include "platform/local_file.h"
#include "storage/icon_library.h"
#include "storage/icon_library_sheet.h"

namespace pellora::storage::icon_library {

Result<LaidOutSheet> animation_sheet(std::string_view bytes, std::uint64_t poster) {
  // `frame_list` also takes still images, so other formats must be turned away here.
  const auto format = image::recognise(bytes);
  if (format != image::Format::gif && format != image::Format::webp)
    return fail(kAnimationOnly);
  auto frames = frame_list(bytes);
  if (!frames)
    return fail(std::move(frames).error());
  // `poster` counts from zero: with 12 frames, 0 to 11 pass. A still WebP passes the format check
  // but gives one frame and stops here.
  if (frames->size() < 2 || poster >= frames->size())
    return fail(kFramesNeeded);
  return lay_out_sheet(*frames);
}

Result<LibraryEntry> add_animation(Repository& repo, const LaidOutSheet& laid_out,
                                   const std::string& name, std::uint64_t poster) {
  auto sheet = store_sheet(repo, laid_out);
  if (!sheet)
    return fail(std::move(sheet).error());
  LibraryEntry entry;
  entry.name = name;
  entry.asset_id = sheet->asset_id;
  entry.columns = sheet->columns;
  entry.delays = sheet->delays;
  entry.poster = poster;
  // The entry's id is still empty, which `valid()` allows.
  auto receipt = persist_library(repo, std::move(entry), std::nullopt);
  if (!receipt)
    return fail(std::move(receipt).error());
  if (!receipt->entry)
    return fail(kNotSaved);
  return *receipt->entry;
}

Result<LibraryEntry> agent_import_icon(Storage& store, std::string_view path,
                                       const std::string& name, std::uint64_t poster) {
  auto file = platform::fs::LocalFile::open(path);
  if (!file)
    return fail(std::move(file).error());
  auto bytes = std::move(*file).read(kMaxAnimationFile);
  if (!bytes)
    return fail(std::move(bytes).error());
  auto sheet = animation_sheet(*bytes, poster);
  if (!sheet)
    return fail(std::move(sheet).error());
  return store.locked<LibraryEntry>(
      [&](Repository& repo) { return add_animation(repo, *sheet, name, poster); });
}

}  // namespace pellora::storage::icon_library
