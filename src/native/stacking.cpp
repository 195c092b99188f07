// Levels become a stacking order: our visible windows are raised from the lowest level to the
// highest. Floating windows also stay above other programs' windows; the settings frame only
// while it has the focus.
#include <algorithm>
#include <vector>

#include "native/desktop_state.h"

namespace pellora::native {

void restack(Desktop::State& state) {
  std::vector<Window*> visible;
  for (const auto& [label, window] : state.windows) {
    if (gtk_widget_get_visible(window->window))
      visible.push_back(window.get());
  }
  std::stable_sort(visible.begin(), visible.end(),
                   [](const Window* a, const Window* b) { return a->level < b->level; });
  for (Window* w : visible) {
    if (GdkWindow* native = gtk_widget_get_window(w->window))
      gdk_window_raise(native);
  }
}

}  // namespace pellora::native
