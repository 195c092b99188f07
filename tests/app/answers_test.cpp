// Answers the pages read by key order and by text: records whose keys must come in a fixed
// order, and commands of a switched-off feature, which still answer with their own texts.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>

#include "clipboard_history/capture.h"
#include "clipboard_history/commands.h"
#include "files/store.h"
#include "island/lifecycle_service.h"
#include "lease/update_lease.h"
#include "preview/layout.h"
#include "shell/commands.h"
#include "storage/store.h"

namespace pellora::app {
namespace {

// Runs each job inside post and calls every thread the main one, so work handed to the main thread
// is finished when post returns and no second thread is needed.
class InlineQueue : public MainQueue {
 public:
  void post(std::function<void()> job) override { job(); }
  bool on_main_thread() const override { return true; }
};

// A desktop selection that never holds anything.
class EmptyBoard : public clipboard_history::native::Board {
 public:
  // The number never moves, so the board never looks changed; reading and writing fail outright.
  std::uint32_t sequence() override { return 0; }
  Result<std::vector<clipboard_history::formats::Format>> read(std::uint32_t, bool) override {
    return fail("nothing to read");
  }
  Result<std::uint32_t> write(std::vector<clipboard_history::formats::Format>) override {
    return fail("nothing to write");
  }
};

// The commands of a lab run: no lifecycle, and an unstarted capture over the lab's store.
struct LabCommands {
  LabCommands() {
    // The null service is what makes the lifecycle commands give their switched-off answers, which
    // the rows below quote.
    island::lifecycle::register_commands(commands, nullptr, main);
    clipboard_history::Neighbours n;
    n.store = store.get();
    // Built but never started. It takes over the neighbours, of which only the store is filled in.
    capture = std::make_unique<clipboard_history::Service>(std::move(n), board);
    clipboard_history::register_commands(commands, {.service = capture.get(),
                                                    .store = store.get(),
                                                    .lease = [this] { return lease->read(); }});
  }
  // The pool stops here, while the members its jobs may use still exist; they are destroyed only
  // after this body.
  ~LabCommands() { pool.shutdown(); }

  // The answer's body, or the failure prefixed with "!".
  std::string call(std::string name, std::string label, std::string body = "{}") {
    std::promise<shell::Answer> answered;
    auto answer = answered.get_future();
    shell::Call call{std::move(name), std::move(body), false, {std::move(label)}};
    // A false result means that the name found no command and the callback will not run. Returning
    // here matters, since waiting on the future would then block for ever. Otherwise get() keeps
    // the promise alive until the callback has set it.
    if (!commands.dispatch(std::move(call),
                           [&](shell::Answer a) { answered.set_value(std::move(a)); }))
      return "not found";
    auto got = answer.get();
    return got.kind == shell::Answer::Kind::failure ? "!" + got.body : got.body;
  }

  // The order of the members matters. Commands needs the pool to be built, and the capture needs
  // the board and the store. Destruction runs backwards, so the commands go first, then the
  // capture whose address they were given, and the store after both.
  Pool pool;
  InlineQueue main;
  EmptyBoard board;
  // The text given here is the store's failure, and the clipboard rows below expect exactly this
  // text after the "!".
  std::unique_ptr<storage::Storage> store = storage::Storage::failed("请使用保存原型入口");
  std::shared_ptr<lease::UpdateLease> lease = lease::UpdateLease::create();
  std::unique_ptr<clipboard_history::Service> capture;
  shell::Commands commands{pool};
};

std::string import_answer() {
  files::Input input;
  // The picture is 1000 by 500. The expected node has width 288, and the height follows the ratio:
  // 288 * 500 / 1000 = 144. Its alt text is the last part of the path, Wide.png.
  input.nodes.push_back(files::image_node(std::string(64, 'a'), "/home/u/Wide.png", 1000, 500));
  input.files.push_back({.ref_id = std::string(64, 'b'),
                         .name = "notes.txt",
                         .path = "/home/u/notes.txt",
                         .available = true});
  return json::to_text(input);
}

TEST(Answers, KeysInTheirOrderAndTextsOfSwitchedOffCommands) {
  LabCommands lab;
  island::placement::Display screen;
  screen.frame = {0, 0, 1440, 900};
  // The work area begins 25 below the top of the screen, which leaves 900 - 25 = 875 of its
  // height.
  screen.work = {0, 25, 1440, 875};
  struct Row {
    const char* what;
    std::function<std::string()> answer;
    std::string expected;
  };
  // Expected values are raw text, so the order of keys and the form of numbers count: the image's
  // height is written 144.0 but its width 288. The command rows pair a window with its answer.
  // Settings may not ask for the lifecycle status, and main may not ask for the clipboard
  // settings; each gets a refusal of its own instead of the switched-off text.
  const Row rows[] = {
      {"preview_prepare",
       [&] { return json::to_text(preview::prepare_layout({screen}, std::nullopt)); },
       R"({"width":1440.0,"height":900.0,"dpi":1,"origin":[0,0],"dragThreshold":[4,4],)"
       R"("displays":[{"bounds":[0.0,0.0,1440.0,900.0],"work":[0.0,25.0,1440.0,875.0]}]})"},
      {"preview_current", [] { return json::to_text(preview::Current{7, 640, 480}); },
       R"({"token":7,"width":640,"height":480})"},
      {"file import", import_answer,
       R"({"nodes":[{"attrs":{"alt":"Wide.png","assetId":")" + std::string(64, 'a') +
           R"(","height":144.0,"src":null,"width":288},"type":"image"}],)"
           R"("files":[{"refId":")" +
           std::string(64, 'b') +
           R"(","name":"notes.txt","path":"/home/u/notes.txt","available":true}]})"},
      {"lifecycle_status", [&] { return lab.call("lifecycle_status", "main"); },
       "!Start with --poc-05 and wait for ready"},
      {"lifecycle_drag", [&] { return lab.call("lifecycle_drag", "main", R"({"active":true})"); },
       "!Lifecycle not initialized"},
      {"lifecycle_idle", [&] { return lab.call("lifecycle_idle", "main"); }, "null"},
      {"lifecycle_saved", [&] { return lab.call("lifecycle_saved", "main", R"({"token":3})"); },
       "null"},
      {"lifecycle_status from settings", [&] { return lab.call("lifecycle_status", "settings"); },
       "!Only the main window may mutate the sample"},
      {"clipboard_settings", [&] { return lab.call("clipboard_settings", "settings"); },
       "!请使用保存原型入口"},
      {"clipboard_settings from main", [&] { return lab.call("clipboard_settings", "main"); },
       "!此窗口无历史设置权限"},
      {"clipboard_configure",
       [&] { return lab.call("clipboard_configure", "settings", R"({"limit":200})"); },
       "!请使用保存原型入口"},
      {"clipboard_history_list",
       [&] { return lab.call("clipboard_history_list", "main", R"({"query":"","count":5})"); },
       "!请使用保存原型入口"},
  };
  // An answer is computed only when its row is reached, so the commands run one after another in
  // the order of the table.
  for (const Row& row : rows)
    EXPECT_EQ(row.answer(), row.expected) << row.what;
}

}  // namespace
}  // namespace pellora::app
