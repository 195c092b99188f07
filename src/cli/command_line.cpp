/*
 * Turns argv into a Cli record by declaring the whole grammar to CLI11 and letting it store values
 * directly in the record's fields. parse creates the record, has declare bind the options to it,
 * then joins and screens the arguments before the parser sees them. Small helpers add the same
 * option to several subcommands, which can share fields because exactly one subcommand is
 * accepted. That subcommand's callback records its name, by which operation_from later picks the
 * operation. Help, version and usage errors end as a status without a record.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string_view>

namespace pellora::cli {
namespace {

const std::vector<std::string> kPagingScopes = {"all", "daily", "archived", "deleted"};
const std::vector<std::string> kPageScopes = {"all", "deleted"};

using Sub = CLI::App*;

// Numbers are plain decimal digits that fit 64 bits: the parser's own conversion would also
// take a sign (wrapping "-1" round to the largest revision), a base prefix, digit separators
// or a value past 64 bits. The 32-bit options are bounded by the parser itself.
const CLI::Validator kDecimal(
    [](const std::string& value) -> std::string {
      std::uint64_t number = 0;
      const char* end = value.data() + value.size();
      auto [stop, error] = std::from_chars(value.data(), end, number);
      // from_chars stops at the first character it cannot use, so both tests are needed: "12x"
      // converts to 12 but leaves stop short of the end, while an empty value yields an error.
      bool plain = error == std::errc() && stop == end;
      return plain ? std::string() : "Expected an unsigned decimal integer: " + value;
    },
    "", "decimal");

// fallthrough lets global options follow the subcommand, as in "list --json". The callback keeps
// the name's pointer and a reference to cli, so the name must outlive parsing, as string literals
// do, and cli must stay in place until parsing ends.
Sub command(CLI::App& app, Cli& cli, const char* name, const char* description = "") {
  Sub sub = app.add_subcommand(name, description);
  sub->fallthrough();
  sub->callback([&cli, name] { cli.command = name; });
  return sub;
}

void id(Sub sub, Cli& cli) {
  sub->add_option("--id", cli.id)->type_name("ID")->required();
}

void revision(Sub sub, Cli& cli) {
  sub->add_option("--revision", cli.revision)->type_name("REVISION")->check(kDecimal)->required();
}

void scope(Sub sub, Cli& cli, const std::vector<std::string>& values, const char* help = "") {
  // capture_default_str puts the field's present value into the help, so the record must already
  // hold its defaults when this runs.
  sub->add_option("--scope", cli.scope, help)
      ->type_name("SCOPE")
      ->check(CLI::IsMember(values))
      ->capture_default_str();
}

// `most` is the command's largest page: 100 for list and search, 64 for attachments. The default
// limit of 50 fits both, and a limit of 0 is refused.
void paging(Sub sub, Cli& cli, std::uint32_t most) {
  sub->add_option("--offset", cli.offset)
      ->type_name("OFFSET")
      ->check(kDecimal)
      ->capture_default_str();
  sub->add_option("--limit", cli.limit)
      ->type_name("LIMIT")
      ->check(kDecimal)
      ->check(CLI::Range(std::uint32_t{1}, most))
      ->capture_default_str();
}

void input(Sub sub, Cli& cli) {
  auto* group = sub->add_option_group("input", "exactly one of --text, --file, --stdin");
  group->add_option("--text", cli.input.text)->type_name("TEXT");
  group
      ->add_option("--file", cli.input.file,
                   "Read UTF-8 text, preserving lines. A leading UTF-8 BOM is accepted")
      ->type_name("FILE");
  group->add_flag("--stdin", cli.input.stdin);
  // None or two of the group's options is a usage error. read_limit relies on this when it falls
  // back to standard input.
  group->require_option(1);
}

void declare(CLI::App& app, Cli& cli) {
  app.add_flag("--json", cli.json);
  auto* request_id =
      app.add_option("--request-id", cli.request_id,
                     "Retry only with the original instance and expiry from the receipt")
          ->type_name("REQUEST_ID");
  auto* instance = app.add_option("--instance", cli.instance)->type_name("INSTANCE");
  auto* expires =
      app.add_option("--expires-at", cli.expires_at)->type_name("EXPIRES_AT")->check(kDecimal);
  // Together these rules make the three options all or none: --instance alone demands
  // --request-id, which in turn demands --expires-at.
  request_id->needs(instance)->needs(expires);
  instance->needs(request_id);
  expires->needs(request_id);

  command(app, cli, "status");
  Sub s = command(app, cli, "import-icon",
                  "Add a local animated GIF or WebP to My Icons without selecting it");
  s->add_option("--path", cli.path)->type_name("PATH")->required();
  s->add_option("--name", cli.name)->type_name("NAME")->required();
  s->add_option("--poster", cli.poster, "Zero-based frame for the still preview")
      ->type_name("POSTER")
      ->check(kDecimal)
      ->capture_default_str();
  command(app, cli, "result");
  s = command(app, cli, "list");
  scope(s, cli, kPagingScopes);
  paging(s, cli, 100);
  s = command(app, cli, "search");
  s->add_option("--query", cli.query)->type_name("QUERY")->required();
  scope(s, cli, kPagingScopes);
  paging(s, cli, 100);
  s = command(app, cli, "create");
  s->add_option("--title", cli.title)->type_name("TITLE")->capture_default_str();
  input(s, cli);
  s = command(app, cli, "read");
  id(s, cli);
  scope(s, cli, kPageScopes,
        "Recently deleted content is accessible only through this explicit scope");
  // Bound to a field apart from the one for replace's --format, because the two start from
  // different defaults, json and text.
  s->add_option("--format", cli.read_format)
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"json", "text"}))
      ->capture_default_str();
  s = command(app, cli, "append");
  id(s, cli);
  input(s, cli);
  s = command(app, cli, "attach",
              "Append images and file references in input order. Up to 64 local file paths per "
              "call. No page selection");
  id(s, cli);
  // A single --paths takes one or more values; the upper bound is just a very large count.
  s->add_option("--paths", cli.paths)->type_name("PATHS")->required()->expected(1, 1 << 30);
  s->add_flag("--as-files", cli.as_files);
  s = command(app, cli, "attachments",
              "List attachment identities and file availability from the live document");
  id(s, cli);
  scope(s, cli, kPageScopes);
  paging(s, cli, 64);
  s = command(app, cli, "image", "Obtain a readable copy of an image referenced by this page");
  id(s, cli);
  s->add_option("--asset", cli.asset)->type_name("ASSET")->required();
  scope(s, cli, kPageScopes);
  s = command(app, cli, "rename", "Change a title using the revision returned by read");
  id(s, cli);
  revision(s, cli);
  s->add_option("--title", cli.title)->type_name("TITLE")->required();
  s = command(app, cli, "replace",
              "Rewrite text, or supply a complete schema document retaining attachments");
  id(s, cli);
  revision(s, cli);
  s->add_option("--format", cli.replace_format)
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"text", "document"}))
      ->capture_default_str();
  input(s, cli);
  s = command(app, cli, "edit-text",
              "Replace a range inside one text block. Offsets are UTF-16 code units");
  id(s, cli);
  revision(s, cli);
  s->add_option("--block", cli.block)->type_name("BLOCK")->required();
  s->add_option("--from", cli.from)->type_name("FROM")->check(kDecimal)->required();
  s->add_option("--to", cli.to)->type_name("TO")->check(kDecimal)->required();
  input(s, cli);
  s = command(app, cli, "replace-block",
              "Supply one schema block as UTF-8 JSON, retaining its block ID");
  id(s, cli);
  revision(s, cli);
  s->add_option("--block", cli.block)->type_name("BLOCK")->required();
  input(s, cli);
  s = command(app, cli, "task");
  id(s, cli);
  revision(s, cli);
  s->add_option("--block", cli.block)->type_name("BLOCK")->required();
  // A required word instead of a flag, so leaving it out is an error and not an unintended false.
  s->add_option("--checked", cli.checked)
      ->type_name("CHECKED")
      ->check(CLI::IsMember({"true", "false"}))
      ->required();
  s = command(app, cli, "reorder", "Supply every daily page ID once, in the desired order");
  s->add_option("--ids", cli.ids)->type_name("IDS")->required()->expected(1, 1 << 30);
  // These three take the same options and differ only in the name that the callback records.
  for (const char* name : {"archive", "unarchive", "restore"}) {
    s = command(app, cli, name);
    id(s, cli);
    revision(s, cli);
  }
  s = command(app, cli, "open", "Explicitly show a daily page or its read-only archive viewer");
  id(s, cli);
  command(app, cli, "expand");
  command(app, cli, "collapse");
  // Answered by `parse` itself; the name after it is left over for `parse` to read.
  app.add_subcommand("help", "Print the help of the program or of the subcommand named after it")
      ->allow_extras();
}

// `help` and `help SUBCOMMAND`: the help on standard output and 0; an unknown name is 2.
int print_help(CLI::App& app, const std::vector<std::string>& names) {
  CLI::App* target = &app;
  if (!names.empty()) {
    try {
      // get_subcommand throws for an unknown name. Just the first name counts; later ones are
      // ignored.
      target = app.get_subcommand(names.front());
    } catch (const CLI::Error&) {
      std::cerr << "unknown subcommand: " << names.front() << "\n";
      return 2;
    }
  }
  // The formatter, because the program's own help() would show the chosen "help" subcommand.
  std::string usage = target == &app ? kName : std::string(kName) + " " + target->get_name();
  std::cout << app.get_formatter()->make_help(target, usage, CLI::AppFormatMode::Normal);
  return 0;
}

// "--text VALUE" becomes "--text=VALUE", so that a value beginning with a hyphen stays text.
std::vector<std::string> arguments(int argc, const char* const* argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--text" && i + 1 < argc) {
      // The value is consumed here whatever it looks like, so "--text --json" gives the text
      // "--json". A final --text with nothing after it is passed on unchanged.
      out.push_back(std::string("--text=") + argv[++i]);
    } else {
      out.emplace_back(argv[i]);
    }
  }
  return out;
}

// Only --text takes a value that begins with a hyphen; after any other option that takes a
// value, "-x" or "--json" is an option (or a mistake), never the value. "--name=-x" and a
// lone "-" stay values.
constexpr std::string_view kFlags[] = {"--json", "--stdin", "--as-files", "--help", "--version"};

// Returns a message for the first option followed by what looks like another option, or nothing
// when there is none. "--name --json" is refused, while "--name -" passes because a lone hyphen
// has size 1. Just the word right after an option is examined, so later values of --paths or --ids
// are left to the parser.
std::optional<std::string> hyphen_value(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    std::string_view name = args[i];
    std::string_view next = args[i + 1];
    // A bare "--" is no option name, and an argument with "=" already carries its value, which
    // also lets the joined "--text=-x" through.
    if (!name.starts_with("--") || name.size() == 2 || name.contains('='))
      continue;
    if (std::ranges::find(kFlags, name) != std::end(kFlags))
      continue;
    if (next.starts_with('-') && next.size() > 1)
      return std::string(name) + ": expected a value, found the option " + std::string(next);
  }
  return std::nullopt;
}

}  // namespace

Parsed parse(int argc, const char* const* argv) {
  Cli cli;
  CLI::App app("Pellora local notes. JSON on stdout; no UI for ordinary commands.", kName);
  app.set_version_flag("-V,--version", std::string(kName) + " " + kVersion);
  app.require_subcommand(1);
  declare(app, cli);
  auto args = arguments(argc, argv);
  if (args.empty()) {
    std::cerr << app.help();
    return {std::nullopt, 2};
  }
  // Must follow the joining of --text to its value: on the raw words, "--text -x" would be
  // refused.
  if (auto refused = hyphen_value(args)) {
    std::cerr << *refused << "\nRun with --help for more information.\n";
    return {std::nullopt, 2};
  }
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    // exit prints the help, version or error text and returns 0 for the first two; the parser's
    // various error codes all become 2.
    int code = app.exit(e);
    return {std::nullopt, code == 0 ? 0 : 2};
  }
  // The help subcommand has no callback, so cli.command is still empty here; it must be answered
  // before the record is returned.
  if (CLI::App* help = app.get_subcommand("help"); help->parsed())
    return {std::nullopt, print_help(app, help->remaining())};
  return {std::move(cli), 0};
}

}  // namespace pellora::cli
