/*
 * Carries paths or picture bytes into the document store, and reads stored file records back out.
 * receive and receive_picture do the slow work first, then take a lease permit and pass it to
 * storage::run, whose callback calls store on the prepared attachments. resolve_files goes the
 * other way: records under the permit, then the file opens after it.
 */
#include "files/receive.h"

#include "platform/local_file.h"

namespace pellora::files {

// Files are read and pictures decoded before the lease permit and the store's lock are taken.
Result<std::optional<Input>> receive(Road& road, const PathSource& source, bool reference_only) {
  // Two layers: a failed result ends the request here, while a successful none goes on to the
  // store with no attachments.
  auto paths = source();
  if (!paths)
    return fail(std::move(paths).error());
  std::vector<Attachment> attachments;
  if (*paths) {
    // Preparation failures answer unchanged and stay out of the store's status file.
    auto prepared = prepare(**paths, reference_only);
    if (!prepared)
      return fail(std::move(prepared).error());
    attachments = std::move(*prepared);
  }
  const bool any = paths->has_value();
  auto permit = road.lease.read();
  if (!permit)
    return fail(std::move(permit).error());
  // The permit moves into run. The callback borrows attachments, and store moves the open files
  // out of it, so the vector is spent afterwards.
  return storage::run(road.store, std::move(*permit),
                      [&](storage::Repository& repo) -> Result<std::optional<Input>> {
                        if (!any)
                          return std::optional<Input>{};
                        auto input = store(repo, attachments);
                        if (!input)
                          return fail(std::move(input).error());
                        return std::optional<Input>{std::move(*input)};
                      });
}

Result<Input> receive_picture(Road& road, std::string bytes) {
  auto image = storage::prepare_image(std::move(bytes));
  if (!image)
    return fail(std::move(image).error());
  auto permit = road.lease.read();
  if (!permit)
    return fail(std::move(permit).error());
  std::vector<Attachment> attachments;
  // An empty path has no file name, so image_node falls back to the alt text "图片".
  attachments.emplace_back(ImageAttachment{.path = "", .image = std::move(image)});
  return storage::run(road.store, std::move(*permit),
                      [&](storage::Repository& repo) { return store(repo, attachments); });
}

Result<std::vector<storage::files::FileRef>> resolve_files(Road& road,
                                                           const std::vector<std::string>& ids,
                                                           bool restricted) {
  // Called on the spot, so that the permit's scope closes before the opens below.
  auto records = [&]() -> Result<std::vector<storage::files::FileRef>> {
    auto permit = road.lease.read();
    if (!permit)
      return fail(std::move(permit).error());
    return storage::run(
        road.store, std::move(*permit),
        [&](storage::Repository& repo) -> Result<std::vector<storage::files::FileRef>> {
          std::vector<storage::files::FileRef> found;
          // The first id that fails ends the whole lookup; a repeated id is looked up again and
          // gets its own record.
          for (const std::string& id : ids) {
            if (restricted) {
              auto retained = storage::files::has_retained_file(repo, id);
              if (!retained)
                return fail(std::move(retained).error());
              // Asked before the id's shape, so a malformed id reads as a missing one here.
              if (!*retained)
                return fail("文件引用已不在页面中");
            }
            auto ref = storage::files::stored_file(repo, id);
            if (!ref)
              return fail(std::move(ref).error());
            found.push_back(std::move(*ref));
          }
          return found;
        });
  }();
  if (!records)
    return records;
  // Outside the lease and the lock: up to 64 opens of the user's files.
  for (auto& ref : *records)
    ref.available = platform::fs::LocalFile::open(ref.path).has_value();
  // A file that does not open is no error: its record still goes back, with available false.
  return records;
}

}  // namespace pellora::files
