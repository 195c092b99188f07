/*
 * Names a format by comparing leading bytes with fixed signatures, in order, and the first match
 * wins. SVG has no fixed signature, so its text search runs last. The other two functions sort the
 * named formats into those that may be imported, which have a media type, and the rest.
 */
#include "image/format.h"

namespace pellora::image {
namespace {

// `substr` shortens to what is there, so input shorter than the signature compares unequal.
bool starts(std::string_view bytes, std::string_view signature) {
  return bytes.substr(0, signature.size()) == signature;
}

// SVG is text: a root element named svg, perhaps after a declaration, comments or a BOM.
bool looks_like_svg(std::string_view bytes) {
  // A root element that begins after the first 512 bytes isn't found, and the file stays unknown.
  std::string_view head = bytes.substr(0, 512);
  if (starts(head, "\xEF\xBB\xBF"))
    head.remove_prefix(3);
  const auto first = head.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || head[first] != '<')
    return false;
  return head.find("<svg") != std::string_view::npos;
}

}  // namespace

Format recognise(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (starts(bytes, "\x89PNG\r\n\x1a\n"sv))
    return Format::png;
  if (starts(bytes, "\xFF\xD8\xFF"sv))
    return Format::jpeg;
  // RIFF also wraps other kinds of file, such as WAV, so bytes 8 to 11 decide. The length test
  // comes first because `substr` throws when its start lies past the end.
  if (bytes.size() >= 12 && starts(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP")
    return Format::webp;
  if (starts(bytes, "BM"))
    return Format::bmp;
  if (starts(bytes, "GIF87a") || starts(bytes, "GIF89a"))
    return Format::gif;
  if (starts(bytes, "II*\0"sv) || starts(bytes, "MM\0*"sv))
    return Format::tiff;
  // The `sv` suffix keeps the zero bytes. As plain literals these would end at the first zero and
  // become empty, and every input starts with an empty signature.
  if (starts(bytes, "\0\0\1\0"sv) || starts(bytes, "\0\0\2\0"sv))
    return Format::ico;
  if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp")
    return Format::heif;
  if (starts(bytes, "8BPS"))
    return Format::psd;
  if (starts(bytes, "\xFF\x0A"sv) || starts(bytes, "\0\0\0\x0CJXL "sv))
    return Format::jpeg_xl;
  if (looks_like_svg(bytes))
    return Format::svg;
  return Format::unknown;
}

bool importable(Format format) {
  return format == Format::png || format == Format::jpeg || format == Format::webp ||
         format == Format::bmp;
}

std::string_view mime(Format format) {
  switch (format) {
    case Format::png:
      return "image/png";
    case Format::jpeg:
      return "image/jpeg";
    case Format::webp:
      return "image/webp";
    case Format::bmp:
      return "image/bmp";
    default:
      return {};
  }
}

}  // namespace pellora::image
