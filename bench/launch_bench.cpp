// Launch and memory at rest: the application from its start until the island's pill is drawn
// and until its editor is ready, on an empty data folder and on one with 10,000 archived notes,
// beside our one-view WebKitGTK program's time to its first script; and the memory of all their
// processes once they have settled. Both run on the same private display and session bus,
// warm: one untimed launch each fills the caches a user's second launch finds.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

#include "base/ids.h"
#include "base/json.h"
#include "launch_rig.h"
#include "storage/document.h"
#include "storage/store.h"
#include "table.h"

namespace pellora::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// Enough rounds that the least time and the middle memory of each side stand for it on a
// machine that other work shares.
constexpr int kRounds = 9;
constexpr int kArchived = 10'000;
constexpr auto kLaunchLimit = std::chrono::seconds(60);

fs::path data_root(const fs::path& home) {
  return home / "Library/Application Support/Pellora/production";
}

// Directories as the application makes them: owner only.
void make_private(const fs::path& leaf, const fs::path& home) {
  fs::create_directories(leaf);
  for (fs::path p = leaf; p != home.parent_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
}

// 10,000 archived notes of about 2 KB each, written as the store writes them.
void seed_archive(const fs::path& home) {
  const fs::path root = data_root(home);
  make_private(root, home);
  auto store = storage::Storage::open(root, false);
  std::mt19937 random(3);
  (void)store->locked<bool>([&](storage::Repository& repo) -> Result<bool> {
    PL_TRY(repo.db.exec("BEGIN"));
    auto insert = repo.db.prepare(
        "INSERT INTO pages(page_id, schema_version, revision, title, document_json, position, "
        "search_text, modified_at, state, archived_at) "
        "VALUES(?1, 1, 1, ?2, ?3, ?4, ?5, ?4, 'archived', ?4)");
    if (!insert)
      return fail(insert.error());
    for (int i = 0; i < kArchived; ++i) {
      std::string text;
      while (text.size() < 2000)
        text += "archived note " + std::to_string(random()) + " 旧笔记 ";
      json::Value document = json::Object{
          {"type", "doc"},
          {"content",
           json::Array{json::Object{
               {"type", "paragraph"},
               {"content", json::Array{json::Object{{"type", "text"}, {"text", text}}}}}}}};
      insert->bind(1, new_id()).bind(2, "Archived " + std::to_string(i));
      insert->bind(3, json::write(document)).bind(4, static_cast<std::int64_t>(i + 1));
      insert->bind(5, storage::organization::plain(document));
      PL_TRY(insert->run());
      insert->reset();
    }
    PL_TRY(repo.db.exec("COMMIT"));
    return true;
  });
}

// The middle value; of an even count, the mean of the two middle ones.
double median(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Launch {
  double ms = 0;
  double pill_ms = 0;
  long pss_kb = 0;
};

// The baseline from its start until its page's first script has posted its message.
std::optional<Launch> baseline_launch(const Desktop& desktop, const fs::path& home, bool rest) {
  int fd = -1;
  const auto start = Clock::now();
  auto child = Child::spawn({WEBVIEW_BASELINE_PATH}, desktop.env(home), &fd);
  if (!child)
    return std::nullopt;
  auto line = read_line(fd, kLaunchLimit);
  const double ms = Ms(Clock::now() - start).count();
  ::close(fd);
  if (line != "first-script")
    return std::nullopt;
  Launch out{.ms = ms};
  if (rest) {
    wait_for_rest(child->pid(), std::chrono::seconds(2), std::chrono::seconds(20));
    out.pss_kb = tree_pss_kb(child->pid());
  }
  return out;
}

// The application from its start until its agent status says the island's editor is ready,
// and until the island's window appears: it is shown only once the page has drawn its pill. The
// companion is asked from a folder without the application beside it, so that asking can never
// start a second one.
std::optional<Launch> app_launch(const Desktop& desktop, const fs::path& home, const fs::path& cli,
                                 bool rest) {
  const auto env = desktop.env(home);
  MapWatch shown(desktop.display());
  const auto start = Clock::now();
  auto child = Child::spawn({PELLORA_APP_PATH}, env);
  if (!child)
    return std::nullopt;
  for (;;) {
    if (capture({cli.string(), "status"}, env).find("\"editorReady\":true") != std::string::npos)
      break;
    if (Clock::now() - start > kLaunchLimit)
      return std::nullopt;
  }
  const auto pill = shown.first_map();
  if (!pill)
    return std::nullopt;
  Launch out{.ms = Ms(Clock::now() - start).count(), .pill_ms = Ms(*pill - start).count()};
  if (rest) {
    wait_for_rest(child->pid(), std::chrono::seconds(2), std::chrono::seconds(20));
    out.pss_kb = tree_pss_kb(child->pid());
  }
  return out;
}

std::vector<Row> launch_rows() {
  const fs::path scratch =
      fs::temp_directory_path() / ("pellora-bench-launch-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  for (const char* home : {"baseline", "empty", "archive"}) {
    fs::create_directories(scratch / home / "run");
    fs::permissions(scratch / home / "run", fs::perms::owner_all, fs::perm_options::replace);
  }
  fs::create_directories(scratch / "cli");
  const fs::path cli = scratch / "cli/pellora-cli";
  fs::copy_file(PELLORA_CLI_APP_PATH, cli);
  seed_archive(scratch / "archive");
  std::vector<Row> rows;
  {
    auto desktop = Desktop::start(scratch);
    if (!desktop)
      throw std::runtime_error("the launch figures need Xvfb and dbus-daemon");
    double base = 1e300, pill = 1e300, empty = 1e300, archive = 1e300;
    std::vector<long> base_kb, app_kb;
    // Round 0 warms the caches and is not counted; the others also measure memory at rest.
    for (int round = 0; round <= kRounds; ++round) {
      const bool counted = round > 0;
      auto b = baseline_launch(*desktop, scratch / "baseline", counted);
      auto e = app_launch(*desktop, scratch / "empty", cli, counted);
      auto a = app_launch(*desktop, scratch / "archive", cli, false);
      if (!b || !e || !a)
        throw std::runtime_error("a launch did not reach its ready point");
      if (!counted)
        continue;
      base = std::min(base, b->ms);
      pill = std::min(pill, e->pill_ms);
      empty = std::min(empty, e->ms);
      archive = std::min(archive, a->ms);
      base_kb.push_back(b->pss_kb);
      app_kb.push_back(e->pss_kb);
    }
    rows.push_back(
        {"launch until the pill is drawn", pill, "one web view to first script", base, 1.2});
    rows.push_back(
        {"launch until the editor is ready", empty, "one web view to first script", base, 1.5});
    rows.push_back(
        {"same, 10,000 archived notes", archive, "one web view to first script", base, 1.6});
    rows.push_back({"memory at rest, MB (PSS, all processes)", median(app_kb) / 1024.0,
                    "one web view at rest, MB", median(base_kb) / 1024.0, 1.2});
  }
  fs::remove_all(scratch);
  return rows;
}

const bool registered = add_suite("launch", launch_rows);

}  // namespace
}  // namespace pellora::bench
