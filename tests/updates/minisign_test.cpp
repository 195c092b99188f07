// Signatures made by the minisign program itself, checked by our verifier.
#include "updates/minisign.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/temp_dir.h"

namespace pellora::updates::minisign {
namespace {

using pellora::testing::read_file;
using pellora::testing::write_file;

// Makes keys and signatures with the minisign program in a scratch folder and passes them to
// parse_public_key and verify. Each fixture test gets two new key pairs, of which the first is
// parsed into key_ and the second serves as the foreign one. The tests sign some bytes, change one
// thing and look at the verdict. If the program is missing, SetUp fails and the test body does not
// run.
class Signed : public ::testing::Test {
 protected:
  void SetUp() override {
    // -W leaves the secret keys without a password, so no prompt can hold up the run.
    auto run = "cd " + dir_.path().string() +
               " && minisign -G -W -p key.pub -s key.sec >/dev/null 2>&1"
               " && minisign -G -W -p other.pub -s other.sec >/dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << "minisign is missing";
    auto key = parse_public_key(read_file(dir_ / "key.pub"));
    ASSERT_TRUE(key);
    key_ = *key;
  }

  // Signs `data` with the named secret key and trusted comment; the signature file's text.
  std::string sign(const std::string& data, const std::string& comment,
                   const std::string& secret = "key.sec") {
    write_file(dir_ / "package", data);
    // The comment stands between single quotes in the shell command: it may hold spaces, but no
    // single quote.
    auto run = "cd " + dir_.path().string() + " && minisign -S -s " + secret + " -m package -t '" +
               comment + "' >/dev/null 2>&1";
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(std::system(run.c_str()), 0);
    return read_file(dir_ / "package.minisig");
  }

  pellora::testing::TempDir dir_;
  PublicKey key_;
};

TEST_F(Signed, AcceptsThePackageSignedForItsVersion) {
  auto signature = sign("package bytes", "version:1.2.3 file:pellora.tar.gz");
  EXPECT_TRUE(verify("package bytes", signature, key_, "1.2.3", true));
}

// The comment is signed byte for byte: its own spaces count, the signature file's line ends don't.
TEST_F(Signed, KeepsTheTrustedCommentExactlyAsSigned) {
  // The comment ends in a space, so a verifier that trims it would check other bytes than were
  // signed.
  auto signature = sign("package bytes", "version:1.2.3 file:pellora.tar.gz ");
  EXPECT_TRUE(verify("package bytes", signature, key_, "1.2.3", true));
  std::string crlf;
  for (char c : signature)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(verify("package bytes", crlf, key_, "1.2.3", true)) << "CRLF line ends";
}

TEST_F(Signed, TakesTheKeyAsTheSettingsKeepIt) {
  auto file = read_file(dir_ / "key.pub");
  // The macro counts the closing zero: 3 bytes need 5, four characters and the zero. The resize
  // below cuts the string back to its text.
  std::string encoded(sodium_base64_ENCODED_LEN(file.size(), sodium_base64_VARIANT_ORIGINAL), 0);
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(std::strlen(encoded.c_str()));
  auto key = parse_public_key(encoded);
  ASSERT_TRUE(key) << encoded;
  EXPECT_TRUE(verify("package bytes", sign("package bytes", "version:1.2.3"), *key, "1.2.3", true));
  // Without its first four characters the text is still valid base64, but the decoded file lacks
  // its first three bytes, so the refusal has to come from the decoded content.
  EXPECT_FALSE(parse_public_key(encoded.substr(4))) << "a damaged key";
}

TEST_F(Signed, RefusesEveryAlteredPart) {
  std::string data = "package bytes";
  auto signature = sign(data, "version:1.2.3");
  auto flipped = data;
  flipped[3] ^= 1;
  EXPECT_FALSE(verify(flipped, signature, key_, "1.2.3", true));

  auto edited = signature;
  // The version asked for is changed along with the comment, so the two agree and only the
  // signature over the comment can refuse.
  edited.replace(edited.find("version:1.2.3"), 13, "version:1.2.4");
  EXPECT_FALSE(verify(data, edited, key_, "1.2.4", true)) << "trusted comment edited";

  EXPECT_FALSE(verify(data, signature, key_, "1.2.4", true)) << "signed for another version";
  auto foreign = parse_public_key(read_file(dir_ / "other.pub"));
  ASSERT_TRUE(foreign);
  EXPECT_FALSE(verify(data, signature, *foreign, "1.2.3", true));

  auto broken = signature;
  // This is the fifth character of the second line, the base64 signature; '*' is outside that
  // alphabet, so decoding has to fail with an error.
  broken[broken.find('\n') + 5] = '*';
  auto answer = verify(data, broken, key_, "1.2.3", true);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, ErrorKind::invalid);
}

TEST_F(Signed, AVersionlessCommentPassesOnlyWhenNoneIsRequired) {
  auto signature = sign("bytes", "timestamp:1 file:pellora.tar.gz");
  // The signature is genuine both times; the last argument alone decides whether a missing version
  // matters.
  EXPECT_FALSE(verify("bytes", signature, key_, "1.2.3", true));
  EXPECT_TRUE(verify("bytes", signature, key_, "1.2.3", false));
  // A key with another id is a different key.
  auto other = sign("bytes", "version:1.2.3", "other.sec");
  EXPECT_FALSE(verify("bytes", other, key_, "1.2.3", true));
}

TEST(SignedVersion, ReadsTheVersionWordOfAComment) {
  // A tab parts words as a space does, and the value ends at the next space. The name must match
  // whole, so "versions:" is no version.
  EXPECT_EQ(signed_version("timestamp:5\tversion:0.2.0 file:x"), "0.2.0");
  EXPECT_EQ(signed_version("versions:0.2.0"), std::nullopt);
  EXPECT_EQ(signed_version(""), std::nullopt);
}

}  // namespace
}  // namespace pellora::updates::minisign
