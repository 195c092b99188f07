// The records that pages and preferences travel in between the island and the store. Pages
// refuse unknown keys; preferences take defaults for missing keys and ignore unknown ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_record.h"

namespace pellora::storage {

// Read strictly, so a key added here must reach writers and readers together; a reader without it
// refuses the page.
struct Page {
  std::string page_id;
  std::uint32_t schema_version = 1;
  // Starts at 1, like the blank page that a move inserts. Moves and undos raise it by one, and
  // requests quote it to prove that they saw the latest state.
  std::uint64_t revision = 1;
  std::string title;
  // Kept as a JSON tree; has_link() walks it through nested "content" arrays.
  json::Value document;

  // Compares the revision as well, so the same text at two revisions is not equal.
  bool operator==(const Page&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("pageId", &Page::page_id),
                      json::field("schemaVersion", &Page::schema_version),
                      json::field("revision", &Page::revision), json::field("title", &Page::title),
                      json::field("document", &Page::document)};
  }
};
Status json_read(const json::Value& value, Page& page);
void json_write(std::string& out, const Page& page);

enum class Theme { system, light, dark };
// The unnamed parameter only selects the overload by type. A new enumerator needs its pair added
// here by hand.
constexpr auto json_names(Theme) {
  return std::array{std::pair{Theme::system, "system"}, std::pair{Theme::light, "light"},
                    std::pair{Theme::dark, "dark"}};
}

// Types the dock's edge only. WindowMemory holds its edge as text, so a new edge must also be
// added to the comparison in Settings::valid().
enum class Edge { top, left, right };
constexpr auto json_names(Edge) {
  return std::array{std::pair{Edge::top, "top"}, std::pair{Edge::left, "left"},
                    std::pair{Edge::right, "right"}};
}

// Settings::valid() checks it only when present: the monitor may have up to 256 bytes, and side_y
// must lie within 100000 of zero.
struct DockMemory {
  std::string monitor;
  Edge edge = Edge::top;
  double side_y = 0;

  bool operator==(const DockMemory&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("monitor", &DockMemory::monitor),
                      json::field("edge", &DockMemory::edge),
                      json::field("sideY", &DockMemory::side_y)};
  }
};

// The initial values double as the defaults for missing keys, so they must stay within the limits
// of Settings::valid(): 440 lies within 320 to 4096, and 480 within 280 to 4096.
struct WindowMemory {
  std::string monitor;
  std::string edge = "top";
  bool floating = false;
  double x = 80;
  double y = 80;
  double width = 440;
  double height = 480;
  double side_y = 160;
  // Empty when no dock is remembered, which is valid.
  std::optional<DockMemory> dock;

  bool operator==(const WindowMemory&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("monitor", &WindowMemory::monitor),
                      json::field("edge", &WindowMemory::edge),
                      json::field("floating", &WindowMemory::floating),
                      json::field("x", &WindowMemory::x),
                      json::field("y", &WindowMemory::y),
                      json::field("width", &WindowMemory::width),
                      json::field("height", &WindowMemory::height),
                      json::field("sideY", &WindowMemory::side_y),
                      json::field("dock", &WindowMemory::dock)};
  }
};
// Replaces the whole object: {"x":10} gives x 10 and y 80, whatever the object held before.
Status json_read(const json::Value& value, WindowMemory& window);
void json_write(std::string& out, const WindowMemory& window);

// Changing an initial value here also changes how stored preferences that lack the key are read.
struct Settings {
  Theme theme = Theme::system;
  // Text and not an enum, so reading accepts any string and only valid() limits it to the known
  // names.
  std::string material = "black";
  std::string reveal_shortcut = "Ctrl+Alt+F9";
  // Empty by default, which valid() accepts; it limits both shortcuts to 128 bytes.
  std::string collect_shortcut;
  // Must pass is_page_id(). Moves and undos change it in their own copy of the settings, which is
  // written back before the commit.
  std::string current_page = "0";
  WindowMemory window;

  bool operator==(const Settings&) const = default;
  // Whether every limit holds; see the preference table of the store's documentation.
  bool valid() const;
  static constexpr auto json_fields() {
    return std::tuple{json::field("theme", &Settings::theme),
                      json::field("material", &Settings::material),
                      json::field("revealShortcut", &Settings::reveal_shortcut),
                      json::field("collectShortcut", &Settings::collect_shortcut),
                      json::field("currentPage", &Settings::current_page),
                      json::field("window", &Settings::window)};
  }
};
Status json_read(const json::Value& value, Settings& settings);
void json_write(std::string& out, const Settings& settings);

// Leaves out the document and revision, so a list of pages stays small. An edit needs the full
// Page.
struct PageInfo {
  std::string page_id;
  std::string title;
  std::string summary;

  static constexpr auto json_fields() {
    return std::tuple{json::field("pageId", &PageInfo::page_id),
                      json::field("title", &PageInfo::title),
                      json::field("summary", &PageInfo::summary)};
  }
};

// Returned after each organization change as the new state, so the caller need not apply the
// change itself.
struct Index {
  std::vector<PageInfo> pages;
  Settings settings;
  std::optional<std::string> warning;

  static constexpr auto json_fields() {
    return std::tuple{json::field("pages", &Index::pages),
                      json::field("settings", &Index::settings),
                      json::field("warning", &Index::warning)};
  }
};

// Has the shape of Index, but carries whole pages with their documents.
struct Loaded {
  std::vector<Page> pages;
  Settings settings;
  std::optional<std::string> warning;

  static constexpr auto json_fields() {
    return std::tuple{json::field("pages", &Loaded::pages),
                      json::field("settings", &Loaded::settings),
                      json::field("warning", &Loaded::warning)};
  }
};

// Ties a request to the page and revision it concerns. The initial revision of 0 lies below the 1
// at which a Page starts.
struct Receipt {
  std::string request_id;
  std::string page_id;
  std::uint64_t revision = 0;

  bool operator==(const Receipt&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("requestId", &Receipt::request_id),
                      json::field("pageId", &Receipt::page_id),
                      json::field("revision", &Receipt::revision)};
  }
};

// The document of a blank page, as stored.
inline constexpr std::string_view kEmptyDocument =
    R"({"type":"doc","content":[{"type":"paragraph"}]})";

}  // namespace pellora::storage
