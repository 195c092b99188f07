/*
 * Checks how shortcut text typed by a user becomes a key combination or a message. outcome()
 * reduces the result of parse() to one string, so accepted, empty and refused input can be
 * compared in the same way.
 */
#include "system_entry/shortcut.h"

#include <gtest/gtest.h>

#include <string>

namespace pellora::system_entry {
namespace {

// There are three results: the error message, "none" for empty text, which is valid and means no
// shortcut, or the normalised name. That name lists modifiers in the fixed order shift, control,
// alt, super, whatever order was typed.
std::string outcome(std::string_view text) {
  auto key = parse(text);
  if (!key)
    return key.error();
  return *key ? platform::shortcuts::text_form(**key) : "none";
}

TEST(ShortcutParse, AcceptsCombinationsAndNamesThemInTheServiceForm) {
  EXPECT_EQ(outcome("Super+Alt+F9"), "alt+super+F9");
  EXPECT_EQ(outcome("Ctrl+Backquote"), "control+Backquote");
  EXPECT_EQ(outcome("shift+ctrl+alt+super+f20"), "shift+control+alt+super+F20");
  EXPECT_EQ(outcome("Alt+k"), "alt+KeyK");
  EXPECT_EQ(outcome("Super+Shift+KeyC"), "shift+super+KeyC");
  EXPECT_EQ(outcome("Super+Alt+KeyC"), "alt+super+KeyC");
  EXPECT_EQ(outcome("Ctrl+Numpad7"), "control+Numpad7");
  // Shift alone is enough with a key that types nothing.
  EXPECT_EQ(outcome("Shift+F9"), "shift+F9");
  EXPECT_EQ(outcome("Shift+ArrowUp"), "shift+ArrowUp");
  EXPECT_EQ(outcome("Shift+Super+KeyN"), "shift+super+KeyN");
  EXPECT_EQ(outcome(""), "none");
}

TEST(ShortcutParse, RefusesWithTheFirstRuleThatFails) {
  const std::string invalid = "快捷键无效，请使用 Super+Alt+F9 等组合";
  const std::string menu = "这个快捷键已用于编辑或应用菜单，请换一个";
  const std::string media = "请使用普通按键或功能键，暂不支持媒体键";
  struct Case {
    std::string text;
    std::string message;
  };
  // Several inputs break more than one rule, and the expected message fixes which check comes
  // first: 129 plus signs are also malformed, but the length is reported. F20 is accepted above,
  // so F21 marks the end of the function keys.
  const Case cases[] = {
      {std::string(129, '+'), "快捷键过长"},
      {"Super+Alt", invalid},
      {"Alt+F9+Super", invalid},
      {"Alt+F9+F10", invalid},
      {"Ctrl++", invalid},
      {"Hyperdrive+F9", invalid},
      {"F5", "请使用带修饰键的快捷键"},
      {"Ctrl+MediaPlayPause", media},
      {"Super+Alt+ScrollLock", media},
      {"Alt+F21", media},
      {"Super+KeyQ", menu},
      {"Super+Shift+KeyZ", menu},
      // Ctrl stands for Command: its editing shortcuts are reserved too.
      {"Ctrl+V", menu},
      {"Ctrl+Shift+Slash", menu},
      // Shift alone with a key that types: every capital N typed anywhere would be taken.
      {"Shift+KeyN", kShiftOnly},
      {"Shift+Digit1", kShiftOnly},
      {"Shift+Space", kShiftOnly},
      {"Shift+Slash", kShiftOnly},
      {"Shift+NumpadAdd", kShiftOnly},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(c.text), c.message) << c.text;
}

TEST(ShortcutParse, ExactlyTheLimitStillParses) {
  // The length is 10 + 29 * 4 + 2 = 128 bytes. Repeated modifiers are allowed and count once, so
  // the result has just control and alt; four more bytes exceed the limit.
  std::string text = "Ctrl+Ctrl+";
  for (int i = 0; i < 29; ++i)
    text += "Alt+";
  text += "F9";
  ASSERT_EQ(text.size(), kMaxShortcutBytes);
  EXPECT_EQ(outcome(text), "control+alt+F9");
  EXPECT_EQ(outcome("Alt+" + text), "快捷键过长");
}

}  // namespace
}  // namespace pellora::system_entry
