/*
 * Sends JSON requests through a command table and its worker pool to a fresh store, then checks
 * the answer text, the window rules and the events sent. The fixture registers the storage
 * commands on a Road made from the store, the update lease and the event recorder. call()
 * dispatches one body under a window label and blocks until the answer comes. The last two tests
 * pass over the table and call the storage functions directly.
 */
#include <future>
#include <mutex>

#include "fixture.h"
#include "storage/commands.h"

namespace pellora::storage::testing {
namespace {

// Records what the commands send.
class RecordedEvents : public shell::Events {
 public:
  void emit(std::string_view name, std::string) override { add(std::string(name)); }
  void emit_to(std::string_view label, std::string_view name, std::string) override {
    add(std::string(label) + ":" + std::string(name));
  }
  std::vector<std::string> sent() {
    // Events may arrive from a pool thread while the test thread reads, so both sides take the
    // mutex, and the caller gets a copy rather than a reference to the guarded list.
    std::lock_guard guard(mutex_);
    return sent_;
  }

 private:
  void add(std::string item) {
    std::lock_guard guard(mutex_);
    sent_.push_back(std::move(item));
  }
  std::mutex mutex_;
  std::vector<std::string> sent_;
};

class CommandsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
    // Needs the store that open() has just created, so it can't be built before that line.
    road_ = std::make_unique<Road>(Road{*store_, *lease_, events_});
    register_commands(commands_, *road_);
  }
  void TearDown() override {
    // The pool shuts down first, because the base class then destroys the store that the pool's
    // commands use.
    pool_.shutdown();
    StoreTest::TearDown();
  }

  shell::Answer call(const std::string& name, const std::string& body,
                     const std::string& window = "main") {
    // Shared ownership keeps the reply lambda copyable, which a promise captured by move would
    // not, and keeps the promise alive while set_value finishes on another thread.
    auto answer = std::make_shared<std::promise<shell::Answer>>();
    auto future = answer->get_future();
    EXPECT_TRUE(commands_.dispatch({name, body, false, {window}},
                                   [answer](shell::Answer a) { answer->set_value(std::move(a)); }));
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
  }

  Pool pool_;
  shell::Commands commands_{pool_};
  std::shared_ptr<lease::UpdateLease> lease_ = lease::UpdateLease::create();
  RecordedEvents events_;
  std::unique_ptr<Road> road_;
};

TEST_F(CommandsTest, SaveAndLoadThroughTheBridge) {
  const std::string page = json::to_text(page_of("a", 1, "Hi", {"text"}));
  // The page text is spliced in without quotes, so it arrives as a nested object and not as a
  // string.
  auto saved = call("storage_save", R"({"requestId":"r1","page":)" + page + "}");
  EXPECT_EQ(saved.body, R"({"requestId":"r1","pageId":"a","revision":1})");
  EXPECT_EQ(call("storage_save", R"({"requestId":"r1","page":)" + page + "}", "search").body,
            kMainOnly);
  auto loaded = call("storage_load", "{}");
  EXPECT_EQ(loaded.kind, shell::Answer::Kind::json);
  EXPECT_NE(loaded.body.find(R"("title":"Hi")"), std::string::npos);
  EXPECT_EQ(call("note_search", R"({"query":"TEXT","archived":false,"offset":0})", "settings").body,
            "此窗口无便笺搜索权限");
  EXPECT_EQ(
      call("organization_list", R"({"state":"daily","query":"","offset":0})", "clipboard").body,
      "此窗口无页面管理权限");
  // Refused for the state asked for: the message offers archived and recently deleted pages, and
  // this asks for a daily one.
  EXPECT_EQ(call("organization_page", R"({"id":"a","state":"daily"})", "settings").body,
            "仅提供归档和最近删除的只读内容");
}

TEST_F(CommandsTest, OrganizationCommandsSendTheirEvents) {
  ASSERT_TRUE(save(page_of("a", 1, "")).has_value());
  ASSERT_TRUE(save(page_of("b", 1, "")).has_value());
  const std::string reorder = R"({"change":{"kind":"reorder","ids":["b","a"]}})";
  EXPECT_EQ(call("organization_apply", reorder, "settings").body, kMainOnly);
  auto applied = call("organization_apply", reorder);
  EXPECT_EQ(applied.kind, shell::Answer::Kind::json) << applied.body;
  // Exactly one event: the refused call from settings added none. The part before the colon is the
  // window label given to emit_to.
  EXPECT_EQ(events_.sent(), (std::vector<std::string>{"settings:organization-changed"}));
  EXPECT_EQ(call("organization_maintain", "{}").body, "0");
  // A deletion time of 0 makes both pages long deleted, so maintenance now answers 2 where it
  // answered 0 while they were live.
  exec("UPDATE pages SET state = 'deleted', deleted_from = 'daily', deleted_at = 0");
  EXPECT_EQ(call("organization_maintain", "{}").body, "2");
  EXPECT_EQ(events_.sent().back(), "main:note-links-purged");
}

TEST_F(CommandsTest, AnInstallationInProgressKeepsTheStoreUntouched) {
  {
    auto writer = lease_->write_until(std::chrono::steady_clock::now() + std::chrono::seconds(5));
    ASSERT_TRUE(writer.has_value());
    // The flag outlives this block but the writer doesn't, so the save below is refused by the
    // installation and not by a lease still held here.
    lease_->set_installing(true);
  }
  EXPECT_EQ(storage_save(*road_, "main", "r", page_of("a", 1, "")).error(), lease::kInstallingText);
  EXPECT_EQ(scalar("SELECT count(*) FROM pages"), 0);
}

TEST_F(CommandsTest, FailedStoreAnswersItsOpenError) {
  store_ = Storage::failed("lab run");
  // The road from SetUp was made from the store just replaced, and the table was registered with
  // that road; hence a new road and a direct call.
  road_ = std::make_unique<Road>(Road{*store_, *lease_, events_});
  EXPECT_EQ(storage_index(*road_, "main").error(), "lab run");
}

}  // namespace
}  // namespace pellora::storage::testing
