#include "app/collect_wiring.h"

#include "clipboard_history/collect_read.h"
#include "storage/assets.h"
#include "storage/commands.h"
#include "updates/updates.h"

namespace pellora::app {
namespace {

constexpr const char* kUnreadable = "无法读取剪贴板";

json::Value snapshot(std::string text, std::string html,
                     const std::vector<storage::ImportedImage>& images) {
  json::Value out;
  out["text"] = std::move(text);
  out["html"] = std::move(html);
  json::Array list;
  for (const auto& image : images)
    list.push_back(json::to_value(image));
  out["images"] = json::Value(std::move(list));
  return out;
}

// Slot, then the update lease, then the store's lock; every picture is decoded before the lease
// is taken, so a broken one stores nothing and no save waits for a decode.
Result<std::vector<storage::ImportedImage>> import_pictures(Services& services,
                                                            const std::vector<std::string>& files) {
  auto slot = services.import_slot.take();
  if (!slot)
    return fail(kUnreadable);
  std::vector<storage::PreparedImage> prepared;
  for (const std::string& file : files) {
    auto image = storage::prepare_image(file);
    if (!image)
      return fail(std::move(image).error());
    prepared.push_back(std::move(*image));
  }
  auto permit = updates::lease(services.updates);
  if (!permit)
    return fail(std::move(permit).error());
  return storage::run(
      *services.store, std::move(*permit),
      [&](storage::Repository& repo) -> Result<std::vector<storage::ImportedImage>> {
        std::vector<storage::ImportedImage> images;
        for (const storage::PreparedImage& image : prepared) {
          auto imported = storage::import_image(repo, image);
          if (!imported)
            return fail(std::move(imported).error());
          images.push_back(std::move(*imported));
        }
        return images;
      });
}

Result<json::Value> collect_snapshot(Services& services, std::string_view label,
                                     std::uint32_t sequence) {
  if (label != "main")
    return fail(storage::kMainOnly);
  if (!services.clipboard_board)
    return fail(kUnreadable);
  auto payload = clipboard_history::collect::read(services.capture->clipboard(), sequence);
  if (!payload)
    return fail(std::move(payload).error());
  if (auto* text = std::get_if<clipboard_history::collect::Text>(&*payload))
    return snapshot(std::move(text->text), std::move(text->html), {});
  auto images =
      import_pictures(services, std::get<clipboard_history::collect::Pictures>(*payload).files);
  if (!images)
    return fail(std::move(images).error());
  return snapshot("", "", *images);
}

}  // namespace

void register_collect_command(Services& services) {
  services.commands.add("collect_snapshot", shell::Runs::async, {"sequence"},
                        [&services](const shell::Caller& caller, std::uint32_t sequence) {
                          return collect_snapshot(services, caller.label, sequence);
                        });
}

}  // namespace pellora::app
