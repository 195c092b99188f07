#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <future>
#include <optional>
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

// Another program on the clipboard, over a connection of its own: it takes the clipboard and
// answers the requests that the test hands back, with one text under UTF8_STRING.
class Owner {
 public:
  Owner() : c_(xcb_connect(nullptr, nullptr)) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    clipboard_ = atom("CLIPBOARD");
    targets_ = atom("TARGETS");
    utf8_ = atom("UTF8_STRING");
  }
  ~Owner() { xcb_disconnect(c_); }

  void take() {
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(c_);
  }
  // The next request within `limit`, or none.
  std::optional<xcb_selection_request_event_t> request(std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        std::optional<xcb_selection_request_event_t> got;
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
          got = *reinterpret_cast<xcb_selection_request_event_t*>(event);
        std::free(event);
        if (got)
          return got;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0)
        return std::nullopt;
      pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
      (void)::poll(&fd, 1, static_cast<int>(left.count()) + 1);
    }
  }
  void answer(const xcb_selection_request_event_t& request, std::string_view text) {
    xcb_atom_t property = request.property;
    if (request.target == targets_) {
      const xcb_atom_t list[] = {targets_, utf8_};
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                          2, list);
    } else if (request.target == utf8_) {
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8_, 8,
                          static_cast<std::uint32_t>(text.size()), text.data());
    } else {
      property = XCB_ATOM_NONE;
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(c_);
  }

 private:
  xcb_atom_t atom(std::string_view name) {
    auto cookie = xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, cookie, nullptr);
    xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
  }
  xcb_connection_t* c_;
  xcb_window_t window_ = 0;
  xcb_atom_t clipboard_ = 0, targets_ = 0, utf8_ = 0;
};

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

// A clear that names an ownership older than ours (as one sent before we took the clipboard
// again) leaves what we serve in place.
TEST_F(PasteboardTest, AClearForAnEarlierOwnershipKeepsTheNewerCopy) {
  auto change = write({{"public.utf8-plain-text", "newer"}});
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  auto intern = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
  const xcb_atom_t clipboard = intern->atom;
  std::free(intern);
  auto owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
  ASSERT_TRUE(owner && owner->owner);
  xcb_selection_clear_event_t clear{};
  clear.response_type = XCB_SELECTION_CLEAR;
  clear.time = 1;
  clear.owner = owner->owner;
  clear.selection = clipboard;
  xcb_send_event(c, 0, owner->owner, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&clear));
  std::free(owner);
  // A round trip: the server has queued the clear before any later request of the read.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
  // The watcher handles its events in order: a later read is served after the clear.
  for (int i = 0; i < 2; ++i) {
    auto read = reader_->read(change, false);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(value_of(*read, "public.utf8-plain-text"), "newer") << i;
  }
}

// A stalled owner that answers only after the read gave up, once it has copied again: that
// late answer must not stand for the next read's, which would read as an empty copy.
TEST_F(PasteboardTest, ALateAnswerToAnAbandonedReadIsNotTakenForTheNextOne) {
  Owner owner;
  auto owned_anew = [&] {
    const std::uint32_t before = reader_->sequence();
    owner.take();
    return wait_for([&] { return reader_->sequence() != before; });
  };
  ASSERT_TRUE(owned_anew());
  auto stalled =
      std::async(std::launch::async, [&] { return reader_->read(reader_->sequence(), false); });
  auto held = owner.request(10s);
  ASSERT_TRUE(held);
  EXPECT_FALSE(stalled.get());  // the read's deadline passed
  ASSERT_TRUE(owned_anew());
  owner.answer(*held, "");
  auto read =
      std::async(std::launch::async, [&] { return reader_->read(reader_->sequence(), false); });
  bool first = true;
  while (read.wait_for(0s) != std::future_status::ready) {
    auto request = owner.request(100ms);
    if (!request)
      continue;
    // Slow to answer, so that a reader taking the late answer looks before this one is there.
    if (std::exchange(first, false))
      std::this_thread::sleep_for(100ms);
    owner.answer(*request, "copied again");
  }
  auto got = read.get();
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(value_of(*got, "public.utf8-plain-text"), "copied again");
}

}  // namespace
}  // namespace pellora::native
