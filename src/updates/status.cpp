/*
 * Turns one change into assignments on a Status: `apply` visits the variant, and the overload for
 * the held alternative writes through the visitor's reference. Fields a change leaves alone carry
 * over, so the version and notes of an earlier release survive a failed check. An alternative
 * without an overload does not compile.
 */
#include "updates/status.h"

namespace pellora::updates {
namespace {

struct Apply {
  Status& s;
  void operator()(const change::Checking&) const {
    s.phase = Phase::checking;
    s.error.clear();
  }
  void operator()(const change::Current&) const {
    s.phase = Phase::current;
    s.version.reset();
    s.notes.clear();
    s.bytes = 0;
  }
  void operator()(const change::Available& c) const {
    s.phase = Phase::available;
    s.version = c.version;
    s.notes = c.notes;
    s.bytes = c.bytes;
    s.downloaded = 0;
  }
  void operator()(const change::Error& c) const {
    s.phase = Phase::error;
    s.error = c.text;
  }
  void operator()(const change::Downloading&) const {
    s.phase = Phase::downloading;
    s.error.clear();
    s.downloaded = 0;
  }
  void operator()(const change::Progress& c) const { s.downloaded = c.downloaded; }
  void operator()(const change::Ready& c) const {
    s.phase = Phase::ready;
    s.downloaded = c.size;
  }
  // Goes back to available rather than error: version, notes and bytes still describe the release,
  // and only the count restarts at 0.
  void operator()(const change::DownloadFailed& c) const {
    s.phase = Phase::available;
    s.error = c.text;
    s.downloaded = 0;
  }
  void operator()(const change::Preparing&) const {
    s.phase = Phase::preparing;
    s.error.clear();
  }
  void operator()(const change::Installing&) const { s.phase = Phase::installing; }
  // `downloaded` keeps what Ready stored, so a 4000-byte package still shows 4000 after the
  // failure.
  void operator()(const change::InstallFailed& c) const {
    s.phase = Phase::ready;
    s.error = c.text;
  }
  void operator()(const change::Automatic& c) const {
    s.automatic = c.enabled;
    s.configuration_error = false;
  }
};

}  // namespace

void apply(Status& status, const Change& change) {
  std::visit(Apply{status}, change);
}

}  // namespace pellora::updates
