// The command bridge and the security policy, seen from inside a real web view.
#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "display.h"
#include "native/desktop.h"
#include "shell/embedded.h"

namespace pellora::native {
namespace {

using testing::pump_until;

// A loopback listener that nothing in a page may reach.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int port = 0;
  Listener() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd, 8);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  ~Listener() { close(fd); }
  bool contacted() const {
    int client = accept(fd, nullptr, nullptr);
    if (client >= 0)
      close(client);
    return client >= 0;
  }
};

// Ends this process's web content processes as a crash would; false when none was running.
bool kill_web_processes() {
  bool killed = false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.find(") ") == std::string::npos)
      continue;
    std::string name = line.substr(line.find('(') + 1, line.rfind(')') - line.find('(') - 1);
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && name.starts_with("WebKitWebProces")) {
      killed = ::kill(std::stoi(entry.path().filename().string()), SIGKILL) == 0 || killed;
    }
  }
  return killed;
}

json::Value field(const json::Value& v, std::string_view key) {
  const json::Value* f = v.find(key);
  return f ? *f : json::Value();
}

TEST(Bridge, PagesReachOnlyTheirGrantsAndNothingOutside) {
  if (!testing::ensure_display())
    GTEST_SKIP() << "no X display and no Xvfb";
  Listener listener;
  ASSERT_GT(listener.port, 0);
  Pool pool;
  shell::Commands commands(pool);
  std::vector<json::Value> reports;
  std::size_t bytes_seen = 0;
  commands.add("storage_page", shell::Runs::main, {"id"},
               [](const shell::Caller& c, std::string id) {
                 return Result<std::string>(c.label + ":" + id);
               });
  commands.add("storage_import", shell::Runs::async, shell::raw_body,
               [&](const shell::Caller&, std::string body) {
                 bytes_seen = body.size();
                 return Result<shell::Raw>(shell::Raw{std::move(body)});
               });
  std::vector<std::string> running;
  commands.add("update_saved", shell::Runs::main, {}, [&](const shell::Caller& c) {
    running.push_back(c.label);
    return Status();
  });
  commands.add("dispatch", shell::Runs::main, {"action"},
               [&](const shell::Caller&, json::Value action) {
                 reports.push_back(std::move(action));
                 return Status();
               });
  shell::Assets assets({shell::embedded::kAssets, shell::embedded::kAssetCount},
                       {shell::embedded::kScriptHashes, shell::embedded::kScriptHashCount});
  shell::Permissions permissions({shell::embedded::kGrants, shell::embedded::kGrantCount});
  std::vector<std::string> navigations;
  auto data =
      std::filesystem::temp_directory_path() / ("pellora-bridge-" + std::to_string(getpid()));
  DesktopOptions options;
  options.webview_dir = data.string();
  options.policy = std::string(shell::embedded::kPolicy);
  options.version = "0.1.15";
  options.navigation_allowed = [&](std::string_view address) {
    navigations.emplace_back(address);
    return address.starts_with("app://localhost/");
  };
  auto desktop = Desktop::start(std::move(options), assets, permissions, commands);
  ASSERT_TRUE(desktop) << desktop.error();
  // A transparent window and an opaque one share a web process with different renderers.
  WindowSpec window_spec;
  window_spec.label = "main";
  window_spec.floating = true;
  window_spec.route = "index.html?window=main&port=" + std::to_string(listener.port);
  ASSERT_TRUE((*desktop)->create_window(window_spec));
  ASSERT_FALSE((*desktop)->create_window(window_spec)) << "a label in use is refused";
  WindowSpec opaque = window_spec;
  opaque.label = "settings";
  opaque.floating = false;
  opaque.settings_frame = true;
  opaque.route = "index.html?window=settings&port=" + std::to_string(listener.port);
  ASSERT_TRUE((*desktop)->create_window(opaque));
  // A window built to load later holds no page until asked: it never runs meanwhile, not even
  // through the events and the crash below, and an event meant for it alone is refused.
  WindowSpec later = window_spec;
  later.label = "clipboard";
  later.route = "index.html?window=clipboard&port=" + std::to_string(listener.port);
  later.load_later = true;
  ASSERT_TRUE((*desktop)->create_window(later));
  EXPECT_FALSE((*desktop)->loaded("clipboard"));
  Status unheard = (*desktop)->emit_now("clipboard", "ping", "null");
  ASSERT_FALSE(unheard);
  EXPECT_EQ(unheard.error(), "窗口的页面尚未载入");
  ASSERT_TRUE(pump_until([&] { return running.size() >= 2; }, std::chrono::seconds(60)))
      << "both pages run";

  ASSERT_TRUE(pump_until([&] { return !reports.empty(); }, std::chrono::seconds(60)));
  const json::Value& first = reports.front();
  ASSERT_EQ(field(first, "kind"), json::Value("results")) << json::write(first);
  json::Value r = field(first, "results");
  EXPECT_EQ(json::write(field(r, "acl")),
            R"([400,"text/plain; charset=utf-8","Command update_install not allowed by ACL"])");
  EXPECT_EQ(json::write(field(r, "argument")),
            R"([400,"invalid args `id` for command `storage_page`: command storage_page missing )"
            R"(required key id"])");
  EXPECT_EQ(json::write(field(r, "json")), R"([200,"application/json","\"main:p-1\""])");
  EXPECT_EQ(json::write(field(r, "notFound")), R"([400,"Command session_info not found"])");
  EXPECT_EQ(json::write(field(r, "bytes")), R"([200,"application/octet-stream",8388608,true])");
  EXPECT_EQ(bytes_seen, 8u * 1024 * 1024);
  EXPECT_EQ(json::write(field(r, "inline")), R"([false,false,"blocked"])");
  EXPECT_EQ(json::write(field(r, "loopback")), R"(["blocked","blocked","reached"])");

  // Payloads travel as arguments: text that would break out of a script stays text.
  std::string payload = R"({"text":"\");window.hacked=true;//</script>"})";
  (*desktop)->emit("probe-event", payload);
  ASSERT_TRUE(pump_until([&] { return reports.size() >= 2; }, std::chrono::seconds(30)));
  EXPECT_EQ(field(reports[1], "name"), json::Value("probe-event"));
  EXPECT_EQ(field(reports[1], "payload"), json::Value(payload));
  EXPECT_EQ(field(reports[1], "hacked"), json::Value(false));

  // The page then tries to leave; the filter sees the address and cancels it.
  std::string away = "http://127.0.0.1:" + std::to_string(listener.port) + "/navigated";
  ASSERT_TRUE(pump_until(
      [&] { return std::find(navigations.begin(), navigations.end(), away) != navigations.end(); },
      std::chrono::seconds(30)));
  EXPECT_FALSE(listener.contacted());

  // The pages' process dies: until a page is loaded again, an event for it is refused at once
  // rather than lost; each page is loaded again and runs as before.
  ASSERT_TRUE(kill_web_processes());
  Status handed;
  ASSERT_TRUE(pump_until([&] { return !(handed = (*desktop)->emit_now("main", "ping", "null")); }))
      << "an event for a page whose process ended is refused";
  EXPECT_EQ(handed.error(), "窗口的页面已结束");
  ASSERT_TRUE(pump_until([&] { return running.size() >= 4; }, std::chrono::seconds(60)))
      << "both pages run again";
  EXPECT_EQ(std::count(running.begin(), running.end(), "main"), 2);
  EXPECT_EQ(std::count(running.begin(), running.end(), "settings"), 2);
  EXPECT_TRUE((*desktop)->emit_now("main", "ping", "null")) << "the loaded page takes events";

  EXPECT_EQ(std::count(running.begin(), running.end(), "clipboard"), 0);
  EXPECT_FALSE((*desktop)->loaded("clipboard"));
  ASSERT_TRUE((*desktop)->load("clipboard"));
  ASSERT_TRUE((*desktop)->load("clipboard")) << "a page already loading is left to load";
  EXPECT_TRUE((*desktop)->loaded("clipboard"));
  ASSERT_TRUE(pump_until([&] { return running.size() >= 5; }, std::chrono::seconds(60)))
      << "the late page runs once loaded";
  EXPECT_EQ(running.back(), "clipboard");
  EXPECT_TRUE((*desktop)->emit_now("clipboard", "ping", "null"));
  EXPECT_FALSE((*desktop)->load("absent")) << "a label without a window";
  desktop->reset();
  pool.shutdown();
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace pellora::native
