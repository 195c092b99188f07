#include "updates/feed.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "updates/curl_library.h"

namespace pellora::updates {
namespace {

const std::string* text_member(const json::Value& object, std::string_view key) {
  const json::Value* item = object.find(key);
  return item && item->is_string() ? &item->as_string() : nullptr;
}

struct UrlParts {
  std::string scheme, host, port, path;
};

// curl's parser, so that the address is read exactly as the transfer will read it. None when
// the library could not be loaded, too: read_feed has said so before any address is split.
std::optional<UrlParts> split_url(const std::string& url) {
  const auto& loaded = curl();
  if (!loaded)
    return std::nullopt;
  const Curl& c = **loaded;
  std::unique_ptr<CURLU, decltype(c.url_cleanup)> handle(c.url(), c.url_cleanup);
  if (!handle || c.url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_URLENCODE) != 0)
    return std::nullopt;
  UrlParts parts;
  auto get = [&](CURLUPart part, std::string& out, bool optional) {
    char* value = nullptr;
    auto code = c.url_get(handle.get(), part, &value, 0);
    if (code != CURLUE_OK)
      return optional;
    out = value;
    c.free(value);
    return true;
  };
  if (!get(CURLUPART_SCHEME, parts.scheme, false) || !get(CURLUPART_HOST, parts.host, false) ||
      !get(CURLUPART_PORT, parts.port, true) || !get(CURLUPART_PATH, parts.path, false))
    return std::nullopt;
  std::ranges::transform(parts.host, parts.host.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return parts;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<std::array<std::uint32_t, 3>> parse_version(std::string_view text) {
  std::array<std::uint32_t, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    auto end = i < 2 ? text.find('.') : text.size();
    if (end == std::string_view::npos || end == 0 || end > 10)
      return std::nullopt;
    auto part = text.substr(0, end);
    if (!std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    if (value > (1u << 31))
      return std::nullopt;
    out[i] = static_cast<std::uint32_t>(value);
    text.remove_prefix(i < 2 ? end + 1 : end);
  }
  return out;
}

Updater<std::optional<Release>> read_feed(std::string_view body, std::string_view running) {
  auto value = json::parse(body);
  if (!value)
    return updater_fail(ErrorKind::http_json, "the feed is not JSON: " + value.error());
  if (!value->is_object())
    return updater_fail(ErrorKind::other, "no valid release description");
  const auto* version = text_member(*value, "version");
  const auto* url = text_member(*value, "url");
  const auto* signature = text_member(*value, "signature");
  if (!version || !url || !signature)
    return updater_fail(ErrorKind::other, "no valid release description");
  auto found = parse_version(*version);
  auto own = parse_version(running);
  if (!found || !own)
    return updater_fail(ErrorKind::invalid, "malformed version text");
  if (const auto& loaded = curl(); !loaded)
    return std::unexpected(loaded.error());
  if (!split_url(*url))
    return updater_fail(ErrorKind::invalid, "malformed package address");
  if (*found <= *own)
    return std::optional<Release>();
  Release release{.version = *version, .url = *url, .signature = *signature};
  if (const auto* notes = text_member(*value, "notes"))
    release.notes = *notes;
  release.description = std::move(*value);
  return std::optional<Release>(std::move(release));
}

bool acceptable(const Release& release, std::string_view download_host) {
  auto parts = split_url(release.url);
  if (!parts || parts->scheme != "https")
    return false;
  std::string authority = parts->port.empty() ? parts->host : parts->host + ":" + parts->port;
  if (authority != lower(download_host))
    return false;
  if (parts->path.size() < 10 || !parts->path.starts_with("/releases/"))
    return false;
  std::uint64_t size = 0;
  const json::Value* item = release.description.find("size");
  if (!item || !item->is_integer() || !item->get_uint64(size))
    return false;
  return size >= 1 && size <= kMaxPackageBytes;
}

std::uint64_t announced_size(const Release& release) {
  std::uint64_t size = 0;
  if (const json::Value* item = release.description.find("size"))
    (void)item->get_uint64(size);
  return size;
}

}  // namespace pellora::updates
