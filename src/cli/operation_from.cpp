/*
 * Builds the protocol Operation for a parsed command line, reading whatever text, file or standard
 * input it needs. operation_from checks string options first, then picks a branch by command name.
 * Branches with input go through read_limit, which bounds the size, checks UTF-8 and drops byte
 * order marks from files and standard input. Paths pass through protocol_path, and plain
 * replacement text through text_document. A failure comes back as a message in the Result, and the
 * first one ends the work.
 */
#include "cli/operation_from.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/unique_fd.h"
#include "base/utf8.h"
#include "protocol/sys_error.h"

namespace pellora::cli {
namespace {

using protocol::Operation;
using protocol::OpKind;

constexpr std::string_view kTooLarge = "Input exceeds size limit";
constexpr std::string_view kNotUtf8 = "Expected UTF-8 text";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string os_error(int code) {
  return protocol::SysError{code, {}}.message();
}

// Reads at most limit + 1 bytes: the extra one shows that the input is too large without reading
// the rest. With a limit of 10, an eleventh byte ends the loop and fails, while exactly 10 bytes
// followed by end of file succeed. As want is at least 1, a read of 0 can only mean end of file.
Result<std::string> read_bounded(int fd, std::size_t limit) {
  std::string out;
  char buffer[65536];
  while (out.size() <= limit) {
    std::size_t want = std::min(sizeof buffer, limit + 1 - out.size());
    ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return fail(os_error(errno));
    if (n == 0)
      break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  if (out.size() > limit)
    return fail(std::string(kTooLarge));
  return out;
}

// Every string option is UTF-8 text; a split surrogate pair never leaves this process.
Status check_text(std::initializer_list<const std::string*> values) {
  for (const auto* v : values)
    if (!utf8::valid(*v))
      return fail(std::string(kNotUtf8));
  return {};
}

Result<json::Value> strings_of(const std::vector<std::string>& values) {
  json::Array out;
  for (const auto& v : values) {
    PL_TRY(check_text({&v}));
    out.emplace_back(v);
  }
  return json::Value(std::move(out));
}

// One bad path fails the whole list, so no partial list is returned.
Result<json::Value> paths_of(const std::vector<std::string>& values) {
  json::Array out;
  for (const auto& v : values) {
    auto path = protocol_path(v);
    if (!path)
      return fail(path.error());
    out.emplace_back(*path);
  }
  return json::Value(std::move(out));
}

Result<json::Value> json_input(const Cli& cli, int stdin_fd) {
  // For a file or standard input, a leading byte order mark is gone before the text reaches the
  // JSON parser.
  auto text = read_limit(cli.input, kJsonLimit, stdin_fd);
  if (!text)
    return fail(text.error());
  return json::parse(*text);
}

}  // namespace

Result<std::string> read_limit(const Input& input, std::size_t limit, int stdin_fd) {
  std::string text;
  if (input.text) {
    if (input.text->size() > limit)
      return fail(std::string(kTooLarge));
    text = *input.text;
  } else {
    // Stays empty when standard input is read, so the choice below falls to stdin_fd, which this
    // function never closes.
    UniqueFd file;
    if (input.file) {
      file.reset(::open(input.file->c_str(), O_RDONLY | O_CLOEXEC));
      if (!file)
        return fail(os_error(errno));
    }
    auto read = read_bounded(file ? file.get() : stdin_fd, limit);
    if (!read)
      return read;
    text = std::move(*read);
  }
  if (!utf8::valid(text))
    return fail(std::string(kNotUtf8));
  // Only files and standard input lose their marks; --text is kept as given. Every leading mark
  // goes, so two in a row remove 6 bytes. The limit was applied earlier, with the marks included.
  if (!input.text) {
    std::size_t skip = 0;
    while (std::string_view(text).substr(skip).starts_with(kBom))
      skip += kBom.size();
    text.erase(0, skip);
  }
  return text;
}

// Makes a path absolute by text alone, without looking the path up. With the working directory
// /work, "a/./b//" becomes "/work/a/b/": empty and "." parts go, and one trailing slash stays. A
// ".." part is kept, since after a symbolic link, folding it away could name another file.
Result<std::string> protocol_path(const std::filesystem::path& path) {
  const std::string& given = path.native();
  if (given.empty())
    return fail("cannot make an empty path absolute");
  std::string joined = given;
  if (given.front() != '/') {
    // Given a null buffer, getcwd allocates the result, which has to be freed once copied.
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
      return fail(os_error(errno));
    joined = std::string(cwd) + "/" + given;
    std::free(cwd);
  }
  std::string out;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos)
      end = joined.size();
    std::string_view part(joined.data() + start, end - start);
    if (!part.empty() && part != ".")
      out.append("/").append(part);
    start = end + 1;
  }
  // No parts remain for "/" or "//", and both become the root.
  if (out.empty())
    out = "/";
  else if (joined.back() == '/')
    out.push_back('/');
  // Checked after joining, because the working directory can bring in invalid bytes too.
  if (!utf8::valid(out))
    return fail("Expected a UTF-8 file path");
  return out;
}

