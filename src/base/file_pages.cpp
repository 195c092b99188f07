#include "base/file_pages.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace pellora {
namespace {

struct Search {
  std::uintptr_t begin, end;
  bool found = false;
};

// Whether the loader may have written into the object's read-only segments while relocating
// it: such pages differ from the file.
bool has_text_relocations(const dl_phdr_info& info) {
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info.dlpi_phdr[i];
    if (ph.p_type != PT_DYNAMIC)
      continue;
    for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + ph.p_vaddr);
         d->d_tag != DT_NULL; ++d) {
      if (d->d_tag == DT_TEXTREL || (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL)))
        return true;
    }
  }
  return false;
}

// Finds a loadable segment without write permission that holds the whole range within its
// file-backed part (a segment's tail beyond its file size is anonymous memory).
int find_segment(dl_phdr_info* info, std::size_t, void* data) {
  auto& search = *static_cast<Search*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) != 0)
      continue;
    const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (search.begin >= start && search.end <= start + ph.p_filesz) {
      search.found = !has_text_relocations(*info);
      return 1;
    }
  }
  return 0;
}

}  // namespace

FilePages FilePages::within(const void* begin, const void* end) {
  Search search{reinterpret_cast<std::uintptr_t>(begin), reinterpret_cast<std::uintptr_t>(end)};
  if (search.begin >= search.end)
    return {};
  dl_iterate_phdr(find_segment, &search);
  if (!search.found)
    return {};
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  FilePages pages;
  pages.begin_ = (search.begin + page - 1) / page * page;
  pages.end_ = search.end / page * page;
  if (pages.begin_ >= pages.end_)
    return {};
  return pages;
}

void FilePages::release() const {
  if (empty())
    return;
  // Refused only for a range that is not mapped, which within() has ruled out; a failure
  // would merely leave the pages where they are.
  (void)madvise(reinterpret_cast<void*>(begin_), end_ - begin_, MADV_DONTNEED);
}

}  // namespace pellora
