/*
 * Decodes an image held in memory and answers only its info, dropping the pixels. The cheap
 * refusals come first: window, mode, body, size. The import slot is tried only after them, so a
 * request refused early does not occupy it.
 */
#include "files/validate_drop_image.h"

#include <exception>
#include <string>

#include "image/limits.h"

namespace pellora::files {

Result<image::ImageInfo> validate_drop_image(std::string_view label,
                                             std::optional<std::string_view> raw_body,
                                             image::ImportSlot& slot, bool enabled) {
  if (label != "main")
    return fail("Only the main window may mutate the sample");
  if (!enabled)
    return fail("图片校验仅用于 POC-04");
  if (!raw_body)
    return fail("需要二进制图片数据");
  if (raw_body->size() > image::kMaxInputBytes)
    return fail("每张图片须在 8 MiB 以内");
  // Held until the function returns, whichever way it does; a slot already taken answers busy at
  // once.
  auto permit = slot.try_take();
  if (!permit)
    return fail(std::string(image::kImportBusy));
  try {
    auto decoded = image::decode(*raw_body);
    if (!decoded)
      return fail(std::move(decoded).error());
    return std::move(decoded->info);
  } catch (const std::exception&) {
    // An allocation that threw: the check did not complete.
    return fail("图片校验中断");
  }
}

void add_validate_drop_image(shell::Commands& commands, image::ImportSlot& slot, bool enabled) {
  // slot is captured by reference, enabled by value and so fixed at registration.
  commands.add("validate_drop_image", shell::Runs::async, shell::raw_body,
               [&slot, enabled](const shell::Caller& caller, std::optional<std::string_view> body) {
                 return validate_drop_image(caller.label, body, slot, enabled);
               });
}

}  // namespace pellora::files
