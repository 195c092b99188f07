// Opens the document store and binds the commands that reach it. The database opens on a thread
// of its own while the desktop starts; the setup hook waits for it on the main thread before
// the first window exists, so no page can call a store command earlier.
#pragma once

#include <filesystem>
#include <future>
#include <memory>

#include "app/services.h"
#include "base/result.h"

namespace pellora::app {

// Normal mode: starts opening the database under the data root `root` with the start-up sweep.
std::future<std::unique_ptr<storage::Storage>> start_opening_store(std::filesystem::path root);

// Takes the store that `opening` yields; without one (lab mode) makes a store that answers
// every operation with its lab message. Never fails: an open error stays inside the store and
// is each command's answer.
void open_document_store(Services& services,
                         std::future<std::unique_ptr<storage::Storage>> opening);

}  // namespace pellora::app
