// A minisign key pair made by the minisign program in a scratch folder, for signing test
// packages the way a release is signed.
#pragma once

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace pellora::updates::testing {

class Signer {
 public:
  Signer() {
    auto run =
        "cd " + dir_.path().string() + " && minisign -G -W -p key.pub -s key.sec >/dev/null 2>&1";
    ok_ = std::system(run.c_str()) == 0;
  }
  bool ok() const { return ok_; }
  // The public key file's text.
  std::string public_key() const { return pellora::testing::read_file(dir_ / "key.pub"); }

  std::string sign(const std::string& data, const std::string& comment) const {
    pellora::testing::write_file(dir_ / "package", data);
    auto run = "cd " + dir_.path().string() + " && minisign -S -s key.sec -m package -t '" +
               comment + "' >/dev/null 2>&1";
    if (std::system(run.c_str()) != 0)
      return "";
    return pellora::testing::read_file(dir_ / "package.minisig");
  }

 private:
  pellora::testing::TempDir dir_;
  bool ok_ = false;
};

}  // namespace pellora::updates::testing
