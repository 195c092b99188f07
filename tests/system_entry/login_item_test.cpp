/*
 * Checks the switch that starts the program at login. The switch is kept as two files, a
 * property-list job and a desktop autostart entry, and reads on only when both match this program.
 * The LoginItem tests call configure() with a Place inside a temporary home: nullopt asks, true
 * writes both files, false removes them. They then damage or replace a file and ask again. The
 * LoginSwitch tests go through enabled() and set_enabled(), which take a production flag and an
 * identifier instead of a Place.
 */
#include "platform/login_item.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace pellora::platform::autostart {
namespace {

using pellora::testing::read_file;

class LoginItem : public ::testing::Test {
 protected:
  // The space in the executable path forces quotes in the written Exec line. config_home lies
  // inside home, so both files stay in the temporary directory.
  Place place() const {
    return {.identifier = "app.pellora.desktop",
            .home = home.path(),
            .config_home = home / ".config",
            .executable = "/opt/pellora dir/pellora"};
  }
  // A failed query is recorded as a test failure and then counts as off, which keeps "off" apart
  // from "could not be read". error() is evaluated only when the check fails.
  bool on() {
    auto state = configure(place(), std::nullopt);
    EXPECT_TRUE(state) << state.error();
    return state.value_or(false);
  }
  // Replaces an earlier job, since ofstream truncates by default. The folder comes first because
  // opening a file does not create its parents.
  void write_job(const std::string& xml) {
    std::filesystem::create_directories(job_path(place()).parent_path());
    std::ofstream(job_path(place())) << xml;
  }
  static std::string xml(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + body +
           "</dict></plist>";
  }
  // These three fragments together form a job that matches place(); the cases leave out, repeat or
  // change one of them.
  static constexpr const char* kLabel = "<key>Label</key><string>app.pellora.desktop</string>";
  static constexpr const char* kArgs =
      "<key>ProgramArguments</key><array><string>/opt/pellora dir/pellora</string>"
      "<string>--autostart</string></array>";
  static constexpr const char* kRun = "<key>RunAtLoad</key><true/>";

