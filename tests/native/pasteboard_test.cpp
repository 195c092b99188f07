#include <gtest/gtest.h>

#include <thread>

#include "display.h"
#include "native/pasteboard.h"

namespace pellora::native {
namespace {

using namespace std::chrono_literals;

bool wait_for(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

std::string value_of(const std::vector<Offer>& offers, std::string_view name) {
  for (const Offer& offer : offers)
    if (offer.name == name)
      return offer.bytes;
  return "<missing>";
}

class PasteboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::ensure_display())
      GTEST_SKIP() << "no display";
    auto writer = Pasteboard::open();
    auto reader = Pasteboard::open();
    ASSERT_TRUE(writer) << writer.error();
    ASSERT_TRUE(reader) << reader.error();
    writer_ = std::move(*writer);
    reader_ = std::move(*reader);
  }
  // Writes and waits until the reading side has seen that write.
  std::uint32_t write(std::vector<Offer> offers) {
    const std::uint32_t target = reader_->sequence() + 1;
    auto change = writer_->write(std::move(offers));
    EXPECT_TRUE(change) << (change ? "" : change.error());
    EXPECT_TRUE(wait_for([&] { return reader_->sequence() >= target; }));
    return reader_->sequence();
  }
  std::unique_ptr<Pasteboard> writer_;
  std::unique_ptr<Pasteboard> reader_;
};

TEST_F(PasteboardTest, ValuesComeBackWholeLargeOnesInChunks) {
  std::string image(3u << 20, '\0');
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<char>(i * 7 % 251);
  const std::string marker(24, 'm');
  auto change = write({{"public.utf8-plain-text", "héllo"},
                       {"public.html", "<b>héllo</b>"},
                       {"public.png", image},
                       {"com.pellora.clipboard.operation.v1", marker}});
  auto read = reader_->read(change, false);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(value_of(*read, "public.utf8-plain-text"), "héllo");
  EXPECT_EQ(value_of(*read, "public.html"), "<b>héllo</b>");
  EXPECT_TRUE(value_of(*read, "public.png") == image);
  EXPECT_EQ(value_of(*read, "com.pellora.clipboard.operation.v1"), marker);
  EXPECT_FALSE(reader_->read(change - 1, false));  // a stale change count reads nothing
}

TEST_F(PasteboardTest, FileListsTravelAsTheirUrls) {
  const std::string urls = R"(["file:///tmp/a%20b.txt","file:///tmp/c.txt"])";
  auto change = write({{"public.file-url", urls}, {"public.utf8-plain-text", "ignored"}});
  auto read = reader_->read(change, true);
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ(value_of(*read, "public.file-url"), urls);
}

TEST_F(PasteboardTest, UnknownNamesAreRefusedAndAnOwnersExitReadsAsNothing) {
  auto change = write({{"public.utf8-plain-text", "kept"}});
  EXPECT_FALSE(writer_->write({{"public.utf8-plain-text", "x"}, {"text/evil", "x"}}));
  EXPECT_EQ(reader_->sequence(), change);
  writer_.reset();
  ASSERT_TRUE(wait_for([&] { return reader_->sequence() != change; }));
  auto read = reader_->read(reader_->sequence(), false);
  ASSERT_TRUE(read) << read.error();
  EXPECT_TRUE(read->empty());
}

}  // namespace
}  // namespace pellora::native
