// The note store's figures on 10,000 notes of about 2 KB of mixed Chinese and English.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "base/json.h"
#include "base/sha256.h"
#include "storage/document.h"
#include "storage/pages.h"
#include "storage/retention.h"
#include "storage/search.h"
#include "storage/store.h"
#include "table.h"

namespace pellora::bench {
namespace {

using namespace pellora::storage;

constexpr int kNotes = 10'000;

// Words and Han characters at random; one note in a hundred mentions a zebra.
std::string mixed_text(std::mt19937& random, std::size_t bytes) {
  static const char* kWords[] = {"Note", "meeting", "Plan",   "draft",   "Review",
                                 "TODO", "idea",    "Budget", "release", "Design"};
  std::string out = random() % 100 == 0 ? "zebra " : "";
  // The target counts bytes, not characters, and the last addition may pass it: the longest word
  // with its space is 8 bytes, so a text can end up to 7 bytes beyond.
  while (out.size() < bytes) {
    if (random() % 2) {
      out += kWords[random() % 10];
      out += ' ';
    } else {
      // The range ends at 0x9dff, so each value fits the three-byte form of UTF-8. 0x4e2d, for
      // example, becomes e4 b8 ad.
      const char32_t c = 0x4e00 + random() % 0x5000;  // a Han character, three bytes
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

// A document of one paragraph with one text. Each call moves the generator on, so the order of
// calls decides which text a note gets.
Page note(std::mt19937& random, const std::string& id, std::uint64_t revision) {
  json::Object text{{"type", "text"}, {"text", mixed_text(random, 2000)}};
  json::Object paragraph{{"type", "paragraph"}, {"content", json::Array{text}}};
  return Page{id, 1, revision, "Title " + id,
              json::Object{{"type", "doc"}, {"content", json::Array{paragraph}}}};
}

// A store of its own in a temporary directory, filled with `notes` pages and as many assets, and
// removed again at the end.
struct Fixture {
  std::filesystem::path root;
  std::unique_ptr<Storage> store;

  // Runs `op` on the repository through `locked`. The value type is deduced from what `op`
  // returns, so a lambda whose returns differ in type has to spell out its result.
  template <class F>
  auto with(F&& op) {
    using T = typename std::invoke_result_t<F, Repository&>::value_type;
    return store->locked<T>(std::function<Result<T>(Repository&)>(op));
  }

  explicit Fixture(int notes) {
    // The process id and the number of notes keep the big and the half store apart, as well as two
    // runs at the same time.
    root = std::filesystem::temp_directory_path() /
           ("pellora-bench-" + std::to_string(::getpid()) + "-" + std::to_string(notes));
    std::filesystem::remove_all(root);
    store = Storage::open(root, false);
    // A fixed seed gives the same notes in each run, and makes the smaller store's notes equal to
    // the first ones of the bigger store.
    std::mt19937 random(7);
    (void)with([&](Repository& repo) -> Status {
      // One transaction for the whole filling; a commit for each row would make the set-up far
      // slower.
      PL_TRY(repo.db.exec("BEGIN"));
      // ?4 is used twice: a note's index is both its position and its modification time, so both
      // differ from note to note.
      auto insert = repo.db.prepare(
          "INSERT INTO pages(page_id, schema_version, revision, title, document_json, position, "
          "search_text, modified_at) VALUES(?1, 1, 1, ?2, ?3, ?4, ?5, ?4)");
      auto asset = repo.db.prepare(
          "INSERT INTO assets(asset_id, mime, bytes, orphan_since) VALUES(?1, 'image/png', 1, 1)");
      for (int i = 0; i < notes; ++i) {
        const Page p = note(random, "n" + std::to_string(i), 1);
        insert->bind(1, p.page_id).bind(2, p.title).bind(3, json::write(p.document));
        insert->bind(4, static_cast<std::int64_t>(i)).bind(5, organization::plain(p.document));
        PL_TRY(insert->run());
        // A statement that has run must be reset before it can take the next row's values.
        insert->reset();
        asset->bind(1, sha256_hex(p.page_id));
        PL_TRY(asset->run());
        asset->reset();
      }
      return repo.db.exec("COMMIT");
    });
  }
  ~Fixture() {
    // The store is closed before its directory goes; as a member it would otherwise outlive the
    // removal.
    store.reset();
    std::filesystem::remove_all(root);
  }
};

Row search_row(Fixture& f) {
  const double ours = best_ms(5, [&] {
    (void)f.with([](Repository& repo) { return search::note_search(repo, "Zebra", false, 0); });
  });
  const double bare = best_ms(5, [&] {
    (void)f.with([](Repository& repo) -> Result<std::int64_t> {
      auto s = repo.db.prepare("SELECT count(*) FROM pages WHERE instr(search_text, ?1) > 0");
      if (!s)
        return fail(s.error());
      s->bind(1, std::string_view("zebra"));
      PL_TRY(s->step());
      return s->integer(0);
    });
  });
  return {"one-term search, 10,000 notes", ours, "bare instr(search_text, ?) scan", bare, 1.0};
}

// Rounds of 20 saves alternate with rounds of 20 bare commits, so that both sides meet the same
// disk; the best round of each counts.
Row save_row(Fixture& f) {
  constexpr int kRounds = 5;
  constexpr int kSaves = 20;
  std::mt19937 random(11);
  std::vector<Page> pages;
  // The pages are made before the clock starts. The fixture stored n1 at revision 1, so the 100
  // saves carry revisions 2 to 101, each one above the last.
  for (int i = 0; i < kRounds * kSaves; ++i)
    pages.push_back(note(random, "n1", 2 + i));
  double ours = 1e300;
  double bare = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    ours = std::min(
        ours, best_ms(1, [&] {
          for (int i = 0; i < kSaves; ++i) {
            // Rounds take consecutive slices: round 2 with i = 3 saves page 43, which is revision
            // 45.
            const Page& p = pages[round * kSaves + i];
            (void)f.with([&](Repository& repo) { return save_with_link(repo, "r", p, {}); });
          }
        }));
    bare = std::min(
        bare, best_ms(1, [&] {
          (void)f.with([&](Repository& repo) -> Status {
            // The fixed page id makes each insert replace the same row, so the table does not grow
            // from round to round.
            auto s = repo.db.prepare(
                "INSERT OR REPLACE INTO pages(page_id, schema_version, revision, title, "
                "document_json, position, search_text) VALUES('bare', 1, ?1, 't', ?2, -1, ?3)");
            for (int i = 0; i < kSaves; ++i) {
              const Page& p = pages[round * kSaves + i];
              // A transaction for each row, so that the baseline pays for 20 commits; a single one
              // around the loop would share one commit among them.
              PL_TRY(repo.db.exec("BEGIN IMMEDIATE"));
              s->bind(1, static_cast<std::int64_t>(p.revision)).bind(2, json::write(p.document));
              s->bind(3, organization::plain(p.document));
              PL_TRY(s->run());
              s->reset();
              PL_TRY(repo.db.exec("COMMIT"));
            }
            return {};
          });
        }));
  }
  return {"save a 2 KB page (x20)", ours, "bare durable commit of the row", bare, 2.0};
}

// Linear growth: twice the notes may take about twice the time.
std::vector<Row> growth_rows(Fixture& big, Fixture& half) {
  auto open_ms = [](Fixture& f) {
    return best_ms(5, [&] {
      // The old store is closed before the directory is opened again, so two never have it open
      // together. The closing is part of the measured time.
      f.store.reset();
      f.store = Storage::open(f.root, false);
    });
  };
  auto pass_ms = [](Fixture& f) {
    return best_ms(5, [&] {
      (void)f.with([](Repository& repo) { return maintain(repo, organization::now(), false); });
    });
  };
  // If the half store opens in 10 ms, the baseline is 20 ms: 24 ms for the big one gives 1.2 and
  // passes, 27 ms gives 1.35 and is over.
  return {
      {"open, 10,000 notes and assets", open_ms(big), "2 x open, 5,000", 2 * open_ms(half), 1.3},
      {"retention pass, 10,000 notes and assets", pass_ms(big), "2 x pass, 5,000",
       2 * pass_ms(half), 1.3}};
}

// The initialiser only registers the suite; the stores are built when it runs.
const bool registered = add_suite("storage", [] {
  Fixture big(kNotes);
  Fixture half(kNotes / 2);
  // A braced list is evaluated from left to right, so the search is measured before the saves
  // change the table.
  std::vector<Row> rows{search_row(big), save_row(big)};
  for (auto& row : growth_rows(big, half))
    rows.push_back(std::move(row));
  return rows;
});

}  // namespace
}  // namespace pellora::bench
