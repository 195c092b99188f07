/*
 * Converts between raw pasteboard bytes and checked values: HTML to UTF-8, text within its size
 * limit, and file lists to local paths and back. File URLs are parsed by one strict routine, and a
 * list written here is read back through it before it is returned. A list is accepted or refused
 * as a whole.
 */
#include "clipboard_history/pasteboard_values.h"
#include "base/utf8.h"

#include <optional>

#include "base/json.h"
#include "clipboard_history/text.h"

namespace pellora::clipboard_history::native {
namespace {

constexpr std::string_view kBadList = "仅支持 1–256 个本地文件 URL";

// Folds only `a`, and only its ASCII letters, so `b` must be given in lower case.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i])
      return false;
  }
  return true;
}

// Tells whether a segment is ".." (`twice`) or "." (otherwise), counting "%2e" in either case as a
// dot.
bool dot_segment(std::string_view s, bool twice) {
  return twice ? (s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e"))
               : (s == "." || iequals(s, "%2e"));
}

// The path of a file URL with no host (or "localhost"), dot segments resolved and percent
// escapes decoded; nothing for any other URL.
std::optional<std::string> local_path(std::string_view url) {
  if (url.size() < 5 || !iequals(url.substr(0, 5), "file:"))
    return std::nullopt;
  std::string rest(url.substr(5));
  // Backslashes become slashes before host and segments are split, so both spellings are cut in
  // the same places. An escaped "%5C" is untouched here and decodes to a backslash later.
  for (auto& c : rest) {
    if (c == '\\')
      c = '/';
  }
  if (rest.find_first_of("?#") != std::string::npos)
    return std::nullopt;
  std::string_view view = rest;
  if (view.starts_with("//")) {
    view.remove_prefix(2);
    std::size_t slash = view.find('/');
    std::string_view host = view.substr(0, slash);
    if (!host.empty() && !iequals(host, "localhost"))
      return std::nullopt;
    view = slash == std::string_view::npos ? std::string_view("/") : view.substr(slash);
  }
  if (!view.starts_with("/"))
    return std::nullopt;
  std::vector<std::string_view> segments;
  std::size_t pos = 1;
  // The bound is `<=` so that a trailing slash yields one last empty segment: "/a/" gives "a" and
  // "", which join to "/a/" again.
  while (pos <= view.size()) {
    std::size_t next = std::min(view.find('/', pos), view.size());
    std::string_view segment = view.substr(pos, next - pos);
    bool last = next == view.size();
    if (dot_segment(segment, true)) {
      // At the root there is nothing to pop, so extra ".." segments have no effect.
      if (!segments.empty())
        segments.pop_back();
      // A dot segment at the end names a directory, and the empty segment keeps its slash:
      // "/a/b/.." becomes "/a/".
      if (last)
        segments.emplace_back();
    } else if (dot_segment(segment, false)) {
      if (last)
        segments.emplace_back();
    } else {
      segments.push_back(segment);
    }
    pos = next + 1;
  }
  std::string path;
  for (auto segment : segments) {
    path += '/';
    for (std::size_t i = 0; i < segment.size(); ++i) {
      // A "%" without two hex digits after it is kept as it stands.
      if (segment[i] == '%' && i + 2 < segment.size() && text::hex_digit(segment[i + 1]) >= 0 &&
          text::hex_digit(segment[i + 2]) >= 0) {
        path += static_cast<char>(text::hex_digit(segment[i + 1]) * 16 +
                                  text::hex_digit(segment[i + 2]));
        i += 2;
      } else {
        path += segment[i];
      }
    }
  }
  if (path.empty())
    path.push_back('/');
  // Checked after decoding, since escapes can produce a zero byte or invalid UTF-8 that the URL
  // text did not show.
  if (!utf8::valid(path) || path.find('\0') != std::string::npos)
    return std::nullopt;
  return path;
}

// Bytes that may stand unescaped in a file URL. "/" is among them so that separators survive; "%",
// "?", "#" and the backslash are not, because local_path would read them as syntax.
bool unreserved(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return true;
  return std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

// Turns big-endian UTF-16 into little-endian. With an odd length the last byte stays in place.
std::string swap_pairs(std::string_view bytes) {
  std::string out(bytes);
  for (std::size_t i = 0; i + 1 < out.size(); i += 2)
    std::swap(out[i], out[i + 1]);
  return out;
}

}  // namespace

Result<std::string> html(std::string_view bytes) {
  // Declared outside the branch because `bytes` becomes a view of it and is used until the return.
  std::string decoded;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    bool little = bytes[0] == '\xFF';
    // After swapping, the mark reads FF FE in both cases, and substr(2) removes it.
    std::string units = little ? std::string(bytes) : swap_pairs(bytes);
    auto utf8 = text::from_utf16le(std::string_view(units).substr(2));
    if (!utf8)
      return fail("HTML 编码无效");
    decoded = std::move(*utf8);
    bytes = decoded;
  }
  if (!utf8::valid(bytes))
    return fail("HTML 编码无效");
  // Comes after the decoding, so a U+FEFF that stood in UTF-16 text is removed as well.
  while (bytes.starts_with("\xEF\xBB\xBF"))
    bytes.remove_prefix(3);
  while (bytes.ends_with('\0'))
    bytes.remove_suffix(1);
  return std::string(bytes);
}

Result<formats::Format> plain(std::string bytes) {
  if (bytes.empty() || bytes.size() > formats::kMaxTextBytes) {
    return fail("文字为空或超过 2 MiB");
  }
  return formats::Format{std::string(formats::kPlainText), std::move(bytes)};
}

Result<std::vector<std::string>> paths(std::string_view bytes) {
  auto value = json::parse(bytes);
  if (!value || !value->is_array())
    return fail(std::string(kBadList));
  const auto& items = value->as_array();
  if (items.empty() || items.size() > kMaxFiles)
    return fail(std::string(kBadList));
  std::vector<std::string> out;
  for (const auto& item : items) {
    if (!item.is_string())
      return fail(std::string(kBadList));
    auto path = local_path(item.as_string());
    if (!path)
      return fail(std::string(kBadList));
    out.push_back(std::move(*path));
  }
  return out;
}

Result<formats::Format> files(const std::vector<std::string>& local_paths) {
  json::Array urls;
  for (const auto& path : local_paths) {
    if (!path.starts_with('/') || path.find('\0') != std::string::npos || !utf8::valid(path)) {
      return fail("文件路径无效");
    }
    std::string url = "file://";
    for (char ch : path) {
      auto c = static_cast<unsigned char>(ch);
      if (unreserved(c)) {
        url += ch;
      } else {
        constexpr char kHex[] = "0123456789ABCDEF";
        url += '%';
        url += kHex[c >> 4];
        url += kHex[c & 15];
      }
    }
    urls.emplace_back(std::move(url));
  }
  std::string bytes = json::write(json::Value(std::move(urls)));
  // Reading the result back enforces the 1 to 256 limit, so an empty `local_paths` fails here.
  PL_TRY(paths(bytes));
  return formats::Format{std::string(formats::kFileUrl), std::move(bytes)};
}

}  // namespace pellora::clipboard_history::native
