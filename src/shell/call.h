// One page command as the desktop layer hands it over, and the one answer it gets back.
// The calling window always comes from the web view that sent the call, never from the page.
#pragma once

#include <functional>
#include <string>

namespace pellora::shell {

// The window that sent a call. Its label is the only identity a command may check.
struct Caller {
  std::string label;
};

// A command result that crosses the bridge as raw bytes rather than JSON.
struct Raw {
  std::string bytes;
};

struct Call {
  std::string name;
  // The body as sent: the JSON text of the argument record, or raw bytes.
  std::string body;
  bool raw = false;
  Caller caller;
};

struct Answer {
  enum class Kind { json, bytes, failure };
  Kind kind = Kind::json;
  // JSON text, the raw bytes, or the failure sentence.
  std::string body;

  static Answer json(std::string text) { return {Kind::json, std::move(text)}; }
  static Answer bytes(std::string data) { return {Kind::bytes, std::move(data)}; }
  static Answer failure(std::string text) { return {Kind::failure, std::move(text)}; }
};

// Answers one call exactly once, from any thread.
using Responder = std::function<void(Answer)>;

}  // namespace pellora::shell
