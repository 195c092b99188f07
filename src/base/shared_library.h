// A system library opened when a feature first needs it rather than at start, so that an
// ordinary start maps only what it uses. The feature compiles against the library's headers and
// calls it through a table of function pointers, filled here once; nothing links the library.
#pragma once

#include <string>

#include "base/result.h"

namespace pellora {

class SharedLibrary {
 public:
  // Opens `name`, a versioned name such as "libcurl.so.4", with every symbol bound at once, so
  // that a library too old for us fails here and not in the middle of a call.
  explicit SharedLibrary(const char* name);
  // Closes the library unless keep() succeeded.
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Points `out` at the function `symbol`; a missing one leaves it null and fails keep().
  template <class F>
  void resolve(const char* symbol, F& out) {
    out = reinterpret_cast<F>(lookup(symbol));
  }

  // Success when the library opened and every resolve() found its function: the library then
  // stays loaded for the life of the process, so the pointers never dangle. Otherwise an
  // English text that names the library and the reason, or the first function it lacks.
  [[nodiscard]] Status keep();

 private:
  void* lookup(const char* symbol);

  std::string name_;
  void* handle_ = nullptr;
  std::string failure_;
  bool kept_ = false;
};

}  // namespace pellora
