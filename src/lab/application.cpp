/*
 * Runs a two-step save in which the highest intent wins. `begin` accepts an action only when its
 * intent is above the last one, and a collapse yields a job that the caller hands to `complete`
 * once its deadline has passed. The mode stays expanded until then, and a newer action or a
 * `resume` in between makes the job stale.
 */
#include "lab/application.h"

#include <limits>

namespace pellora::lab::contract {
namespace {

constexpr std::size_t kMaxTitleBytes = 4096;
constexpr std::size_t kMaxTextBytes = 262144;
constexpr std::size_t kMaxRequestIdBytes = 128;

Reply answer(ReplyOutcome outcome, ViewState state) {
  return {outcome, state, std::nullopt, std::nullopt, std::nullopt};
}

Reply answer(ReplyOutcome outcome, ViewState state, const SaveJob& job) {
  return {outcome, state, job.request_id, job.snapshot.page_id, job.snapshot.revision};
}

// Stops at the maximum, since a wrapped deadline would lie in the past and be acknowledged at
// once.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  constexpr auto max = std::numeric_limits<std::uint64_t>::max();
  return a > max - b ? max : a + b;
}

}  // namespace

Status Application::check_collapse(const Collapse& collapse) const {
  const Snapshot& snapshot = collapse.snapshot;
  if (snapshot.schema_version != 1 || snapshot.page_id != "sample-page")
    return fail("Unsupported sample page or schema");
  if (snapshot.revision > kMaxExact || snapshot.title.size() > kMaxTitleBytes ||
      snapshot.text.size() > kMaxTextBytes)
    return fail("Sample exceeds the TASK-01 protocol limits");
  if (collapse.request_id.empty() || collapse.request_id.size() > kMaxRequestIdBytes)
    return fail("Invalid request identity");
  // With revision 5 saved, revision 4 is refused, and revision 5 passes only with identical
  // content, so the same save can be repeated.
  if (saved_ && (snapshot.revision < saved_->revision ||
                 (snapshot.revision == saved_->revision && snapshot != *saved_)))
    return fail("Revision cannot regress or identify different content");
  return {};
}

Result<Application::Begun> Application::begin(const Action& action, std::uint64_t now) {
  const std::uint64_t intent = action.intent();
  if (intent == 0 || intent > kMaxExact)
    return fail("Invalid intent");
  // Staleness is decided before any look at a collapse's content.
  if (intent <= intent_)
    return Begun{answer(ReplyOutcome::stale, view())};
  const auto* collapse = std::get_if<Collapse>(&action.value);
  if (collapse)
    PL_TRY(check_collapse(*collapse));

  intent_ = intent;
  mode_ = Mode::expanded;
  // Drops a save still waiting; completing its job later answers stale and stores nothing.
  pending_.reset();
  if (!collapse)
    return Begun{answer(ReplyOutcome::expanded, view())};
  SaveJob job{collapse->request_id, collapse->snapshot, intent, saturating_add(now, ack_delay)};
  pending_ = job;
  return Begun{std::move(job)};
}

Result<Reply> Application::complete(const SaveJob& job, std::uint64_t now) {
  if (!pending_ || *pending_ != job || intent_ != job.intent)
    return answer(ReplyOutcome::stale, view(), job);
  // The pending job is kept, so the caller can try again: begun at 1000 with a delay of 120, it
  // fails at 1119 and is saved at 1120.
  if (now < job.deadline)
    return fail("Save substitute has not acknowledged yet");
  pending_.reset();
  saved_ = job.snapshot;
  saved_revision_ = job.snapshot.revision;
  mode_ = Mode::collapsed;
  return answer(ReplyOutcome::saved, view(), job);
}

Result<Resumed> Application::resume() {
  // Checked before anything changes, because resuming uses up one intent and must not pass
  // kMaxExact.
  if (intent_ > kMaxExact - 1)
    return fail("Intent exhausted; restart the sample");
  // A pending snapshot is preferred because its revision is never below the saved one. It is
  // handed back but not stored as saved.
  std::optional<Snapshot> snapshot = pending_ ? std::optional(pending_->snapshot) : saved_;
  pending_.reset();
  intent_ += 1;
  mode_ = Mode::expanded;
  return Resumed{std::move(snapshot), view()};
}

}  // namespace pellora::lab::contract
