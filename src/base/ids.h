// Random identifiers.
#pragma once

#include <string>

namespace pellora {

// A fresh random version-4 UUID in hyphenated lower-case form (36 characters).
std::string new_id();

}  // namespace pellora
