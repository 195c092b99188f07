/*
 * Fills the diagnostics record from the host, the calling window and the launch mode, after making
 * the data root valid UTF-8, since a Linux path can hold other bytes.
 */
#include "shell/session_info.h"

#include <unistd.h>

namespace pellora::shell {

namespace {

// Bytes that are not UTF-8 become U+FFFD, one per invalid byte.
std::string display_text(const std::string& bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. Zero marks a byte that cannot
    // start a character, such as 0x80.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool valid = n > 0 && i + n <= bytes.size();
    for (std::size_t k = 1; valid && k < n; ++k) {
      valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
    }
    if (valid && n > 1) {
      unsigned cp = c & (0x7F >> n);
      for (std::size_t k = 1; k < n; ++k)
        cp = cp << 6 | (bytes[i + k] & 0x3F);
      // Refuses overlong forms, surrogates and values above U+10FFFF: C0 80 decodes to 0, below
      // the 0x80 that two bytes must reach.
      unsigned min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
      valid = cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    }
    if (!valid) {
      out += "\xEF\xBF\xBD";
      // Skips one byte only, so a valid character right behind a broken sequence survives.
      ++i;
      continue;
    }
    out.append(bytes, i, n);
    i += n;
  }
  return out;
}

}  // namespace

Result<SessionInfo> session_info(const Host& host, const Caller& caller,
                                 std::string_view application, bool normal) {
  std::string profile(protocol::runtime::profile_name(host.profile));
  std::string identifier(application);
  // Only profiles other than production add their name as a suffix.
  if (host.profile != protocol::runtime::Profile::production)
    identifier += "." + profile;
  return SessionInfo{
      .platform = "linux",
      .profile = profile,
      .identifier = identifier,
      .data_root = display_text(host.data_root.string()),
      .window = caller.label,
      .storage = normal ? "sqlite" : "volatile-substitute",
      .automation = host.automation,
      .process_id = static_cast<std::uint32_t>(getpid()),
  };
}

}  // namespace pellora::shell
