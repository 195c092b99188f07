/*
 * Exercises the command table: how JSON arguments are matched to a handler's parameters, which
 * error text a bad argument gives, and how results and failures become answers. The Table fixture
 * registers handlers that echo part of their input, so the answer shows what was read. Commands
 * registered with Runs::main answer before dispatch returns, which the call helper relies on,
 * while the async test waits on promises because its answers come from the pool. The remaining
 * tests cover refused registrations, unknown names and exceptions thrown by a handler.
 */
#include "shell/commands.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>

namespace pellora::shell {
namespace {

// Both members are optional, so a record that holds only undo still reads.
struct Outcome {
  std::optional<std::string> undo;
  std::optional<std::string> error;
  static constexpr auto json_fields() {
    return std::tuple{json::field("undo", &Outcome::undo), json::field("error", &Outcome::error)};
  }
};

// A table shaped like the application's, whose commands echo what they read.
class Table : public ::testing::Test {
 protected:
  Table() {
    // The keys name the parameters after the Caller, in order. Their number must equal the number
    // of those parameters or add() throws.
    commands.add("storage_page", Runs::main, {"id"},
                 [](const Caller&, std::string id) { return Result<std::string>(id); });
    // An optional parameter takes a missing key and an explicit null alike, and both come back as
    // none.
    commands.add("files_paste", Runs::main, {"ticket"},
                 [](const Caller&, std::optional<std::string> ticket) {
                   return Result<std::string>(ticket.value_or("none"));
                 });
    commands.add(
        "clipboard_layout", Runs::main, {"session", "expanded"},
        [](const Caller&, std::uint64_t, bool expanded) { return Result<bool>(expanded); });
    commands.add("preview_region", Runs::main, {"token", "bounds"},
                 [](const Caller&, std::uint64_t, std::array<std::int32_t, 4> bounds) {
                   // Echoing the last of the four numbers shows that the array was read to its
                   // end.
                   return Result<std::int64_t>(bounds[3]);
                 });
    commands.add("note_search", Runs::main, {"query", "archived", "offset"},
                 [](const Caller&, std::string, bool, std::uint32_t offset) {
                   return Result<std::uint32_t>(offset);
                 });
    commands.add(
        "clipboard_detail", Runs::main, {"session", "id"},
        [](const Caller&, std::uint64_t, std::int64_t id) { return Result<std::int64_t>(id); });
    commands.add(
        "organization_resolve", Runs::main, {"id", "outcome"},
        [](const Caller&, std::uint64_t id, Outcome) { return Result<std::uint64_t>(id); });
    // With no keys the record is not looked into, and the label of the calling window is echoed
    // instead.
    commands.add("storage_load", Runs::main, {},
                 [](const Caller& caller) { return Result<std::string>(caller.label); });
    // A Status carries no value, so its success is answered as null.
    commands.add("session_close", Runs::main, {}, [](const Caller&) { return Status(); });
    // A handler taking raw_body gets the payload bytes as they came, and returning Raw makes the
    // answer bytes instead of JSON.
    commands.add("image_import", Runs::main, raw_body, [](const Caller&, std::string_view body) {
      return Result<Raw>(Raw{"got:" + std::string(body)});
    });
    // The optional form tells a bytes payload from an argument record: for a record the body is
    // empty and the handler decides what to say.
    commands.add("storage_import", Runs::main, raw_body,
                 [](const Caller&, std::optional<std::string_view> body) {
                   return body ? Result<std::string>(std::string(*body)) : fail("no bytes");
                 });
  }

  // Sends one call from the main window and returns its answer. The callback writes to locals by
  // reference, so this helper must not be used for commands registered with Runs::async.
  Answer call(std::string name, std::string body, bool raw = false) {
    Answer out;
    bool answered = false;
    bool taken =
        commands.dispatch({std::move(name), std::move(body), raw, {"main"}}, [&](Answer a) {
          out = std::move(a);
          answered = true;
        });
    EXPECT_TRUE(taken);
    EXPECT_TRUE(answered) << "a main command is answered before dispatch returns";
    return out;
  }

