// A fresh directory for one test, removed afterwards, optionally standing in as HOME.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace pellora::testing {

class TempDir {
 public:
  // mkdtemp replaces the six X characters in place and creates the directory under that name, so
  // it needs the writable buffer of a local string.
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellora-test-XXXXXX");
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error_code, remove_all reports failure without throwing, as a destructor must not
    // throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Sets HOME for the life of the value and restores it afterwards.
class ScopedHome {
 public:
  explicit ScopedHome(const char* value) {
    // The old value is copied at once because a later setenv or unsetenv may invalidate the
    // pointer from getenv.
    if (const char* old = std::getenv("HOME"))
      old_ = old;
    if (value) {
      ::setenv("HOME", value, 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  ~ScopedHome() {
    // An empty optional means that HOME was unset, which is different from HOME set to an empty
    // string.
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace pellora::testing
