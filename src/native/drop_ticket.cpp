/*
 * Ties each drop's path list to a fresh ticket that gives it up once, and turns a drop's URIs into
 * that list or refuses the drop whole.
 */
#include "native/drop_ticket.h"

#include <glib.h>

#include <algorithm>

#include "base/ids.h"
#include "base/json.h"

namespace pellora::native {

std::string PendingDrop::replace(std::optional<std::string> paths, std::int64_t now) {
  ticket_ = new_id();
  std::ranges::transform(ticket_, ticket_.begin(), [](char c) {
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c;
  });
  paths_ = std::move(paths);
  expiry_ = now + kDropLifeMicros;
  return ticket_;
}

std::optional<std::string> PendingDrop::take(std::string_view ticket, std::int64_t now) {
  // A wrong ticket leaves the drop pending, and the expiry itself still counts: a drop at
  // 5,000,000 can be taken at 15,000,000 but not at 15,000,001. The empty test keeps an empty
  // ticket from matching a used one.
  if (ticket_.empty() || ticket != ticket_ || now > expiry_)
    return std::nullopt;
  ticket_.clear();
  return std::exchange(paths_, std::nullopt);
}

std::optional<std::string> dropped_paths(const std::vector<std::string>& uris) {
  if (uris.empty() || uris.size() > kMaxDroppedFiles)
    return std::nullopt;
  json::Array paths;
  for (const std::string& uri : uris) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    // A URI that names a host is refused even if its path is absolute.
    const bool local = path != nullptr && host == nullptr && g_path_is_absolute(path);
    if (local)
      paths.emplace_back(std::string(path));
    g_free(host);
    g_free(path);
    if (!local)
      return std::nullopt;
  }
  return json::write(json::Value(std::move(paths)));
}

}  // namespace pellora::native
