// The open note database with what belongs to it. A Repository exists only inside the store's
// mutex (storage/store.h): whoever holds a reference holds the lock, on one thread at a time.
// Operations on it are free functions in the headers of each concern (pages.h, search.h, ...).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/unique_fd.h"
#include "storage/sqlite.h"

namespace pellora::storage {

// The open "writer.lock", holding an exclusive advisory lock until it is closed.
using WriterLock = UniqueFd;

namespace organization {

// An in-memory record that can put a move back; never stored.
struct Undo {
  std::string page_id;
  std::string previous_state;
  std::string moved_to;
  std::int64_t previous_position = 0;
  std::optional<std::int64_t> previous_archived_at;
  // A restored page goes back to recently deleted with its deletion time and origin.
  std::optional<std::int64_t> previous_deleted_at;
  std::optional<std::string> previous_deleted_from;
  std::uint64_t revision_after = 0;
  std::string current_before;
  std::string current_after;
  std::optional<std::string> created_blank;
  std::int64_t expiry = 0;
};

}  // namespace organization

struct Repository {
  std::filesystem::path root;
  Db db;
  // Subsystem of the clipboard history opens its own database here when it first needs it.
  std::optional<Db> history;
  std::map<std::string, organization::Undo> undo;
  std::uint64_t undo_serial = 0;
  WriterLock writer_lock;
};

}  // namespace pellora::storage
