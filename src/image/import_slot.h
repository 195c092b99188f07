// The image import slot: one permit for the whole process, the right to import one image or
// icon at a time. It lives here, beside the decoder it guards, because its holders sit in
// several layers (note images in storage/, icons, dropped and pasted files in files/, the
// agent host) and image/ is above all of them. app/ makes the one slot and hands it to each.
// Commands that refuse to wait use `try_take`; collections wait with `take`. A permit goes
// back when it is destroyed, also when its command is abandoned by an exception.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace pellora::image {

inline constexpr std::string_view kImportBusy = "正在处理另一张图片，请稍后再试";

class ImportSlot {
 public:
  class Permit {
   public:
    Permit(Permit&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}
    Permit& operator=(Permit&&) = delete;
    Permit(const Permit&) = delete;
    ~Permit();

   private:
    friend class ImportSlot;
    explicit Permit(ImportSlot* slot) : slot_(slot) {}
    ImportSlot* slot_;
  };

  ImportSlot() = default;
  ImportSlot(const ImportSlot&) = delete;
  ImportSlot& operator=(const ImportSlot&) = delete;

  // The permit when it is free, at once; none when another holder has it.
  std::optional<Permit> try_take();
  // Waits until the permit is free; none once the slot is closed.
  std::optional<Permit> take();
  // At shutdown: releases every waiter; later takes answer none.
  void close();

 private:
  void give_back();

  std::mutex mutex_;
  std::condition_variable freed_;
  bool held_ = false;
  bool closed_ = false;
};

}  // namespace pellora::image
