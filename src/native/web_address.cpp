#include "native/web_address.h"

#include <webkit2/webkit2.h>

namespace pellora::native {
namespace {

// The engine reads a C string as Latin-1, so bytes past ASCII must arrive percent-encoded.
std::string encode_non_ascii(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> web_address(std::string_view text) {
  if (text.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string input = encode_non_ascii(text);
  WebKitURIRequest* request = webkit_uri_request_new(input.c_str());
  std::string serialised = webkit_uri_request_get_uri(request);
  g_object_unref(request);
  // An address that failed to parse comes back unchanged, and its origin has no scheme.
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(serialised.c_str());
  bool valid = origin != nullptr && webkit_security_origin_get_protocol(origin) != nullptr;
  if (origin != nullptr)
    webkit_security_origin_unref(origin);
  if (!valid)
    return std::nullopt;
  return serialised;
}

}  // namespace pellora::native