  // Declared before commands, which refers to it, so the pool is built first and destroyed last.
  Pool pool;
  Commands commands{pool};
};

TEST_F(Table, ReadsArgumentsByTheTableOfKinds) {
  struct Case {
    const char* name;
    const char* body;
    Answer::Kind kind;
    const char* answer;
  };
  // The range cases sit on the edges: 4294967295 is the largest 32-bit unsigned value and one more
  // is refused, while 2147483648 is one above the largest 32-bit signed value. Failure texts are
  // compared whole, so changing a word in the reader's messages breaks a row here.
  const Case cases[] = {
      {"storage_page", R"({"id":"p1","extra":1})", Answer::Kind::json, R"("p1")"},
      {"storage_page", "{}", Answer::Kind::failure,
       "invalid args `id` for command `storage_page`: command storage_page missing required key "
       "id"},
      {"files_paste", "{}", Answer::Kind::json, R"("none")"},
      {"files_paste", R"({"ticket":null})", Answer::Kind::json, R"("none")"},
      {"files_paste", R"({"ticket":"t"})", Answer::Kind::json, R"("t")"},
      {"clipboard_layout", R"({"session":1,"expanded":true})", Answer::Kind::json, "true"},
      {"clipboard_layout", R"({"session":1,"expanded":null})", Answer::Kind::failure,
       "invalid args `expanded` for command `clipboard_layout`: invalid type: null, expected a "
       "boolean"},
      {"preview_region", R"({"token":1,"bounds":[1,2,3,4]})", Answer::Kind::json, "4"},
      {"preview_region", R"({"token":1,"bounds":[1,2,3]})", Answer::Kind::failure,
       "invalid args `bounds` for command `preview_region`: invalid length 3, expected 4"},
      {"preview_region", R"({"token":1,"bounds":[1,2,3,2147483648]})", Answer::Kind::failure,
       "invalid args `bounds` for command `preview_region`: integer out of range for 32-bit "
       "signed"},
      {"note_search", R"({"query":"","archived":false,"offset":4294967295})", Answer::Kind::json,
       "4294967295"},
      {"note_search", R"({"query":"","archived":false,"offset":4294967296})", Answer::Kind::failure,
       "invalid args `offset` for command `note_search`: integer out of range for 32-bit "
       "unsigned"},
      {"note_search", R"({"query":"","archived":false,"offset":1.5})", Answer::Kind::failure,
       "invalid args `offset` for command `note_search`: invalid type: a fraction, expected an "
       "integer"},
      {"clipboard_detail", R"({"session":0,"id":-7})", Answer::Kind::json, "-7"},
      // The first unreadable key ends the call: `outcome` is never looked at.
      {"organization_resolve", R"({"id":"x","outcome":5})", Answer::Kind::failure,
       "invalid args `id` for command `organization_resolve`: invalid type: a string, expected "
       "an integer"},
      {"organization_resolve", R"({"id":3,"outcome":{"undo":"u"}})", Answer::Kind::json, "3"},
      {"storage_load", R"({"anything":[1]})", Answer::Kind::json, R"("main")"},
      {"session_close", "{}", Answer::Kind::json, "null"},
      // A raw-body command called with a record still runs, with the record's bytes.
      {"image_import", "{}", Answer::Kind::bytes, "got:{}"},
      // One that takes an optional body sees none, and refuses with its own text.
      {"storage_import", "{}", Answer::Kind::failure, "no bytes"},
  };
  for (const auto& c : cases) {
    Answer a = call(c.name, c.body);
    EXPECT_EQ(a.kind, c.kind) << c.name << " " << c.body << " -> " << a.body;
    EXPECT_EQ(a.body, c.answer) << c.name << " " << c.body;
  }
}

TEST_F(Table, BytesPayloadFailsEveryKeyedCommandOnItsFirstKey) {
  // The last argument marks the payload as bytes. There is no record to search, so the first key
  // already fails and its name ends up in the text.
  Answer a = call("storage_page", "\x01\x02", true);
  EXPECT_EQ(a.kind, Answer::Kind::failure);
  EXPECT_EQ(a.body,
            "invalid args `id` for command `storage_page`: command storage_page expected a value "
            "for key id but the IPC call used a bytes payload");
  // Optional keys too.
  EXPECT_EQ(call("files_paste", "x", true).kind, Answer::Kind::failure);
  // Raw bytes pass unchanged, U+0000 included.
  std::string bytes("\0\xff\x80z", 4);
  // The string was built with an explicit length of 4. Without it the leading zero byte would end
  // the text and leave nothing to send.
  EXPECT_EQ(call("image_import", bytes, true).body, "got:" + bytes);
  // The expected text goes through the same writer, so this does not fix how bytes that are not
  // UTF-8 appear in JSON.
  EXPECT_EQ(call("storage_import", bytes, true).body, json::to_text(bytes));
}

TEST_F(Table, OnlyExactNamesAreTaken) {
  // The names differ by case, by a trailing space, by being only a prefix or altogether.
  for (const char* name : {"Storage_page", "storage_page ", "storage", "nope"}) {
    bool answered = false;
    // For an unknown name dispatch returns false and never calls back, so whoever dispatched must
    // answer the call.
    EXPECT_FALSE(commands.dispatch({name, "{}", false, {"main"}}, [&](Answer) { answered = true; }))
        << name;
    EXPECT_FALSE(answered);
  }
}

TEST(Commands, RegistrationRefusesAMismatchedKeyListAndDuplicates) {
  Pool pool;
  Commands commands(pool);
  auto fn = [](const Caller&, std::string) { return Status(); };
  // The function takes one argument after the caller, but the key list is empty.
  EXPECT_THROW(commands.add("a", Runs::main, {}, fn), std::logic_error);
  // This succeeds only because the refused registration above left no entry under the same name.
  commands.add("a", Runs::main, {"x"}, fn);
  EXPECT_THROW(commands.add("a", Runs::main, {"x"}, fn), std::logic_error);
}

// The first call blocks inside its handler until the second has answered, so the test can finish
// only if the pool runs at least two jobs at once.
TEST(Commands, AsyncCallsRunConcurrentlyAndMayAnswerOutOfOrder) {
  Pool pool;
  Commands commands(pool);
  std::mutex m;
  std::condition_variable cv;
  bool release_first = false;
  commands.add("wait", Runs::async, {"first"}, [&](const Caller&, bool first) {
    if (first) {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return release_first; });
    }
    return Result<bool>(first);
  });
  // The answers arrive on pool threads. A promise carries each one over and makes the test wait
  // for it.
  std::promise<std::string> first_answer;
  std::promise<std::string> second_answer;
  ASSERT_TRUE(commands.dispatch({"wait", R"({"first":true})", false, {"main"}},
                                [&](Answer a) { first_answer.set_value(a.body); }));
  ASSERT_TRUE(commands.dispatch({"wait", R"({"first":false})", false, {"main"}},
                                [&](Answer a) { second_answer.set_value(a.body); }));
  // The second call finishes while the first still waits.
  EXPECT_EQ(second_answer.get_future().get(), "false");
  {
    // The flag changes under the mutex so that the waiting handler cannot miss it between testing
    // its condition and going to sleep.
    std::lock_guard lock(m);
    release_first = true;
  }
  cv.notify_all();
  EXPECT_EQ(first_answer.get_future().get(), "true");
}

TEST(Commands, AnEscapingExceptionBecomesTheFailure) {
  Pool pool;
  Commands commands(pool);
  commands.add("boom", Runs::main, {},
               [](const Caller&) -> Status { throw std::runtime_error("disk on fire"); });
  Answer out;
  // The exception must not escape dispatch. Its message is put behind the command's name and
  // answered as an ordinary failure.
  commands.dispatch({"boom", "{}", false, {"main"}}, [&](Answer a) { out = std::move(a); });
  EXPECT_EQ(out.kind, Answer::Kind::failure);
  EXPECT_EQ(out.body, "command boom failed: disk on fire");
}

}  // namespace
}  // namespace pellora::shell
