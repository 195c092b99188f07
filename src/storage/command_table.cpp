// The store's lines of the command table.
#include "storage/commands.h"

namespace pellora::storage {

using shell::Caller;
using shell::Runs;

// Binds each command name to its function. The listed argument names stand in the same order as
// the lambda's parameters after Caller, so an argument added, removed or moved must change in both
// places. The calling window's label comes from Caller and not from the arguments, and the window
// checks themselves are made in the called functions.
void register_commands(shell::Commands& commands, Road& road) {
  using Overlays = std::vector<agent_query::Overlay>;
  // Every handler keeps a copy of this pointer, so the Road must outlive the command table and any
  // handler still running.
  Road* r = &road;
  commands.add("storage_load", Runs::async, {},
               [r](const Caller& c) { return storage_load(*r, c.label); });
  commands.add("storage_index", Runs::async, {},
               [r](const Caller& c) { return storage_index(*r, c.label); });
  commands.add("storage_page", Runs::async, {"id"},
               [r](const Caller& c, std::string id) { return storage_page(*r, c.label, id); });
  // The bridge's name "requestId" and the parameter name id differ; it is the position in the list
  // that pairs them.
  commands.add("storage_save", Runs::async, {"requestId", "page"},
               [r](const Caller& c, std::string id, Page page) {
                 return storage_save(*r, c.label, id, page);
               });
  commands.add("note_search", Runs::async, {"query", "archived", "offset"},
               [r](const Caller& c, std::string query, bool archived, std::uint32_t offset) {
                 return note_search(*r, c.label, query, archived, offset);
               });
  commands.add("note_search_target", Runs::async, {"id", "state", "revision"},
               [r](const Caller& c, std::string id, std::string state, std::uint64_t revision) {
                 return note_search_target(*r, c.label, id, state, revision);
               });
  // Here base comes last, after page, target and block. Target and block are both strings, so
  // swapping them would still compile.
  commands.add(
      "note_link_create", Runs::async, {"page", "target", "block", "base"},
      [r](const Caller& c, Page page, std::string target, std::string block, std::uint64_t base) {
        return note_link_create(*r, c.label, page, target, block, base);
      });
  commands.add("note_link_confirm", Runs::async, {"page", "target", "block"},
               [r](const Caller& c, Page page, std::string target, std::string block) {
                 return note_link_confirm(*r, c.label, page, target, block);
               });
  commands.add("note_link_metadata", Runs::async, {"ids"},
               [r](const Caller& c, std::vector<std::string> ids) {
                 return note_link_metadata(*r, c.label, ids);
               });
  // Two strings, source and then query, stand side by side; the order has to agree in the list,
  // the lambda and the call.
  commands.add("note_link_query", Runs::async, {"source", "query", "archived", "offset", "live"},
               [r](const Caller& c, std::string source, std::string query, bool archived,
                   std::uint32_t offset, Overlays live) {
                 return note_link_query(*r, c.label, source, query, archived, offset, live);
               });
  // The function is called agent_query_pages because agent_query is already a namespace here, and
  // C++ does not let a function share that name in the same scope.
  commands.add("agent_query", Runs::async, {"query", "scope", "offset", "limit", "live"},
               [r](const Caller& c, std::string query, std::string scope, std::uint32_t offset,
                   std::uint32_t limit, Overlays live) {
                 return agent_query_pages(*r, c.label, query, scope, offset, limit, live);
               });
  // The optional is handed on as it is; agent_document takes an empty one as false.
  commands.add("agent_document", Runs::async, {"id", "deleted"},
               [r](const Caller& c, std::string id, std::optional<bool> deleted) {
                 return agent_document(*r, c.label, id, deleted);
               });
  commands.add("organization_list", Runs::async, {"state", "query", "offset"},
               [r](const Caller& c, std::string state, std::string query, std::uint32_t offset) {
                 return organization_list(*r, c.label, state, query, offset);
               });
  commands.add("organization_page", Runs::async, {"id", "state"},
               [r](const Caller& c, std::string id, std::string state) {
                 return organization_page(*r, c.label, id, state);
               });
  // As with "deleted" above, an empty silent reaches the command unchanged and counts there as
  // false.
  commands.add("organization_apply", Runs::async, {"change", "silent"},
               [r](const Caller& c, organization::Change change, std::optional<bool> silent) {
                 return organization_apply(*r, c.label, change, silent);
               });
  commands.add("organization_maintain", Runs::async, {},
               [r](const Caller& c) { return organization_maintain(*r, c.label); });
}

}  // namespace pellora::storage
