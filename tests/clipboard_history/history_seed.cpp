// Fills a clipboard history through the store's own recording, for the end-to-end tests:
//   history_seed <data root> <count>
// raises the limit to 5,000 and records <count> numbered text copies, then a web link, a rich text
// copy, a file list and a picture, so that the newest entries show every kind of row.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "clipboard_history/derived.h"
#include "clipboard_history/pasteboard_values.h"
#include "clipboard_history/store.h"
#include "image/png_encode.h"

namespace history = pellora::clipboard_history;

namespace {

std::string picture() {
  pellora::image::Raster raster;
  raster.width = 96;
  raster.height = 64;
  raster.stride = raster.width * 4;
  raster.pixels.reset(new std::uint8_t[raster.stride * raster.height]);
  for (std::uint32_t y = 0; y < raster.height; ++y) {
    for (std::uint32_t x = 0; x < raster.width; ++x) {
      std::uint8_t* p = raster.row(y) + x * 4;
      p[0] = static_cast<std::uint8_t>(60 + x * 2);
      p[1] = static_cast<std::uint8_t>(120 + y);
      p[2] = 220;
      p[3] = 255;
    }
  }
  auto png = pellora::image::encode_png(raster);
  return png ? *png : std::string();
}

bool record(history::store::History& h, history::formats::Snapshot snapshot, std::int64_t at) {
  auto derived = history::derived::prepare(snapshot);
  if (!derived) {
    std::cerr << derived.error() << '\n';
    return false;
  }
  auto stored = h.record(snapshot, *derived, at);
  if (!stored)
    std::cerr << stored.error() << '\n';
  return stored.has_value();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: history_seed <data root> <count>\n";
    return 2;
  }
  auto opened = history::store::History::open(argv[1]);
  if (!opened) {
    std::cerr << opened.error() << '\n';
    return 1;
  }
  // The largest limit the settings allow, so that every seeded copy stays.
  if (auto raised = opened->db().exec("UPDATE config SET max_entries=5000 WHERE id=1"); !raised) {
    std::cerr << raised.error() << '\n';
    return 1;
  }
  const int count = std::atoi(argv[2]);
  std::int64_t at = 1'700'000'000'000;
  namespace f = history::formats;
  for (int i = 1; i <= count; ++i) {
    std::string text = "剪贴板条目 " + std::to_string(i) + " · entry " + std::to_string(i);
    if (!record(*opened, {{{std::string(f::kPlainText), text}}}, at++))
      return 1;
  }
  const bool ok =
      record(*opened, {{{std::string(f::kPlainText), "https://example.org/clipboard"}}}, at++) &&
      record(*opened,
             {{{std::string(f::kHtml), "<p><b>加粗的</b>富文本段落</p>"},
               {std::string(f::kPlainText), "加粗的富文本段落"}}},
             at++) &&
      record(*opened, {{*history::native::files({"/etc/hostname", "/etc/os-release"})}}, at++) &&
      record(*opened, {{{std::string(f::kPng), picture()}}}, at++) &&
      record(*opened, {{{std::string(f::kPlainText), "第一行文字\n第二行：预览里能看到整段。"}}},
             at++);
  return ok ? 0 : 1;
}
