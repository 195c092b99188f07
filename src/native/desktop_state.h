// Internal to native/: the toolkit state behind Desktop. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "native/desktop.h"
#include "native/surfaces.h"

namespace pellora::native {

// The text of every operation on a label that has no window.
inline constexpr const char* kWindowClosed = "窗口已关闭";
inline constexpr const char* kPageEnded = "窗口的页面已结束";
inline constexpr const char* kPageNotLoaded = "窗口的页面尚未载入";

struct RegionFree {
  void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
using DrawnShape = std::unique_ptr<cairo_region_t, RegionFree>;

struct Window {
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool floating = false;
  bool settings_frame = false;
  int level = 0;
  Rect last{};
  int last_scale = 1;
  // The page's address, and whether it was ever asked to load (see WindowSpec::load_later).
  std::string address;
  bool loaded = false;
  // From the end of the page's web process until a page is committed again: nothing listens.
  bool page_ended = false;
  // The last pointer press in the page, for drags that the page starts.
  guint32 press_time = 0;
  guint press_button = 0;
  int press_x = 0;
  int press_y = 0;
  // Material planes painted behind the view of a floating window; empty for none.
  std::vector<Plane> planes;
  // The bounding shape last cut from a plane-less window's drawing, without a compositor.
  DrawnShape drawn_shape;
};

// A window-manager move with the page's last press (see Desktop::begin_move).
Status begin_move_drag(const Window& w);

struct Desktop::State {
  State(DesktopOptions o, const shell::Assets& a, const shell::Permissions& p, shell::Commands& c)
      : options(std::move(o)), assets(a), permissions(p), commands(c) {}

  Window* find(std::string_view label) const;
  Window* find(WebKitWebView* view) const;
  // The listener's answer for one event; false when nothing prevented it.
  bool notify(const Window& window, WindowEventKind kind);

  DesktopOptions options;
  const shell::Assets& assets;
  const shell::Permissions& permissions;
  shell::Commands& commands;
  std::thread::id main_thread;
  WebKitWebContext* context = nullptr;
  WebKitWebView* first_view = nullptr;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows;
  Listener listener;
  int exit_code = 0;
  // The foreign X window that had the focus before ours took it; 0 for none.
  unsigned long previous_focus = 0;
  // Expires with the state: a job posted for it and run after the desktop is gone does nothing.
  std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};

// The scheme handlers, one request each; they finish every request exactly once.
void serve_asset(Desktop::State& state, WebKitURISchemeRequest* request);
void serve_command(Desktop::State& state, WebKitURISchemeRequest* request);
// The shell's own "plugin:" commands, for a caller already admitted by the grants.
std::optional<shell::Answer> run_shell_command(Desktop::State& state, Window& window,
                                               std::string_view key, std::string_view body);
// Calls window.__pelloraEvent?.(name, payload) in the view's page. Main thread.
void deliver_event(WebKitWebView* view, const std::string& name, const std::string& payload);
// Paints a floating window's planes and then its view image inside their outlines; false
// when the window has no planes. The view image is ARGB32 of the window's size, in device
// pixels with the window's scale as its device scale.
bool paint_planes(const Window& window, cairo_t* cr, cairo_surface_t* view);
// Raises our visible windows in level order, so that a higher level ends on top.
void restack(Desktop::State& state);
// Hides from GTK the focus notices of a keyboard grab that moves no focus. Once, at start.
void watch_grab_focus();
// Lets a WebDriver session drive the existing views (test runs only).
void allow_automation(Desktop::State& state);

inline constexpr const char* kAppOrigin = "app://localhost";
// The object data key under which every top-level window holds a copy of its label.
inline constexpr const char* kLabelKey = "pellora-label";

}  // namespace pellora::native
