/*
 * Runs each store command in the same order: check the window label, take a lease permit, then run
 * a lambda on the Repository. A refused window is answered before the lease or the store is
 * touched. The lambdas borrow the command's arguments by reference, which works because the runner
 * gives back the finished result before the command returns. Two commands also send an event,
 * after the store work has succeeded.
 */
#include "storage/commands.h"

#include "storage/pages.h"
#include "storage/retention.h"

namespace pellora::storage {
namespace {

// The strictest gate, used for reads such as storage_load as well as for writes.
Status main_only(std::string_view caller) {
  if (caller != "main")
    return fail(kMainOnly);
  return {};
}

// One permit for the whole command, handed on to the runner.
template <class Op>
auto on_road(Road& road, Op&& op) -> decltype(run(road.store, 0, op)) {
  // The run call in the return type is not evaluated and only supplies the result type, so op is
  // not run there. If no permit is given, op does not run at all and the lease's error is the
  // answer.
  auto permit = road.lease.read();
  if (!permit)
    return fail(permit.error());
  // Ownership of the permit moves into the runner, so this function no longer holds it while op
  // works.
  return run(road.store, std::move(*permit), std::forward<Op>(op));
}

}  // namespace

// The widest of the gates: note_link_metadata, organization_list and organization_page use it,
// while searching notes excludes the settings window.
Status require_reader(std::string_view label) {
  if (label != "settings" && label != "search" && label != "main")
    return fail("此窗口无页面管理权限");
  return {};
}

Result<Loaded> storage_load(Road& road, std::string_view caller) {
  PL_TRY(main_only(caller));
  return on_road(road, [](Repository& repo) { return load(repo); });
}

Result<Index> storage_index(Road& road, std::string_view caller) {
  PL_TRY(main_only(caller));
  return on_road(road, [](Repository& repo) { return index(repo); });
}

Result<Page> storage_page(Road& road, std::string_view caller, const std::string& id) {
  PL_TRY(main_only(caller));
  // The collection is fixed to "daily"; archived and deleted pages are read through
  // organization_page instead.
  return on_road(road, [&](Repository& repo) { return collection_page(repo, id, "daily"); });
}

Result<Receipt> storage_save(Road& road, std::string_view caller, const std::string& request_id,
                             const Page& page) {
  PL_TRY(main_only(caller));
  // A plain save passes an empty last argument, since links have their own command,
  // note_link_create.
  return on_road(road,
                 [&](Repository& repo) { return save_with_link(repo, request_id, page, {}); });
}

Result<search::Results> note_search(Road& road, std::string_view caller, const std::string& query,
                                    bool archived, std::uint32_t offset) {
  // Written out here because neither shared gate fits: main_only would shut out the search window
  // and require_reader would let settings in.
  if (caller != "search" && caller != "main")
    return fail("此窗口无便笺搜索权限");
  return on_road(
      road, [&](Repository& repo) { return search::note_search(repo, query, archived, offset); });
}

Result<search::Target> note_search_target(Road& road, std::string_view caller,
                                          const std::string& id, const std::string& state,
                                          std::uint64_t revision) {
  // The same two windows as note_search, so whoever can list results can also open one.
  if (caller != "search" && caller != "main")
    return fail("此窗口无便笺搜索权限");
  return on_road(road, [&](Repository& repo) {
    return search::note_search_target(repo, id, state, revision);
  });
}

Status note_link_create(Road& road, std::string_view caller, const Page& page,
                        const std::string& target, const std::string& block, std::uint64_t base) {
  PL_TRY(main_only(caller));
  return on_road(
      road, [&](Repository& repo) { return note_links::create(repo, page, target, block, base); });
}

Result<bool> note_link_confirm(Road& road, std::string_view caller, const Page& page,
                               const std::string& target, const std::string& block) {
  PL_TRY(main_only(caller));
  return on_road(
      road, [&](Repository& repo) { return note_links::confirm_link(repo, page, target, block); });
}

Result<std::vector<note_links::Metadata>> note_link_metadata(Road& road, std::string_view caller,
                                                             const std::vector<std::string>& ids) {
  PL_TRY(require_reader(caller));
  return on_road(road, [&](Repository& repo) { return note_links::metadata(repo, ids); });
}

Result<agent_query::Listing> note_link_query(Road& road, std::string_view caller,
                                             const std::string& source, const std::string& query,
                                             bool archived, std::uint32_t offset,
                                             const std::vector<agent_query::Overlay>& live) {
  // Stricter than note_link_metadata: the search and settings windows may read metadata but not
  // run this query.
  PL_TRY(main_only(caller));
  return on_road(road, [&](Repository& repo) {
    return note_links::query(repo, source, query, archived, offset, live);
  });
}

Result<agent_query::Listing> agent_query_pages(Road& road, std::string_view caller,
                                               const std::string& query, const std::string& scope,
                                               std::uint32_t offset, std::uint32_t limit,
                                               const std::vector<agent_query::Overlay>& live) {
  PL_TRY(main_only(caller));
  return on_road(road, [&](Repository& repo) {
    return agent_query::query_pages(repo, query, scope, offset, limit, live, std::nullopt);
  });
}

Result<std::optional<agent_query::Document>> agent_document(Road& road, std::string_view caller,
                                                            const std::string& id,
                                                            std::optional<bool> deleted) {
  PL_TRY(main_only(caller));
  return on_road(road, [&](Repository& repo) {
    // An absent flag means false, so a caller has to ask for deleted pages explicitly.
    return agent_query::agent_document(repo, id, deleted.value_or(false));
  });
}

Result<organization::Listing> organization_list(Road& road, std::string_view caller,
                                                const std::string& state, const std::string& query,
                                                std::uint32_t offset) {
  PL_TRY(require_reader(caller));
  return on_road(road,
                 [&](Repository& repo) { return organization::list(repo, state, query, offset); });
}

Result<Page> organization_page(Road& road, std::string_view caller, const std::string& id,
                               const std::string& state) {
  PL_TRY(require_reader(caller));
  // Checked before a permit is taken. Even the main window gets a refusal for "daily" here,
  // because this command serves just the two read-only states.
  if (state != "deleted" && state != "archived")
    return fail("仅提供归档和最近删除的只读内容");
  return on_road(road,
                 [&](Repository& repo) { return organization::read_only_page(repo, id, state); });
}

Result<organization::Changed> organization_apply(Road& road, std::string_view caller,
                                                 const organization::Change& change,
                                                 std::optional<bool> silent) {
  PL_TRY(main_only(caller));
  // The time is read inside the lambda, so it is the moment the work starts and not the moment the
  // command arrived; waiting for the permit or the store does not make it old.
  auto changed = on_road(road, [&](Repository& repo) {
    return organization::organize_with_intent(repo, change, organization::now(),
                                              silent.value_or(false));
  });
  // Sent after the runner has returned, so a window that reloads on the event finds the change
  // made. The payload is "null": the receiver must fetch the new state itself. A failed change
  // sends nothing.
  if (changed)
    road.events.emit_to("settings", "organization-changed", "null");
  return changed;
}

Result<std::uint64_t> organization_maintain(Road& road, std::string_view caller) {
  PL_TRY(main_only(caller));
  auto purged =
      on_road(road, [](Repository& repo) { return maintain(repo, organization::now(), false); });
  // The first test is for success, the second for the count: 0 purged pages send nothing, while 3
  // send one event without the number.
  if (purged && *purged > 0)
    road.events.emit_to("main", "note-links-purged", "null");
  return purged;
}

}  // namespace pellora::storage
