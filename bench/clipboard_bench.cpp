// The clipboard history's search over 5,000 entries of about 600 bytes of mixed Chinese and
// English, against a bare instr scan of the same rows.
#include <unistd.h>

#include <filesystem>
#include <random>

#include "clipboard_history/store.h"
#include "table.h"

namespace pellora::bench {
namespace {

using namespace pellora::clipboard_history;

constexpr int kEntries = 5'000;

// Words and Han characters at random; one entry in a hundred mentions a zebra.
std::string copied_text(std::mt19937& random, std::size_t bytes) {
  static const char* kWords[] = {"Copy", "link",  "Invoice", "address", "Meeting",
                                 "code", "Token", "draft",   "Reply",   "order"};
  std::string out = random() % 100 == 0 ? "Zebra " : "";
  while (out.size() < bytes) {
    if (random() % 2) {
      out += kWords[random() % 10];
      out += ' ';
    } else {
      const char32_t c = 0x4e00 + random() % 0x5000;
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

std::vector<Row> search_rows() {
  auto root = std::filesystem::temp_directory_path() /
              ("pellora-bench-history-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  auto history = store::History::open(root);
  if (!history)
    return {};
  // Filling is not what is measured: no flush to disk for each of the 5,000 copies.
  (void)history->db().exec("PRAGMA synchronous=OFF; UPDATE config SET max_entries=5000");
  std::mt19937 random(11);
  for (int i = 0; i < kEntries; ++i) {
    std::string text = copied_text(random, 600);
    formats::Snapshot copy{{formats::Format{"public.utf8-plain-text", text}}};
    derived::Derived derived;
    derived.text = text;
    (void)history->record(copy, derived, i);
  }
  auto bare = history->db().prepare(
      "SELECT id,substr(text,1,240),copied_at,used_at,sort_order,kind,files,width,height "
      "FROM entries WHERE ?1='' OR instr(text,?1)>0 ORDER BY sort_order DESC LIMIT ?2");
  if (!bare)
    return {};
  const double bare_ms = best_ms(20, [&] {
    bare->reset();
    bare->bind(1, "zebra").bind(2, std::int64_t{kEntries});
    while (bare->step().value_or(false)) {
    }
  });
  const double ours_ms = best_ms(20, [&] { (void)history->list("zebra", kEntries); });
  std::filesystem::remove_all(root);
  return {{"clipboard search, 5,000 entries", ours_ms, "bare instr scan of them", bare_ms, 1.5}};
}

const bool registered = add_suite("clipboard", search_rows);

}  // namespace
}  // namespace pellora::bench
