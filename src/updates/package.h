// Installing a package: a tar.gz of the bundle folder (the folder that holds `pellora`,
// `pellora-cli` and `skills/`), unpacked beside the bundle and exchanged with it in one rename.
//
// Refused before anything in the bundle changes: a bundle folder that holds other programs'
// files, an entry that would land outside the new folder (absolute, "..", links, devices), a
// package without programs for this machine. After a failure the bundle is as it was and the
// unpacked folder is gone; nothing asks for other rights. Blocking, on a worker.
#pragma once

#include <filesystem>
#include <string_view>

#include "updates/updater_error.h"

namespace pellora::updates {

// The names a bundle folder may hold; anything else belongs to someone else.
inline constexpr std::string_view kBundleNames[] = {"pellora", "pellora-cli", "skills"};

[[nodiscard]] Updater<void> install_package(std::string_view bytes,
                                            const std::filesystem::path& bundle);

}  // namespace pellora::updates
