// Resident pages of read-only data that a loaded object maps from its file, such as the
// embedded front end, which is read once for each page a window loads and then lies untouched:
// giving them back leaves the process no copy at rest, and the kernel reads them again from
// the file (or its cache) on the next touch.
#pragma once

#include <cstdint>

namespace pellora {

class FilePages {
 public:
  FilePages() = default;

  // The whole pages within [begin, end) when all of it lies in a read-only segment that a
  // loaded object maps from its file: such pages are never written, so dropping them loses
  // nothing. Anything else (the heap, a stack, relocated or writable data) gives no pages, and
  // release() then does nothing.
  static FilePages within(const void* begin, const void* end);

  bool empty() const { return begin_ == end_; }

  // Drops the pages from this process; safe while other threads read them.
  void release() const;

 private:
  std::uintptr_t begin_ = 0;
  std::uintptr_t end_ = 0;
};

}  // namespace pellora
