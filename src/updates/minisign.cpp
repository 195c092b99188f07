/*
 * Checks a package against its minisign signature text. verify parses the text, compares key ids,
 * verifies the package or its digest, then the global signature, and only then reads the version
 * out of the trusted comment. The two parsers share the line splitting and the base64 decoding and
 * return copies, so no result points into the input.
 */
#include "updates/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pellora::updates::minisign {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

Updater<void> invalid(std::string detail) {
  return updater_fail(ErrorKind::invalid, std::move(detail));
}

bool sodium_ready() {
  // The outcome of the single start is kept, a failure included. sodium_init gives 1 when the
  // library was already started, hence the test for >= 0.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<std::uint8_t>> base64(std::string_view text) {
  // Decoding never yields more bytes than there are characters, so the text's length is room
  // enough. With no characters to ignore and no end pointer, libsodium fails on a stray space or
  // trailing text instead of stopping there.
  std::vector<std::uint8_t> out(text.size());
  std::size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

std::string_view trim(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\n'))
    line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ')
    line.remove_prefix(1);
  return line;
}

// The non-blank lines without their line ends; other spaces stay, since the trusted comment is
// signed byte for byte.
std::vector<std::string_view> lines(std::string_view text) {
  // The views point into `text`, which has to outlive them.
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    if (!trim(line).empty())
      out.push_back(line);
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace

Updater<PublicKey> parse_public_key(std::string_view text) {
  auto all = lines(text);
  if (all.empty())
    return updater_fail(ErrorKind::other, "no public key");
  auto bytes = base64(trim(all.back()));
  // The feed settings keep the whole key file as one base64 text.
  if (bytes && all.size() == 1 && bytes->size() != 42) {
    // Decoded text is shorter than its base64, so the recursion ends. `file` lives until the inner
    // call has copied the key out.
    std::string file(bytes->begin(), bytes->end());
    if (file.starts_with(kUntrusted))
      return parse_public_key(file);
  }
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
    return updater_fail(ErrorKind::other, "malformed public key");
  PublicKey key;
  // The 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key.
  std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

Updater<Signature> parse_signature(std::string_view text) {
  auto all = lines(text);
  // The count is tested first because the lines are indexed right after. Neither signature covers
  // the untrusted comment, so only its prefix matters.
  if (all.size() != 4 || !all[0].starts_with(kUntrusted) || !all[2].starts_with(kTrusted))
    return updater_fail(ErrorKind::invalid, "malformed signature text");
  auto main = base64(trim(all[1]));
  auto global = base64(trim(all[3]));
  if (!main || !global)
    return updater_fail(ErrorKind::invalid, "malformed base64 in the signature");
  // 2 bytes of algorithm, 8 of key id and 64 of signature make 74. The size test also guards the
  // reads of the first two bytes.
  if (main->size() != 74 || global->size() != 64 || (*main)[0] != 'E')
    return updater_fail(ErrorKind::invalid, "signature of an unknown kind");
  Signature out;
  if ((*main)[1] == 'D')
    out.prehashed = true;
  else if ((*main)[1] != 'd')
    return updater_fail(ErrorKind::invalid, "signature of an unknown algorithm");
  std::copy_n(main->begin() + 2, 8, out.key_id.begin());
  std::copy_n(main->begin() + 10, 64, out.signature.begin());
  // Taken from the untrimmed line: losing a trailing space would change the bytes that the global
  // signature covers.
  out.trusted_comment = std::string(all[2].substr(kTrusted.size()));
  std::copy_n(global->begin(), 64, out.global_signature.begin());
  return out;
}

std::optional<std::string> signed_version(std::string_view comment) {
  constexpr std::string_view kWord = "version:";
  std::size_t at = 0;
  while (at < comment.size()) {
    auto end = comment.find_first_of(" \t", at);
    // "file:a version:1.2.3" gives "1.2.3". The first match wins, and a bare "version:" gives an
    // empty string, which verify treats as a named version and not as a missing one.
    auto word = comment.substr(at, end == std::string_view::npos ? end : end - at);
    if (word.starts_with(kWord))
      return std::string(word.substr(kWord.size()));
    if (end == std::string_view::npos)
      break;
    at = end + 1;
  }
  return std::nullopt;
}

Updater<void> verify(std::string_view data, std::string_view signature_text, const PublicKey& key,
                     std::string_view version, bool require_version) {
  if (!sodium_ready())
    return updater_fail(ErrorKind::other, "libsodium did not start");
  auto signature = parse_signature(signature_text);
  if (!signature)
    return std::unexpected(signature.error());
  // The id only tells which key was meant and allows a clearer error; the proof is the signature
  // check below.
  if (signature->key_id != key.key_id)
    return invalid("signed with another key");
  std::vector<std::uint8_t> message(data.begin(), data.end());
  if (signature->prehashed) {
    // The copy of the package gives way to its 64-byte digest, which is what a prehashed signature
    // covers.
    message.assign(crypto_generichash_BYTES_MAX, 0);
    crypto_generichash(message.data(), message.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
  }
  if (crypto_sign_verify_detached(signature->signature.data(), message.data(), message.size(),
                                  key.key.data()) != 0)
    return invalid("the package's signature does not verify");
  // The trusted comment is signed together with the signature, so an edited one fails here.
  std::vector<std::uint8_t> global(signature->signature.begin(), signature->signature.end());
  global.insert(global.end(), signature->trusted_comment.begin(), signature->trusted_comment.end());
  if (crypto_sign_verify_detached(signature->global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0)
    return invalid("the trusted comment's signature does not verify");
  // Read only now, since the check above is what proves the comment. A valid signature that names
  // 1.2.0 fails here when the release calls itself 1.3.0.
  auto named = signed_version(signature->trusted_comment);
  if (named && *named != version)
    return invalid("the signature was made for version " + *named);
  if (!named && require_version)
    return invalid("the signature names no version");
  return {};
}

}  // namespace pellora::updates::minisign
