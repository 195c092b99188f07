// Binds the appearance record and icon commands to the island and the desktop, and reads the
// record the island starts with. Registration runs in the setup hook on the main thread, after
// the store opened and before the first window exists; the adapters run where their commands do.
#pragma once

#include <functional>
#include <optional>

#include "app/services.h"
#include "base/main_queue.h"
#include "base/result.h"
#include "island/layout.h"
#include "island/startup.h"
#include "storage/appearance.h"
#include "storage/appearance_commands.h"

namespace pellora::app {

inline constexpr const char* kNoMainWindow = "主窗口暂不可用";
inline constexpr const char* kApplyInterrupted = "外观应用已中断";
inline constexpr const char* kMaterialNotReady = "材质状态尚未就绪";

// The island's part of a stored record.
island::motion::Appearance island_appearance(const storage::appearance::Appearance& record);

// Runs `step` on the main thread and waits; a step dropped without running (the loop ended)
// answers kApplyInterrupted.
Status apply_on_main(MainQueue& main, const std::function<Status()>& step);

// The material report of the island's last layout, or kMaterialNotReady before the first
// layout that carries a motion report.
Result<storage::appearance::MaterialStatus> material_status(
    const Result<island::motion::Layout>& layout);

// Registers the appearance, icon and icon library commands.
void register_appearance_commands(Services& services);

// The island's material or theme changed: the search, clipboard and preview windows draw their
// backdrops in the island's theme, each while it is open. Main thread.
void follow_island_backdrop(Services& services, bool light);

// The current record for the island's first controller, read through the store's runner (a
// lease permit, then the store's lock); none when the store can't answer, and the island keeps
// its defaults.
std::optional<island::motion::Appearance> startup_appearance(Services& services);

}  // namespace pellora::app
