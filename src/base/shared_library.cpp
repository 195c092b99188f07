/*
 * Loads a library with dlopen and holds the first failure as text. The constructor and lookup
 * record it; keep either reports it or stops the destructor from closing the handle.
 */
#include "base/shared_library.h"

#include <dlfcn.h>

namespace pellora {

SharedLibrary::SharedLibrary(const char* name) : name_(name) {
  handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    // dlerror may return null, which must not be appended to a string.
    const char* why = dlerror();
    failure_ = "cannot load " + name_ + ": " + (why ? why : "unknown reason");
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_ && !kept_)
    dlclose(handle_);
}

void* SharedLibrary::lookup(const char* symbol) {
  if (!handle_)
    return nullptr;
  void* found = dlsym(handle_, symbol);
  if (!found && failure_.empty())
    failure_ = name_ + " lacks " + symbol;
  return found;
}

Status SharedLibrary::keep() {
  if (!failure_.empty())
    return fail(failure_);
  kept_ = true;
  return {};
}

}  // namespace pellora
