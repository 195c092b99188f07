// Opens the document store in the setup hook and binds the commands that reach it. Main
// thread, before the first window exists: no page can call a store command earlier.
#pragma once

#include "app/services.h"
#include "base/result.h"

namespace pellora::app {

// Normal mode opens the database under the data root with the start-up sweep; lab mode makes
// a store that answers every operation with its lab message. Never fails: an open error stays
// inside the store and is each command's answer.
void open_document_store(Services& services);

}  // namespace pellora::app
