// The embedded front end: look-up by path and the serving rules of the app:// origin.
// Holds views of static data only; any thread, no lock. Nothing is cached: every look-up
// decompresses again into a buffer the caller owns, and then gives back the pages of the
// compressed table that it touched, so that a window's files cost no memory once served.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_pages.h"
#include "shell/embedded.h"

namespace pellora::shell {

struct Served {
  std::string path;  // the key that answered
  std::string type;
  std::string bytes;
};

class Assets {
 public:
  // `table` sorted by path; `script_hashes` sorted.
  Assets(std::span<const Asset> table, std::span<const std::string_view> script_hashes);

  // The uncompressed bytes under `path`, or nothing; an entry that does not decode is missing.
  std::optional<std::string> lookup(std::string_view path) const;
  std::optional<std::string_view> type(std::string_view path) const;
  std::span<const Asset> entries() const { return table_; }
  std::span<const std::string_view> script_hashes() const { return hashes_; }

  // The request path's file: the path without one trailing "/", else path + ".html",
  // path + "/index.html", and finally the entry page. Nothing only when even that is missing.
  std::optional<Served> serve(std::string_view request_path) const;

 private:
  const Asset* find(std::string_view key) const;
  std::optional<std::string> decode(const Asset& asset) const;

  std::span<const Asset> table_;
  std::span<const std::string_view> hashes_;
  // The pages of every entry's packed bytes, when the table is read-only data of a loaded
  // object: the embedded table is, a table that tests build on the heap is not.
  FilePages packed_pages_;
};

// Decodes a Brotli stream; nothing when it is not one.
std::optional<std::string> brotli_decode(std::string_view packed, std::size_t size_hint);

// The Content-Security-Policy header of an HTML page: `policy` with the script hash sources
// added behind "'self'" in its script-src directive.
std::string page_policy(std::string_view policy, std::span<const std::string_view> hashes);

}  // namespace pellora::shell
