// Shared helpers of the store's tests: a fresh data root per test, tiny document builders and
// direct access to the open repository.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/json.h"
#include "base/sha256.h"
#include "storage/pages.h"
#include "storage/store.h"
#include "support/temp_dir.h"

namespace pellora::storage::testing {

inline json::Value parse(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : json::Value();
}

// {"type":"doc","content":[paragraphs of `texts`]}
inline json::Value doc(std::initializer_list<std::string> texts) {
  json::Array blocks;
  for (const auto& t : texts) {
    json::Object paragraph{{"type", "paragraph"}};
    if (!t.empty())
      paragraph["content"] = json::Array{json::Object{{"type", "text"}, {"text", t}}};
    blocks.push_back(std::move(paragraph));
  }
  return json::Object{{"type", "doc"}, {"content", std::move(blocks)}};
}

inline Page page_of(std::string id, std::uint64_t revision, std::string title,
                    std::initializer_list<std::string> texts = {""}) {
  return Page{std::move(id), 1, revision, std::move(title), doc(texts)};
}

using pellora::testing::read_file;
using pellora::testing::write_file;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("pellora-store-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
  }
  void TearDown() override {
    store_.reset();
    std::filesystem::remove_all(root_);
  }

  Storage& open(bool sweep = true) {
    store_.reset();
    store_ = Storage::open(root_, sweep);
    return *store_;
  }

  // Runs `op` on the open repository; the store must have opened.
  template <class F>
  auto with(F&& op) {
    using T = typename std::invoke_result_t<F, Repository&>::value_type;
    return store_->locked<T>(std::function<Result<T>(Repository&)>(op));
  }

  Result<Receipt> save(const Page& page, std::string request = "r") {
    return with([&](Repository& repo) { return save_with_link(repo, request, page, {}); });
  }

  // Registers an image the way the asset store leaves it: a row and a file named by digest.
  std::string add_asset(const std::string& bytes) {
    const std::string id = sha256_hex(bytes);
    write_file(root_ / "assets" / id, bytes);
    exec("INSERT INTO assets(asset_id, mime, bytes) VALUES('" + id + "', 'image/png', " +
         std::to_string(bytes.size()) + ")");
    return id;
  }

  // One integer of a single-row query.
  std::int64_t scalar(const std::string& sql) {
    auto v = with([&](Repository& repo) -> Result<std::int64_t> {
      auto s = repo.db.prepare(sql);
      if (!s)
        return fail(s.error());
      auto row = s->step();
      if (!row)
        return fail(row.error());
      return *row ? s->integer(0) : -1;
    });
    EXPECT_TRUE(v.has_value()) << sql << ": " << v.error();
    return v.value_or(-1);
  }

  void exec(const std::string& sql) {
    auto done = with([&](Repository& repo) -> Status { return repo.db.exec(sql.c_str()); });
    ASSERT_TRUE(done.has_value()) << done.error();
  }

  std::filesystem::path root_;
  std::unique_ptr<Storage> store_;
};

}  // namespace pellora::storage::testing
