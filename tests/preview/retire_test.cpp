// The idle retirement of the preview window on a real X display: a hidden preview is destroyed
// once its idle time has passed, but never while an update is being prepared or installed, since
// the installer waits for an answer from every window it found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <ostream>
#include <thread>

#include "image/png_encode.h"
#include "image/raster.h"
#include "native/desktop_fixture.h"
#include "native/display.h"
#include "preview/preview.h"
#include "storage/assets.h"

namespace pellora::preview {
namespace {

namespace fs = std::filesystem;
using testing::pump_until;

std::string png() {
  auto raster = image::allocate(4, 3, image::Layout::gray);
  std::fill_n(raster->pixels.get(), raster->stride * 3, std::uint8_t{90});
  return *image::encode_png(*raster);
}

struct Case {
  const char* update;  // "none", "preparing" or "installing"
  bool kept;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.update;
}

class Retire : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!testing::ensure_display())
      GTEST_SKIP() << "no X display and no Xvfb";
    // Not the test desktop's web-view folder ("pellora-preview-retire-<pid>"), which its web
    // processes still write to while this one is removed.
    root_ = fs::temp_directory_path() / ("pellora-retire-notes-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    store_ = storage::Storage::open(root_, false);
    ASSERT_TRUE(store_->ready()) << store_->open_error().value_or("");
    auto imported = store_->locked<storage::ImportedImage>(
        [](storage::Repository& repo) { return storage::import_image(repo, png()); });
    ASSERT_TRUE(imported) << imported.error();
    asset_ = imported->asset_id;
    ASSERT_TRUE(desk_.start("preview-retire"));
    Hooks hooks;
    hooks.create_window = [this] {
      native::WindowSpec window;
      window.label = "preview";
      window.route = "index.html?window=preview";
      window.floating = true;
      window.min_width = window.min_height = 1;
      return desk_.desktop->create_window(window);
    };
    preview_ = std::make_unique<Preview>(*desk_.desktop, *store_, *lease_, pool_, std::move(hooks),
                                         std::chrono::milliseconds(0));
  }
  void TearDown() override {
    preview_.reset();
    fs::remove_all(root_);
  }

  // Ends every retirement that was started; the pool joins them while the main loop runs.
  void finish_retirements() {
    std::atomic<bool> done = false;
    std::thread joiner([&] {
      pool_.shutdown();
      done = true;
    });
    EXPECT_TRUE(pump_until([&] { return done.load(); }));
    joiner.join();
  }

  fs::path root_;
  std::unique_ptr<storage::Storage> store_;
  std::shared_ptr<lease::UpdateLease> lease_ = lease::UpdateLease::create();
  testing::TestDesktop desk_;
  Pool pool_;
  std::unique_ptr<Preview> preview_;
  std::string asset_;
};

TEST_P(Retire, AHiddenPreviewGoesOnlyWhenNoUpdateIsUnderWay) {
  const auto [update, kept] = GetParam();
  ASSERT_TRUE(preview_->open("main", asset_));
  ASSERT_TRUE(desk_.desktop->has_window("preview"));
  if (std::string_view(update) != "none")
    lease_->set_preparing(true);
  if (std::string_view(update) == "installing")
    lease_->set_installing(true);
  ASSERT_TRUE(preview_->hide(1, false));
  finish_retirements();
  EXPECT_EQ(desk_.desktop->has_window("preview"), kept);
}

INSTANTIATE_TEST_SUITE_P(Updates, Retire,
                         ::testing::Values(Case{"none", false}, Case{"preparing", true},
                                           Case{"installing", true}),
                         [](const auto& info) { return std::string(info.param.update); });

}  // namespace
}  // namespace pellora::preview
