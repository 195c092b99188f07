/*
 * Replaces the program's folder with the content of a tar.gz package held in memory.
 * install_package checks the present folder, unpacks into a new folder beside it, checks the
 * programs there and then swaps the two folders in one step. Until that swap the present folder is
 * only read, so a failure before it costs no more than the new folder. Each entry passes inside
 * and check_entry before anything of it is written.
 */
#include "updates/package.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "base/shared_library.h"

namespace pellora::updates {
namespace {

namespace fs = std::filesystem;

Updater<void> refuse(std::string detail) {
  return updater_fail(ErrorKind::other, std::move(detail));
}

// libarchive, opened on the first installation rather than at start: only an update unpacks,
// and the library brings its own compression and access-list libraries along.
struct Archive {
  // decltype takes each pointer's type from the library's own header, so calls through the table
  // are type-checked although nothing here links to the library.
  decltype(&::archive_entry_filetype) entry_filetype;
  decltype(&::archive_entry_hardlink) entry_hardlink;
  decltype(&::archive_entry_pathname) entry_pathname;
  decltype(&::archive_entry_perm) entry_perm;
  decltype(&::archive_entry_set_pathname) entry_set_pathname;
  decltype(&::archive_entry_set_perm) entry_set_perm;
  decltype(&::archive_entry_size) entry_size;
  decltype(&::archive_entry_symlink) entry_symlink;
  decltype(&::archive_error_string) error_string;
  decltype(&::archive_read_data_block) read_data_block;
  decltype(&::archive_read_new) read_new;
  decltype(&::archive_read_next_header) read_next_header;
  decltype(&::archive_read_open_memory) read_open_memory;
  decltype(&::archive_read_support_filter_gzip) read_support_filter_gzip;
  decltype(&::archive_read_support_format_tar) read_support_format_tar;
  decltype(&::archive_write_data_block) write_data_block;
  decltype(&::archive_write_disk_new) write_disk_new;
  decltype(&::archive_write_disk_set_options) write_disk_set_options;
  decltype(&::archive_write_finish_entry) write_finish_entry;
  decltype(&::archive_write_header) write_header;
  decltype(&::archive_read_free) read_free;
  decltype(&::archive_write_free) write_free;
};

// The functions, resolved once; a missing or older library is an installation failure.
Updater<const Archive*> archive_library() {
  // A failed load is remembered as well: later calls return the same error until the program is
  // started again.
  static const Result<const Archive*> loaded = []() -> Result<const Archive*> {
    // Static, because the pointer handed out below is used long after this lambda has returned.
    static Archive table{};
    SharedLibrary lib("libarchive.so.13");
    lib.resolve("archive_entry_filetype", table.entry_filetype);
    lib.resolve("archive_entry_hardlink", table.entry_hardlink);
    lib.resolve("archive_entry_pathname", table.entry_pathname);
    lib.resolve("archive_entry_perm", table.entry_perm);
    lib.resolve("archive_entry_set_pathname", table.entry_set_pathname);
    lib.resolve("archive_entry_set_perm", table.entry_set_perm);
    lib.resolve("archive_entry_size", table.entry_size);
    lib.resolve("archive_entry_symlink", table.entry_symlink);
    lib.resolve("archive_error_string", table.error_string);
    lib.resolve("archive_read_data_block", table.read_data_block);
    lib.resolve("archive_read_new", table.read_new);
    lib.resolve("archive_read_next_header", table.read_next_header);
    lib.resolve("archive_read_open_memory", table.read_open_memory);
    lib.resolve("archive_read_support_filter_gzip", table.read_support_filter_gzip);
    lib.resolve("archive_read_support_format_tar", table.read_support_format_tar);
    lib.resolve("archive_write_data_block", table.write_data_block);
    lib.resolve("archive_write_disk_new", table.write_disk_new);
    lib.resolve("archive_write_disk_set_options", table.write_disk_set_options);
    lib.resolve("archive_write_finish_entry", table.write_finish_entry);
    lib.resolve("archive_write_header", table.write_header);
    lib.resolve("archive_read_free", table.read_free);
    lib.resolve("archive_write_free", table.write_free);
    PL_TRY(lib.keep());
    return &table;
  }();
  if (!loaded)
    return updater_fail(ErrorKind::other, loaded.error());
  return *loaded;
}

// Unpacked size at most; a package is at most 512 MiB compressed.
constexpr la_int64_t kMaxUnpackedBytes = 2LL << 30;

// The handle may be the reader or the writer; it must be the one whose call failed, since the
// message is stored there. libarchive gives null when it has none.
std::string error_of(const Archive& a, archive* handle) {
  const char* text = a.error_string(handle);
  return text ? text : "unknown error";
}

// Whole names only. The same list judges the installed folder and the top level of the package.
bool bundle_name(std::string_view name) {
  return std::ranges::find(kBundleNames, name) != std::end(kBundleNames);
}

// Only our own names, and the program among them.
Updater<void> check_bundle(const fs::path& bundle) {
  std::error_code error;
  bool program = false;
  // The whole folder is removed after the exchange, so a file that is not ours would be lost with
  // it; hence the refusal. If the folder cannot be opened the loop does not run, and the test
  // below catches that.
  for (const auto& entry : fs::directory_iterator(bundle, error)) {
    auto name = entry.path().filename().string();
    if (!bundle_name(name))
      return refuse("the program's folder also holds " + name);
    program = program || name == "pellora";
  }
  if (error || !program)
    return refuse("the program's folder cannot be read");
  return {};
}

// A relative name inside the folder: no absolute path, no "..", "." parts dropped.
std::optional<fs::path> inside(std::string_view name) {
  fs::path path(name);
  if (name.empty() || path.is_absolute())
    return std::nullopt;
  fs::path clean;
  // ".." is refused, not resolved, so "a/../b" fails although it would stay inside. "./lib//a"
  // becomes "lib/a", and "./" becomes an empty path, which is a valid result and differs from
  // none.
  for (const auto& part : path) {
    if (part == "..")
      return std::nullopt;
    if (part != "." && !part.empty())
      clean /= part;
  }
  return clean;
}

using Reader = std::unique_ptr<archive, decltype(&::archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&::archive_write_free)>;

Updater<void> copy_data(const Archive& a, archive* in, archive* out, la_int64_t& total) {
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    // The block belongs to the reader and is good only until the next read, so it is written out
    // at once.
    int code = a.read_data_block(in, &block, &size, &offset);
    if (code == ARCHIVE_EOF)
      return {};
    if (code != ARCHIVE_OK)
      return refuse(error_of(a, in));
    // `total` is the caller's and runs on across the entries, so the limit holds for the package
    // and not for one file. It is tested before the write: exactly 2,147,483,648 bytes pass, one
    // more is refused.
    total += static_cast<la_int64_t>(size);
    if (total > kMaxUnpackedBytes)
      return refuse("the package unpacks to more than its limit");
    if (a.write_data_block(out, block, size, offset) != ARCHIVE_OK)
      return refuse(error_of(a, out));
  }
}

Updater<void> check_entry(const Archive& a, archive_entry* entry, const fs::path& name) {
  auto type = a.entry_filetype(entry);
  // `name` must not be empty, since its first part is read here; unpack skips such entries
  // beforehand. Only that first part is compared, so "lib/x" is judged by "lib".
  if (!bundle_name(name.begin()->string()))
    return refuse("the package holds a foreign name: " + name.string());
  // A hard link names a second path, which has not been through inside, so it is refused whatever
  // the entry's type says.
  if (a.entry_hardlink(entry))
    return refuse("the package holds a hard link: " + name.string());
  if (type == AE_IFLNK) {
    // A relative target without ".." stays below the link's own folder.
    const char* target = a.entry_symlink(entry);
    if (!target || !inside(target))
      return refuse("a link leaves the package's folder: " + name.string());
    return {};
  }
  if (type != AE_IFREG && type != AE_IFDIR)
    return refuse("the package holds a special file: " + name.string());
  return {};
}

Updater<void> unpack(const Archive& a, std::string_view bytes, const fs::path& target) {
  // The reader does not copy the package, so `bytes` has to stay valid until this function
  // returns.
  Reader in(a.read_new(), a.read_free);
  a.read_support_filter_gzip(in.get());
  a.read_support_format_tar(in.get());
  if (a.read_open_memory(in.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
    return refuse("the package is not a tar.gz");
  Writer out(a.write_disk_new(), a.write_free);
  // Names were checked above and are joined to the new folder's absolute path; libarchive still
  // refuses to write through a link or a ".." of its own.
  a.write_disk_set_options(out.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                          ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  la_int64_t total = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    int code = a.read_next_header(in.get(), &entry);
    if (code == ARCHIVE_EOF)
      return {};
    // Warnings count as damage too, since only ARCHIVE_OK goes on.
    if (code != ARCHIVE_OK)
      return refuse("the package is damaged");
    // A missing name turns into "", for which inside gives none, so the entry is refused. The name
    // is copied into a path, which matters because the entry's own name is replaced further down.
    auto name = inside(a.entry_pathname(entry) ? a.entry_pathname(entry) : "");
    if (!name)
      return refuse(std::string("an entry leaves the package's folder: ") +
                    (a.entry_pathname(entry) ? a.entry_pathname(entry) : ""));
    if (name->empty())
      continue;  // the folder itself
    if (auto checked = check_entry(a, entry, *name); !checked)
      return checked;
    // The name becomes absolute only after the checks, which need it relative to the package.
    a.entry_set_pathname(entry, (target / *name).c_str());
    // Drops set-user-id and the like, and write access for group and others: 04777 becomes 0755
    // and 0664 becomes 0644.
    a.entry_set_perm(entry, a.entry_perm(entry) & 0755);
    if (a.write_header(out.get(), entry) != ARCHIVE_OK)
      return refuse("cannot unpack " + name->string() + ": " + error_of(a, out.get()));
    if (a.entry_size(entry) > 0) {
      if (auto copied = copy_data(a, in.get(), out.get(), total); !copied)
        return copied;
    }
    // Finishing can fail by itself, for instance when the last data or the permissions cannot be
    // set.
    if (a.write_finish_entry(out.get()) != ARCHIVE_OK)
      return refuse("cannot unpack " + name->string());
  }
}

// Class, byte order and machine of an ELF file's header.
std::optional<std::array<unsigned char, 4>> elf_kind(const fs::path& path) {
  // The 20 bytes reach just past the machine field, which sits at offsets 18 and 19. A shorter
  // file fails the read and gives none.
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 20> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
    return std::nullopt;
  if (head[0] != 0x7f || head[1] != 'E' || head[2] != 'L' || head[3] != 'F')
    return std::nullopt;
  // The machine's two bytes are compared as they lie in the file; the byte order is part of the
  // result, so equal results mean the same machine.
  return std::array<unsigned char, 4>{head[4], head[5], head[18], head[19]};
}

Updater<void> check_programs(const fs::path& folder) {
  // The running program is the measure: a package for another processor has a different header and
  // is refused before the exchange.
  auto own = elf_kind("/proc/self/exe");
  for (std::string_view program : {"pellora", "pellora-cli"}) {
    auto path = folder / program;
    struct stat info{};
    // lstat does not follow links, so a symbolic link under a program's name is refused even if it
    // leads to a real program.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !(info.st_mode & S_IXUSR))
      return refuse("the package has no program " + std::string(program));
    // `own` is tested by itself because two empty optionals compare equal, which would let an
    // unreadable header pass.
    if (!own || elf_kind(path) != own)
      return refuse("the package's " + std::string(program) + " does not run on this machine");
  }
  return {};
}

void sync_folder(const fs::path& folder) {
  // syncfs flushes the whole file system that holds the folder, and so the files below it too,
  // which fsync on the folder would not. It is a best effort: failures are not reported.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

}  // namespace

Updater<void> install_package(std::string_view bytes, const fs::path& bundle) {
  if (auto owned = check_bundle(bundle); !owned)
    return owned;
  auto library = archive_library();
  if (!library)
    return std::unexpected(library.error());
  // For /opt/pellora the pattern is /opt/.pellora.update-XXXXXX. The folder lies beside the bundle
  // because a rename does not work across file systems.
  std::string pattern =
      (bundle.parent_path() / ("." + bundle.filename().string() + ".update-XXXXXX")).string();
  // mkdtemp writes the real name into `pattern`, so `staging` is built after it. It creates the
  // folder with mode 0700, which the chmod below widens, as this folder becomes the program's
  // folder.
  if (!::mkdtemp(pattern.data()))
    return refuse("cannot create a folder beside the program's folder");
  fs::path staging(pattern);
  // Removes whatever bears the staging name at that moment: the new files before the exchange, the
  // old bundle after it.
  auto cleanup = [&] {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
  };
  ::chmod(staging.c_str(), 0755);
  auto done = unpack(**library, bytes, staging);
  if (done)
    done = check_programs(staging);
  if (!done) {
    cleanup();
    return done;
  }
  // The new files reach the disk before the names change; otherwise a power cut could leave the
  // program's name on incomplete files.
  sync_folder(staging);
  // One exchange: the old bundle lands in the staging name and is removed afterwards.
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, bundle.c_str(), RENAME_EXCHANGE) != 0) {
    cleanup();
    return refuse("cannot exchange the program's folder");
  }
  // The exchange is written out before the old bundle is deleted, so that the deletion does not
  // reach the disk ahead of it.
  sync_folder(bundle.parent_path());
  cleanup();
  return {};
}

}  // namespace pellora::updates
