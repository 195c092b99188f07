/*
 * Puts attachments into the repository one at a time and builds the editor's node for each. store
 * picks the picture or file branch by the variant's type, then image_node or file_node shapes the
 * JSON from the id the repository gives back. A picture adds only a node, a file adds a node and a
 * record, so files can be shorter than nodes.
 */
#include "files/store.h"

#include <algorithm>

#include "base/json_record.h"
#include "base/utf8.h"
#include "storage/assets.h"

namespace pellora::files {
namespace {

// Images enter a note at most this wide, in points.
constexpr std::uint32_t kInsertWidth = 288;

json::Value file_node(std::string_view ref_id) {
  json::Value node;
  node["attrs"]["refId"] = ref_id;
  node["type"] = "file";
  return node;
}

}  // namespace

json::Value image_node(std::string_view asset_id, std::string_view path, std::uint32_t width,
                       std::uint32_t height) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  // Narrow pictures are not enlarged: 200 × 100 stays 200 and 100.0, while 1000 × 500 becomes 288
  // wide and 288 × 500 / 1000 = 144.0 high.
  const std::uint32_t shown = std::min(width, kInsertWidth);
  json::Value node;
  json::Value& attrs = node["attrs"];
  attrs["alt"] = utf8::valid(name) && !name.empty() ? name : std::string_view("图片");
  attrs["assetId"] = asset_id;
  // Kept as a fraction even when integral: the editor stores the height unrounded.
  attrs["height"] = width == 0 ? 0.0 : static_cast<double>(shown) * height / width;
  attrs["src"] = nullptr;
  attrs["width"] = shown;
  node["type"] = "image";
  return node;
}

Result<Input> store(storage::Repository& repo, std::vector<Attachment>& attachments) {
  Input input;
  for (Attachment& attachment : attachments) {
    if (auto* picture = std::get_if<ImageAttachment>(&attachment)) {
      if (!picture->image)
        return fail(picture->image.error());
      auto imported = storage::import_image(repo, *picture->image);
      if (!imported)
        return fail(std::move(imported).error());
      input.nodes.push_back(
          image_node(imported->asset_id, picture->path, imported->width, imported->height));
      continue;
    }
    auto ref = storage::files::register_local(
        repo, std::move(std::get<platform::fs::LocalFile>(attachment)));
    if (!ref)
      return fail(std::move(ref).error());
    // ref_id has to be read before the next line moves the record away.
    input.nodes.push_back(file_node(ref->ref_id));
    input.files.push_back(std::move(*ref));
  }
  return input;
}

}  // namespace pellora::files
