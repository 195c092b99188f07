// Snapshots of the controller, kept by the lifecycle while a full-screen window or a file drag
// has the island out of the way, and put back later on whatever displays exist then.
#pragma once

#include "island/controller.h"

namespace pellora::island::motion {

struct Snapshot {
  Controller controller;
};

// A copy at rest: a gesture in it is undone as cancelling would, every spring at its target.
Snapshot take_snapshot(const Controller& c);

// The controller to use after the snapshot: the snapshot's placement unless a window change
// from the settings window came since, with the current appearance and clock state, placed on
// `displays`. The caller then shows the island.
Controller restored(const Controller& current, const Snapshot& snapshot,
                    placement::Displays displays);

// The copied-link card: shown only at a side edge or under a camera housing. Answers whether
// the controller changed (the caller then presents and starts the clock).
bool set_link_card(Controller& c, bool show);

}  // namespace pellora::island::motion
