// Stored names and the selection targets that carry them, both ways.
#include <algorithm>
#include <cctype>
#include <utility>

#include "base/json.h"
#include "base/json_record.h"
#include "native/pasteboard_state.h"

namespace pellora::native {

namespace {

// Reading and offering use separate mappings: read_targets ranks the targets that can supply each
// stored name, while offered_as turns one stored value into the target and bytes pairs to serve.
// File lists cross as text in both directions: uri_list splits incoming bytes into addresses,
// file_urls decides whether they are all files, and file_list_json produces the JSON array form
// that offered_as takes apart again through urls_of.
constexpr std::size_t kMaxUrls = 256;
constexpr std::size_t kMaxUrlUnits = 32'768;

// Counts each byte that is not a continuation byte, and a four-byte lead twice: C3 A9 gives 1, F0
// 9F 98 80 gives 2. Malformed UTF-8 is counted, not rejected.
std::size_t utf16_units(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) != 0x80)
      ++units;
    if ((byte & 0xF8) == 0xF0)
      ++units;  // a scalar beyond the BMP is a surrogate pair
  }
  return units;
}

std::vector<std::string> urls_of(std::string_view json_text) {
  std::vector<std::string> urls;
  // Text that does not parse, or is not an array, leaves the list empty, which offered_as takes as
  // nothing to offer; items that are not strings are skipped.
  auto parsed = json::parse(json_text);
  if (parsed && parsed->is_array())
    for (const json::Value& item : parsed->as_array())
      if (item.is_string())
        urls.push_back(item.as_string());
  return urls;
}

}  // namespace

const std::vector<TargetName>& read_targets() {
  static const std::vector<TargetName> targets = {
      {"UTF8_STRING", "public.utf8-plain-text"},
      {"text/plain;charset=utf-8", "public.utf8-plain-text"},
      {"STRING", "public.utf8-plain-text"},
      {"text/html", "public.html"},
      {"text/rtf", "public.rtf"},
      {"application/rtf", "public.rtf"},
      {"image/png", "public.png"},
      {"image/tiff", "public.tiff"},
  };
  return targets;
}

std::vector<std::string> uri_list(std::string_view bytes, bool gnome) {
  std::vector<std::string> urls;
  // Cleared by the first line whatever it holds, so a later "copy" line is kept as an address.
  bool first = true;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    // File managers end the list with CRLF, LF or a NUL byte after the last address.
    while (line.ends_with('\r') || line.ends_with('\0'))
      line.remove_suffix(1);
    // The first line of a GNOME list says "copy" or "cut".
    if (std::exchange(first, false) && gnome && (line == "copy" || line == "cut"))
      continue;
    if (line.empty() || line.starts_with('#'))
      continue;
    urls.emplace_back(line);
  }
  return urls;
}

bool file_urls(const std::vector<std::string>& urls) {
  auto is_file = [](const std::string& url) {
    constexpr std::string_view kScheme = "file:";
    return url.size() >= kScheme.size() &&
           std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  // all_of holds for an empty list, hence the separate test.
  return !urls.empty() && std::all_of(urls.begin(), urls.end(), is_file);
}

std::optional<std::string> file_list_json(const std::vector<std::string>& urls) {
  if (urls.empty() || urls.size() > kMaxUrls)
    return std::nullopt;
  // Both limits are inclusive, and one URL that is too long rejects the whole list instead of
  // being dropped from it.
  for (const std::string& url : urls)
    if (utf16_units(url) > kMaxUrlUnits)
      return std::nullopt;
  return json::to_text(urls);
}

std::string latin1_utf8(std::string_view bytes) {
  std::string out;
  for (unsigned char byte : bytes) {
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else {
      // Two bytes cover everything up to 0xFF: 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::optional<std::vector<std::pair<std::string, std::string>>> offered_as(const Offer& offer) {
  using Targets = std::vector<std::pair<std::string, std::string>>;
  if (offer.name == "public.utf8-plain-text")
    return Targets{{"UTF8_STRING", offer.bytes},
                   {"text/plain;charset=utf-8", offer.bytes},
                   {"text/plain", offer.bytes}};
  if (offer.name == "public.html")
    return Targets{{"text/html", offer.bytes}};
  if (offer.name == "public.rtf")
    return Targets{{"text/rtf", offer.bytes}};
  if (offer.name == "public.png")
    return Targets{{"image/png", offer.bytes}};
  if (offer.name == "public.tiff")
    return Targets{{"image/tiff", offer.bytes}};
  if (offer.name == "com.pellora.clipboard.operation.v1")
    return Targets{{offer.name, offer.bytes}};
  if (offer.name == "public.file-url") {
    std::vector<std::string> urls = urls_of(offer.bytes);
    if (urls.empty())
      return std::nullopt;
    std::string list;
    std::string gnome = "copy";
    for (const std::string& url : urls) {
      list += url + "\r\n";
      gnome += "\n" + url;
    }
    return Targets{{"text/uri-list", list}, {"x-special/gnome-copied-files", gnome}};
  }
  return std::nullopt;
}

}  // namespace pellora::native
