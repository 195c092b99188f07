#include "storage/icon_library_agent.h"

#include "image/format.h"
#include "platform/local_file.h"
#include "storage/icon_library.h"
#include "storage/icon_library_sheet.h"

namespace pellora::storage::icon_library {

Result<LibraryEntry> import_animation(Repository& repo, std::string_view bytes,
                                      const std::string& name, std::uint64_t poster) {
  const auto format = image::recognise(bytes);
  if (format != image::Format::gif && format != image::Format::webp)
    return fail(kAnimationOnly);
  auto frames = frame_list(bytes);
  if (!frames)
    return fail(std::move(frames).error());
  if (frames->size() < 2 || poster >= frames->size())
    return fail(kFramesNeeded);
  auto sheet = store_sheet(repo, *frames);
  if (!sheet)
    return fail(std::move(sheet).error());
  LibraryEntry entry;
  entry.name = name;
  entry.asset_id = sheet->asset_id;
  entry.columns = sheet->columns;
  entry.delays = sheet->delays;
  entry.poster = poster;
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
  return store.locked<LibraryEntry>(
      [&](Repository& repo) { return import_animation(repo, *bytes, name, poster); });
}

}  // namespace pellora::storage::icon_library
