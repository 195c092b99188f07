/*
 * Finds an embedded file by its path, decompresses it and hands the bytes to the caller. Both
 * lookup and serve go through find and then decode, while type stops at find and decompresses
 * nothing. The constructor works out one page range for the whole table, and decode releases that
 * range after each use. page_policy stands apart and only edits a policy string.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace pellora::shell {

namespace {
constexpr std::size_t kChunk = 4096;
}

std::optional<std::string> brotli_decode(std::string_view packed, std::size_t size_hint) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state)
    return std::nullopt;
  std::string out;
  // The hint only sizes the first allocation; a wrong one does not change the result.
  out.reserve(std::max(size_hint, packed.size()));
  auto* next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
  std::size_t avail_in = packed.size();
  std::uint8_t buffer[kChunk];
  // When the decoder needs more output room, no test below matches and the next round starts with
  // the buffer empty again.
  for (;;) {
    std::uint8_t* next_out = buffer;
    std::size_t avail_out = kChunk;
    auto result = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out,
                                                &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer), kChunk - avail_out);
    // Bytes left over behind the end of the stream make the whole input invalid.
    if (result == BROTLI_DECODER_RESULT_SUCCESS)
      return avail_in == 0 ? std::optional(out) : std::nullopt;
    if (result == BROTLI_DECODER_RESULT_ERROR)
      return std::nullopt;
    // The first round already offered all the input, so a stream that wants more is cut short.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
      return std::nullopt;
  }
}

Assets::Assets(std::span<const Asset> table, std::span<const std::string_view> script_hashes)
    : table_(table), hashes_(script_hashes) {
  const char* begin = nullptr;
  const char* end = nullptr;
  // Widens begin and end to the smallest range that covers every non-empty packed view, in
  // whatever order the views lie in memory.
  for (const Asset& asset : table_) {
    if (asset.packed.empty())
      continue;
    const char* data = asset.packed.data();
    if (!begin || data < begin)
      begin = data;
    if (!end || data + asset.packed.size() > end)
      end = data + asset.packed.size();
  }
  packed_pages_ = FilePages::within(begin, end);
}

std::optional<std::string> Assets::decode(const Asset& asset) const {
  auto bytes = brotli_decode(asset.packed, asset.size);
  // Has to follow the decoding, which reads these pages.
  packed_pages_.release();
  return bytes;
}

const Asset* Assets::find(std::string_view key) const {
  auto it = std::lower_bound(table_.begin(), table_.end(), key,
                             [](const Asset& a, std::string_view k) { return a.path < k; });
  // lower_bound stops at the first path not less than the key, which may be a different path.
  return it != table_.end() && it->path == key ? &*it : nullptr;
}

std::optional<std::string> Assets::lookup(std::string_view path) const {
  const Asset* asset = find(path);
  if (!asset)
    return std::nullopt;
  return decode(*asset);
}

std::optional<std::string_view> Assets::type(std::string_view path) const {
  const Asset* asset = find(path);
  return asset ? std::optional(asset->type) : std::nullopt;
}

std::optional<Served> Assets::serve(std::string_view request_path) const {
  std::string path(request_path);
  if (path.ends_with('/'))
    path.pop_back();
  if (path.starts_with('/'))
    path.erase(0, 1);
  if (path.empty())
    path = "index.html";
  // "docs/" tries "/docs", "/docs.html", "/docs/index.html" and then "/index.html". An entry that
  // does not decode is passed over like an absent one.
  for (std::string key :
       {"/" + path, "/" + path + ".html", "/" + path + "/index.html", std::string("/index.html")}) {
    const Asset* asset = find(key);
    if (!asset)
      continue;
    auto bytes = decode(*asset);
    if (!bytes)
      continue;
    return Served{std::move(key), std::string(asset->type), std::move(*bytes)};
  }
  return std::nullopt;
}

std::string page_policy(std::string_view policy, std::span<const std::string_view> hashes) {
  std::string out;
  std::size_t start = 0;
  while (start <= policy.size()) {
    std::size_t end = policy.find("; ", start);
    if (end == std::string_view::npos)
      end = policy.size();
    std::string_view directive = policy.substr(start, end - start);
    if (!out.empty())
      out += "; ";
    out += directive;
    // The trailing space keeps longer names such as "script-src-elem" from matching.
    if (directive.starts_with("script-src ")) {
      for (auto hash : hashes) {
        out += ' ';
        out += hash;
      }
    }
    // After the last directive, end is the policy's size, so this step moves start past it and
    // ends the loop.
    start = end + 2;
  }
  return out;
}

}  // namespace pellora::shell