// Makes one paragraph per line, after turning CR LF and lone CR into LF. "a\r\n\r\nb" gives three
// paragraphs, the middle one without content. A final line break adds an empty paragraph, and
// empty text gives a single empty one.
json::Value text_document(std::string_view text) {
  std::string unified;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      unified.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      unified.push_back(text[i]);
    }
  }
  json::Array paragraphs;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = unified.find('\n', start);
    std::string_view piece = std::string_view(unified).substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    json::Object paragraph{{"type", "paragraph"}};
    if (!piece.empty())
      paragraph.emplace("content",
                        json::Array{json::Object{{"type", "text"}, {"text", std::string(piece)}}});
    paragraphs.emplace_back(std::move(paragraph));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return json::Object{{"type", "doc"}, {"content", std::move(paragraphs)}};
}

Result<Operation> operation_from(const Cli& c, int stdin_fd) {
  // Runs before any input is read, so a bad option leaves standard input untouched. The paths and
  // the list of ids are checked in their own branches, by protocol_path and strings_of.
  PL_TRY(check_text({&c.id, &c.query, &c.title, &c.name, &c.block, &c.asset, &c.scope}));
  const std::string& cmd = c.command;
  // Called only in branches that take text, so other commands never wait on standard input.
  auto text_input = [&]() { return read_limit(c.input, kTextLimit, stdin_fd); };
  if (cmd == "status")
    return Operation(OpKind::status);
  if (cmd == "import-icon") {
    auto path = protocol_path(c.path);
    if (!path)
      return fail(path.error());
    return Operation(OpKind::import_icon,
                     {{"path", *path}, {"name", c.name}, {"poster", c.poster}});
  }
  if (cmd == "result") {
    // The parser accepts the three options only together, so testing one is enough.
    if (!c.request_id)
      return fail("result requires original --request-id, --instance and --expires-at");
    return Operation(OpKind::result);
  }
  if (cmd == "list")
    return Operation(OpKind::list, {{"scope", c.scope}, {"offset", c.offset}, {"limit", c.limit}});
  if (cmd == "search")
    return Operation(
        OpKind::search,
        {{"query", c.query}, {"scope", c.scope}, {"offset", c.offset}, {"limit", c.limit}});
  if (cmd == "create" || cmd == "append") {
    auto text = text_input();
    if (!text)
      return fail(text.error());
    if (cmd == "create")
      return Operation(OpKind::create, {{"title", c.title}, {"text", *text}});
    return Operation(OpKind::append, {{"id", c.id}, {"text", *text}});
  }
  if (cmd == "read")
    return Operation(OpKind::read, {{"id", c.id}, {"scope", c.scope}});
  if (cmd == "attach") {
    auto paths = paths_of(c.paths);
    if (!paths)
      return fail(paths.error());
    return Operation(OpKind::attach,
                     {{"id", c.id}, {"paths", *paths}, {"referenceOnly", c.as_files}});
  }
  if (cmd == "attachments")
    return Operation(OpKind::attachments,
                     {{"id", c.id}, {"scope", c.scope}, {"offset", c.offset}, {"limit", c.limit}});
  if (cmd == "image")
    return Operation(OpKind::image, {{"id", c.id}, {"asset", c.asset}, {"scope", c.scope}});
  if (cmd == "rename")
    return Operation(OpKind::rename, {{"id", c.id}, {"revision", c.revision}, {"title", c.title}});
  if (cmd == "replace") {
    // Both formats end as a document: JSON is parsed as given, while text is wrapped in
    // paragraphs.
    json::Value document;
    if (c.replace_format == "document") {
      auto parsed = json_input(c, stdin_fd);
      if (!parsed)
        return fail(parsed.error());
      document = std::move(*parsed);
    } else {
      auto text = text_input();
      if (!text)
        return fail(text.error());
      document = text_document(*text);
    }
    return Operation(OpKind::replace,
                     {{"id", c.id}, {"revision", c.revision}, {"document", std::move(document)}});
  }
  if (cmd == "edit-text") {
    auto text = text_input();
    if (!text)
      return fail(text.error());
    return Operation(OpKind::edit_text, {{"id", c.id},
                                         {"revision", c.revision},
                                         {"block", c.block},
                                         {"from", c.from},
                                         {"to", c.to},
                                         {"text", *text}});
  }
  if (cmd == "replace-block") {
    auto node = json_input(c, stdin_fd);
    if (!node)
      return fail(node.error());
    return Operation(
        OpKind::replace_block,
        {{"id", c.id}, {"revision", c.revision}, {"block", c.block}, {"node", std::move(*node)}});
  }
  if (cmd == "task")
    return Operation(OpKind::task, {{"id", c.id},
                                    {"revision", c.revision},
                                    {"block", c.block},
                                    {"checked", c.checked == "true"}});
  if (cmd == "reorder") {
    auto ids = strings_of(c.ids);
    if (!ids)
      return fail(ids.error());
    return Operation(OpKind::reorder, {{"ids", *ids}});
  }
  if (cmd == "archive" || cmd == "unarchive" || cmd == "restore") {
    OpKind kind = cmd == "archive"     ? OpKind::archive
                  : cmd == "unarchive" ? OpKind::unarchive
                                       : OpKind::restore;
    return Operation(kind, {{"id", c.id}, {"revision", c.revision}});
  }
  if (cmd == "open")
    return Operation(OpKind::open, {{"id", c.id}});
  if (cmd == "expand")
    return Operation(OpKind::expand);
  // Whatever matched nothing above becomes collapse. parse admits only declared subcommands, so a
  // newly declared one needs its own branch before this point.
  return Operation(OpKind::collapse);
}

}  // namespace pellora::cli