  testing::TempDir home;
};

TEST_F(LoginItem, SwitchesOnAndOffWithBothFiles) {
  EXPECT_FALSE(on());
  // ASSERT_TRUE on a result checks only that the call succeeded; the value it carries is read
  // separately, as with *off below.
  ASSERT_TRUE(configure(place(), true));
  EXPECT_TRUE(on());
  EXPECT_EQ(read_file(job_path(place())).substr(0, 8), "bplist00");
  EXPECT_EQ(std::filesystem::status(job_path(place())).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_NE(
      read_file(entry_path(place())).find("\nExec=\"/opt/pellora dir/pellora\" --autostart\n"),
      std::string::npos);
  auto off = configure(place(), false);
  ASSERT_TRUE(off);
  EXPECT_FALSE(*off);
  EXPECT_FALSE(std::filesystem::exists(job_path(place())));
  EXPECT_FALSE(std::filesystem::exists(entry_path(place())));
  EXPECT_FALSE(on());
  EXPECT_TRUE(configure(place(), false));  // nothing there: still fine
}

TEST_F(LoginItem, ReadsOnOnlyWhenTheJobAndTheAutostartEntryBothMatch) {
  // configure(true) rebuilds a matching pair before each change, so each off answer has one cause:
  // the missing entry, the added Hidden line or the different executable.
  ASSERT_TRUE(configure(place(), true));
  std::filesystem::remove(entry_path(place()));
  EXPECT_FALSE(on());
  ASSERT_TRUE(configure(place(), true));
  std::ofstream(entry_path(place()), std::ios::app) << "Hidden=true\n";
  EXPECT_FALSE(on());
  ASSERT_TRUE(configure(place(), true));
  Place moved = place();
  moved.executable = "/elsewhere/pellora";
  EXPECT_FALSE(configure(moved, std::nullopt).value());
}

TEST_F(LoginItem, DecodesXmlJobsByTheirKeysAndTypes) {
  // A matching desktop entry is written once, so the answer for each case depends on the job
  // alone.
  auto entry = [&] {
    std::filesystem::create_directories(entry_path(place()).parent_path());
    std::ofstream(entry_path(place())) << desktop_entry(expected_job(place()).program_arguments);
  };
  entry();
  struct Case {
    std::string body;
    bool on;
  };
  const std::string ids = "<key>AssociatedBundleIdentifiers</key><array/>";
  // A job reads on only with the expected keys, each once and of the expected type. RunAtLoad must
  // be present and true, an extra key such as KeepAlive turns the answer off, and a string is no
  // substitute for the argument array. The first operand or its neighbour must be a std::string,
  // because two character pointers cannot be added.
  const Case cases[] = {
      {kLabel + ids + kArgs + kRun, true},
      {std::string(kLabel) + kArgs + kRun, true},  // the identifiers may be missing
      {std::string(kLabel) + kArgs + "<key>RunAtLoad</key><false/>", false},
      {kLabel + ids + kArgs + kRun + "<key>KeepAlive</key><true/>", false},
      {std::string(kLabel) + kArgs, false},
      {std::string(kLabel) + kLabel + kArgs + kRun, false},  // a repeated key
      {std::string(kLabel) + "<key>ProgramArguments</key><string>x</string>" + kRun, false},
  };
  for (const auto& c : cases) {
    write_job(xml(c.body));
    EXPECT_EQ(on(), c.on) << c.body;
  }
}

// A binary job whose top dictionary of five entries lists one key twice (1 "Label", 2
// "AssociatedBundleIdentifiers"), written object by object.
std::string binary_job_with_repeated_key(const std::string& executable, char repeated) {
  // Encodes an ASCII string object. Up to 14 characters the length sits in the low half of the
  // marker, so "Label" starts with 0x55. From 15 on the marker is 0x5F, followed by 0x10 and one
  // length byte, so the 24-character executable path starts with 5F 10 18. The single byte limits
  // a value to 255 characters.
  auto text = [](const std::string& value) {
    std::string out(1, static_cast<char>(0x50 | std::min<std::size_t>(value.size(), 0xF)));
    if (value.size() >= 0xF) {
      out.back() = static_cast<char>(0x5F);
      out += static_cast<char>(0x10);
      out += static_cast<char>(value.size());
    }
    return out + value;
  };
  // An object's position in this list is its reference number. 0xD5 opens a dictionary of five
  // entries: five key references, then five value references. With repeated == 1 the keys are
  // 1,1,2,3,4 and the values 5,5,6,7,10, so "Label" appears twice with the same value and only the
  // repetition is wrong. Inserting or moving an object means renumbering these bytes and the array
  // at position 7.
  std::vector<std::string> objects = {
      repeated == 1 ? std::string("\xD5\x01\x01\x02\x03\x04\x05\x05\x06\x07\x0A", 11)
                    : std::string("\xD5\x01\x02\x02\x03\x04\x05\x06\x06\x07\x0A", 11),
      text("Label"),
      text("AssociatedBundleIdentifiers"),
      text("ProgramArguments"),
      text("RunAtLoad"),
      text("app.pellora.desktop"),
      std::string("\xA0", 1),
      std::string("\xA2\x08\x09", 3),
      text(executable),
      text("--autostart"),
      std::string("\x09", 1)};
  std::string out = "bplist00";
  std::string offsets;
  for (const auto& object : objects) {
    // Each offset is stored in one byte, so an object must start below 256. With the fixture's
    // path the last one starts at 149.
    offsets += static_cast<char>(out.size());
    out += object;
  }
  std::size_t table = out.size();
  out += offsets;
  // The 32-byte trailer: six zero bytes, one-byte offsets, one-byte references, then the object
  // count, the top object and the start of the offset table as 8-byte big-endian numbers.
  out += std::string(6, '\0') + "\x01\x01";
  for (std::uint64_t value :
       {std::uint64_t{objects.size()}, std::uint64_t{0}, std::uint64_t{table}})
    for (int shift = 56; shift >= 0; shift -= 8)
      out += static_cast<char>((value >> shift) & 0xFF);
  return out;
}

TEST_F(LoginItem, ABinaryJobWithARepeatedKeyReadsOff) {
  ASSERT_TRUE(configure(place(), true));
  // Confirms that the desktop entry matches before the job is replaced, so the off answers below
  // come from the job.
  ASSERT_TRUE(on());
  for (char repeated : {1, 2}) {
    std::ofstream(job_path(place()), std::ios::binary | std::ios::trunc)
        << binary_job_with_repeated_key(place().executable.string(), repeated);
    EXPECT_FALSE(on()) << int(repeated);
  }
}

TEST_F(LoginItem, OversizedOrNonRegularJobsReadOffAndALinkFailsTheQuery) {
  ASSERT_TRUE(configure(place(), true));
  std::string job = read_file(job_path(place()));
  // Pads the job to exactly one byte above kMaxJobBytes.
  std::ofstream(job_path(place()), std::ios::app)
      << std::string(kMaxJobBytes + 1 - job.size(), ' ');
  EXPECT_FALSE(on());
  std::filesystem::remove(job_path(place()));
  std::filesystem::create_directory(job_path(place()));
  EXPECT_FALSE(on());
  std::filesystem::remove(job_path(place()));
  // The link's target does not exist. configure() is called directly here because on() would
  // record the failed query as a test failure.
  std::filesystem::create_symlink(home / "elsewhere", job_path(place()));
  EXPECT_FALSE(configure(place(), std::nullopt));
  ASSERT_TRUE(configure(place(), true));  // replaces the link with a file
  EXPECT_FALSE(std::filesystem::is_symlink(job_path(place())));
  EXPECT_TRUE(on());
}

TEST(LoginEntry, EscapesExecArguments) {
  struct Case {
    std::string argument;
    std::string exec;
  };
  // A space or a special character puts the argument in quotes, while a percent sign is doubled
  // but needs none. Inside quotes two escapes add up, one for Exec quoting and one for
  // desktop-file strings: a quote, dollar or backtick gets two backslashes in front, and one
  // backslash becomes four.
  const Case cases[] = {
      {"/usr/bin/pellora", "/usr/bin/pellora"},
      {"--autostart", "--autostart"},
      {"/opt/100%/pellora", "/opt/100%%/pellora"},
      {"/opt/my apps/pellora", "\"/opt/my apps/pellora\""},
      {"/opt/a\"b$c`d\\e", "\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\""},
      {"/opt/50% off", "\"/opt/50%% off\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(exec_argument(c.argument), c.exec) << c.argument;
}

TEST(LoginSwitch, OutsideProductionReadsOffAndCannotChange) {
  testing::TempDir home;
  testing::ScopedHome scoped(home.path().c_str());
  EXPECT_EQ(enabled(false, "app.pellora.desktop"), Result<bool>(false));
  // Switching off is refused as well as switching on, and neither attempt may create a folder in
  // the home directory.
  for (bool value : {true, false}) {
    EXPECT_EQ(set_enabled(false, "app.pellora.desktop", value).error(),
              "请在安装后的正式程序中配置开机启动");
  }
  EXPECT_FALSE(std::filesystem::exists(home / "Library"));
}

TEST(LoginSwitch, InProductionWritesBelowHomeAndReadsBack) {
  testing::TempDir home;
  // XDG_CONFIG_HOME is cleared next because a value from the surrounding session could move the
  // autostart entry out of home/.config, where the test looks for it.
  testing::ScopedHome scoped(home.path().c_str());
  ::unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(set_enabled(true, "app.pellora.desktop", true));
  EXPECT_TRUE(std::filesystem::exists(home / "Library/LaunchAgents/app.pellora.desktop.plist"));
  EXPECT_TRUE(std::filesystem::exists(home / ".config/autostart/app.pellora.desktop.desktop"));
  EXPECT_EQ(enabled(true, "app.pellora.desktop"), Result<bool>(true));
  ASSERT_TRUE(set_enabled(true, "app.pellora.desktop", false));
  EXPECT_EQ(enabled(true, "app.pellora.desktop"), Result<bool>(false));
}

}  // namespace
}  // namespace pellora::platform::autostart
