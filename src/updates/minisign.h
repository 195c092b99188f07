// Signatures of update packages in the minisign format, checked with libsodium: the Ed25519
// signature of the package (or of its BLAKE2b-512 digest, for prehashed signatures) and the
// global signature over that signature and the trusted comment. Pure functions, any thread.
//
// A release's signature names its version in the trusted comment, as a "version:1.2.3" word;
// a comment without one is refused where the feed settings require it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "updates/updater_error.h"

namespace pellora::updates::minisign {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// The key's base64 line, the whole key file (its last line is the key), or that file's text
// in base64, as the feed settings keep it.
[[nodiscard]] Updater<PublicKey> parse_public_key(std::string_view text);

struct Signature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// The text of a signature file: four lines, the untrusted comment first.
[[nodiscard]] Updater<Signature> parse_signature(std::string_view text);

// The version word of a trusted comment, when it has one.
std::optional<std::string> signed_version(std::string_view trusted_comment);

// Checks `data` against `signature_text`. A version word in the trusted comment must equal
// `version`; with `require_version`, a comment without one is refused too.
[[nodiscard]] Updater<void> verify(std::string_view data, std::string_view signature_text,
                                   const PublicKey& key, std::string_view version,
                                   bool require_version);

}  // namespace pellora::updates::minisign
