#include "clipboard_history/board.h"

#include "clipboard_history/derived.h"
#include "clipboard_history/pasteboard_values.h"

namespace pellora::clipboard_history::native {

namespace {

constexpr const char* kChanged = "剪贴板已变化或无法完整读取，请重新复制";
constexpr const char* kWriteFailed = "无法完整写入剪贴板，请重试";

}  // namespace

Result<std::optional<Read>> Clipboard::snapshot(std::uint32_t expected, bool files_only) {
  auto offered = board_.read(expected, files_only);
  if (!offered)
    return fail(kChanged);
  for (formats::Format& format : *offered) {
    // Browsers offer HTML as UTF-16 behind a byte-order mark; it is stored as UTF-8. HTML in
    // another encoding stays as offered: the copy's plain text still stands on its own.
    if (format.name == formats::kHtml)
      if (auto text = html(format.bytes))
        format.bytes = std::move(*text);
  }
  return snapshot_from(std::move(*offered));
}

Result<std::vector<formats::Format>> Clipboard::prepared(
    const std::vector<formats::Format>& formats, std::string_view marker) {
  formats::Snapshot snapshot{formats};
  auto canonical = snapshot.canonical();
  if (!canonical)
    return fail(canonical.error());
  std::vector<formats::Format> out;
  for (const formats::Pair& pair : *canonical) {
    if (pair.name == formats::kFileUrl)
      PL_TRY(paths(pair.bytes));
    out.push_back({std::string(pair.name), std::string(pair.bytes)});
  }
  if (!marker.empty())
    out.push_back({std::string(kMarkerType), std::string(marker)});
  return out;
}

Result<std::uint32_t> Clipboard::publish(const std::vector<formats::Format>& formats,
                                         std::string_view marker) {
  return publish_checked(formats, marker, [] { return true; });
}

Result<std::uint32_t> Clipboard::publish_checked(const std::vector<formats::Format>& formats,
                                                 std::string_view marker,
                                                 const std::function<bool()>& still_wanted) {
  auto values = prepared(formats, marker);
  if (!values)
    return fail(values.error());
  if (!still_wanted())
    return fail(kWriteFailed);
  auto change = board_.write(std::move(*values));
  if (!change)
    return fail(kWriteFailed);
  return *change;
}

Result<std::optional<std::vector<std::string>>> Clipboard::paste_files(std::uint32_t expected) {
  auto read = snapshot(expected, true);
  if (!read)
    return fail(read.error());
  if (!*read)
    return std::optional<std::vector<std::string>>();
  auto files = derived::file_paths((*read)->snapshot);
  if (!files)
    return fail(files.error());
  return std::optional<std::vector<std::string>>(std::move(*files));
}

}  // namespace pellora::clipboard_history::native
