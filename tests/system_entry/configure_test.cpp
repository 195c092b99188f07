/*
 * Drives the service's shortcut settings against a fake set of key grabs that records what is live
 * and what other programs hold. A test usually puts a file in the directory, makes the service,
 * and calls system_ready to register the stored or default keys; saves then go through configure.
 * The results are checked in three places: the returned status, the live grabs and the file. A
 * refused save must leave the grabs, the bindings and the file as they were.
 */
#include <fstream>
#include <sstream>

#include "service_fixture.h"

namespace pellora::system_entry::testing {
namespace {

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Configure : public ServiceTest {
 protected:
  // Saves as the settings window. Without a clipboard argument the stored clipboard text stays,
  // whereas an empty string would be a value of its own.
  Result<Status> save(std::string reveal, std::string collect,
                      std::optional<std::string> clipboard = std::nullopt) {
    return service->configure(kSettings, std::move(reveal), std::move(collect),
                              std::move(clipboard));
  }
  std::filesystem::path file() const { return dir / kBindingsFile; }
};

TEST_F(Configure, FirstRegistrationWarnsForTakenAndUnreadableAndKeepsTheRest) {
  std::ofstream(file()) << R"({"reveal":"Super+Alt+F9","collect":"F5"})";
  // The fake names keys in normal form, with lower-case modifiers in a fixed order: Super+Alt+F9
  // in the file is alt+super+F9 here.
  make({"alt+super+F9"});
  ASSERT_TRUE(service->system_ready(kMain));
  auto status = service->system_status(kMain);
  ASSERT_TRUE(status);
  // The file names no clipboard key, so its default Ctrl+Backquote is registered, and the two
  // failures do not stop it. Warnings quote the text as stored, not the normal form.
  EXPECT_EQ(status->active, std::vector<std::string>{"control+Backquote"});
  EXPECT_EQ(status->errors, (std::vector<std::string>{"Super+Alt+F9: 这个快捷键已被占用，请换一个",
                                                      "F5: 请使用带修饰键的快捷键"}));
}

TEST_F(Configure, AnUnreadableFileKeepsTheDefaultsAndStaysInPlace) {
  std::ofstream(file()) << R"({"reveal":"","collect":"","other":""})";
  make();
  ASSERT_TRUE(service->system_ready(kMain));
  auto runtime = service->snapshot();
  EXPECT_EQ(runtime.bindings, Bindings{});
  // All three default combinations are live, although the file held empty strings for two of them:
  // nothing is taken from a file that is refused.
  EXPECT_EQ(runtime.registered.size(), 3u);
  ASSERT_EQ(runtime.warnings.size(), 1u);
  EXPECT_EQ(runtime.warnings[0].text, "快捷键配置无法读取，原文件保留，暂用默认组合");
  EXPECT_EQ(file_text(file()), R"({"reveal":"","collect":"","other":""})");
}

TEST_F(Configure, RefusalsChangeNothing) {
  make({"alt+super+F1"});
  ASSERT_TRUE(service->system_ready(kMain));
  // Taken after registration, so that comparing it at the end reveals a key that was lost as well
  // as one left over.
  auto before = grabs->live();
  EXPECT_EQ(service->configure(shell::Caller{"search"}, "", "", std::nullopt).error(),
            "此窗口不能访问系统入口");
  EXPECT_EQ(save("Alt+F2", "Alt+F2").error(), "各组快捷键必须不同");
  // This swaps the two defaults. Each key is still registered for the other operation, so the swap
  // is refused even though the new pair has no duplicate.
  EXPECT_EQ(save("Super+Alt+F10", "Super+Alt+F9").error(), "这个快捷键已用于另一项操作，请先解绑");
  EXPECT_EQ(save("Super+Alt+F1", "Super+Alt+F10").error(), "这个快捷键已被占用，请换一个");
  // A later key that fails gives back the ones this save had taken.
  EXPECT_EQ(save("Alt+F3", "Super+Alt+F1").error(), "这个快捷键已被占用，请换一个");
  EXPECT_EQ(save("Alt+F3", "Alt+F4", "Alt+MediaStop").error(),
            "请使用普通按键或功能键，暂不支持媒体键");
  // One check at the end covers every refusal above, and the missing file shows that none of them
  // got as far as writing.
  EXPECT_EQ(grabs->live(), before);
  EXPECT_EQ(service->snapshot().bindings, Bindings{});
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Configure, ASaveSwapsTheKeysWritesTheFileAndKeepsTheClipboardText) {
  make();
  ASSERT_TRUE(service->system_ready(kMain));
  auto status = save("Alt+F1", "");
  ASSERT_TRUE(status);
  // Active keys are listed as reveal, collect, clipboard, and an empty binding is left out, so
  // three default keys become two.
  EXPECT_EQ(status->active, (std::vector<std::string>{"alt+F1", "control+Backquote"}));
  EXPECT_EQ(grabs->live(), (std::set<std::string>{"alt+F1", "control+Backquote"}));
  EXPECT_EQ(file_text(file()), R"({"reveal":"Alt+F1","collect":"","clipboard":"Ctrl+Backquote"})");
  grabs->press("alt+F1");
  // The payload is JSON text, hence the quotes inside the string.
  EXPECT_EQ(sent_to_main().back(), (Sent{"main", "system-request", "\"toggle\""}));
}

TEST_F(Configure, UnchangedLiveBindingsAreNotProbedAgainAndWarningsClear) {
  // The extra key makes the file unreadable, which leaves a warning to clear and the defaults
  // live. The save below repeats exactly those defaults.
  std::ofstream(file()) << R"({"reveal":"Super+Alt+F9","collect":"Super+Alt+F10","x":1})";
  make();
  ASSERT_TRUE(service->system_ready(kMain));
  // Registration may probe too, so the count is taken after it and only the save is measured.
  int probes = grabs->probes;
  auto status = save("Super+Alt+F9", "Super+Alt+F10");
  ASSERT_TRUE(status);
  EXPECT_EQ(grabs->probes, probes);
  EXPECT_TRUE(status->errors.empty());
  EXPECT_EQ(status->active.size(), 3u);
}

// Two stored shortcuts held by other programs must not block every later change.
TEST_F(Configure, UnchangedBindingsThatFailAgainKeepTheirWarningsAndDontFailTheSave) {
  // Both keys are the defaults for reveal and collect, so the service starts with just the
  // clipboard key live.
  make({"alt+super+F9", "alt+super+F10"});
  ASSERT_TRUE(service->system_ready(kMain));
  // Only the clipboard text changes. The other two are tried again because they are not live, but
  // since their text is unchanged a failure is a warning and not a refusal.
  auto status = save("Super+Alt+F9", "Super+Alt+F10", "Alt+F3");
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(status->active, std::vector<std::string>{"alt+F3"});
  EXPECT_EQ(status->errors,
            (std::vector<std::string>{"Super+Alt+F9: 这个快捷键已被占用，请换一个",
                                      "Super+Alt+F10: 这个快捷键已被占用，请换一个"}));
  EXPECT_EQ(service->snapshot().bindings.clipboard, "Alt+F3");
  // Once the other program lets go, saving the same text again takes it.
  grabs->others.erase("alt+super+F9");
  status = save("Super+Alt+F9", "Super+Alt+F10", "Alt+F3");
  ASSERT_TRUE(status);
  // F9 is back in first place, because the order follows the operations and not the time of the
  // grab.
  EXPECT_EQ(status->active, (std::vector<std::string>{"alt+super+F9", "alt+F3"}));
  EXPECT_EQ(status->errors,
            std::vector<std::string>{"Super+Alt+F10: 这个快捷键已被占用，请换一个"});
}

TEST_F(Configure, WarningsAreToldApartByTagNotByTheirText) {
  std::ofstream(file()) << R"({"reveal":"Ctrl+Alt+F9","collect":"Alt+F2"})";
  make({"control+alt+F9"});
  ASSERT_TRUE(service->system_ready(kMain));
  service->install_termination_guard();  // a second guard fails: a warning of another kind
  service->install_termination_guard();
  // Two warnings stand before this save: the taken Ctrl+Alt+F9 and the second guard. Changing
  // reveal clears the first; the guard's must stay even though its text also names a key
  // combination, Ctrl+Q.
  auto status = save("Alt+F1", "Alt+F2");
  ASSERT_TRUE(status);
  ASSERT_EQ(status->errors.size(), 1u);
  EXPECT_TRUE(status->errors[0].starts_with("Dock 退出保护不可用，请用 Ctrl+Q 保存退出："));
}

// When an old key cannot be given back, the new keys are still live, stored and reported.
TEST_F(Configure, AFailedReleaseFinishesTheSaveWithAWarning) {
  make();
  ASSERT_TRUE(service->system_ready(kMain));
  // Set after registration, so that the first release to fail is that of the old reveal key during
  // the save.
  grabs->refuse_release = true;
  auto status = save("Alt+F1", "Super+Alt+F10");
  ASSERT_TRUE(status) << status.error();
  // The old alt+super+F9 is missing here although its release failed: active lists the keys of the
  // current bindings, and the leftover appears as a warning.
  EXPECT_EQ(status->active,
            (std::vector<std::string>{"alt+F1", "alt+super+F10", "control+Backquote"}));
  EXPECT_EQ(status->errors, std::vector<std::string>{"旧快捷键未能注销：alt+super+F9: BadValue"});
  EXPECT_EQ(service->snapshot().bindings.reveal, "Alt+F1");
}

}  // namespace
}  // namespace pellora::system_entry::testing
