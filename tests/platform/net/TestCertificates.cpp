/*
 * Makes throwaway certificates by running the openssl command line tool through the shell. The
 * constructor creates a private folder, writes the extension files, makes the authority and then
 * signs two server certificates with it; the first step that fails leaves its reason in `error`
 * and `ok` false.
 */
#include "tests/platform/net/TestCertificates.h"

#include <cstdlib>
#include <fstream>
#include <memory>

namespace kestrel::testing {
namespace {

// Single quotes keep spaces in the path from splitting it for the shell. A path that itself holds
// a single quote would break the command.
std::string Quote(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

bool Run(const std::string& command, std::string& error) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) == 0)
    return true;
  error = "command failed: " + command;
  return false;
}

}  // namespace

TestCertificates::TestCertificates() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-certs-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs a writable string, which afterwards holds
  // the real folder name.
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "no temporary folder";
    return;
  }
  folder = pattern;
  caFile = folder / "ca.pem";
  const auto caKey = folder / "ca.key";
  serverCert = folder / "server.pem";
  serverKey = folder / "server.key";
  otherHostCert = folder / "other.pem";
  otherHostKey = folder / "other.key";
  const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

  // The stream closes when the lambda returns, so the file is complete before openssl reads it.
  auto writeExt = [&](const std::filesystem::path& file, const std::string& names) {
    std::ofstream out(file);
    out << "subjectAltName=" << names << "\nbasicConstraints=CA:FALSE\n"
        << "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n";
  };
  writeExt(folder / "server.ext", "DNS:localhost,IP:127.0.0.1");
  writeExt(folder / "other.ext", "DNS:other.invalid");

  // Makes a key with a signing request, then has the authority sign it. `cn` also names the
  // request file, so it must differ between certificates.
  auto leaf = [&](const std::filesystem::path& cert, const std::filesystem::path& key,
                  const std::string& ext, const std::string& cn) {
    const auto csr = folder / (cn + ".csr");
    return Run("openssl req " + ec + " -keyout " + Quote(key) + " -out " + Quote(csr) +
                   " -subj '/CN=" + cn + "'",
               error) &&
           Run("openssl x509 -req -in " + Quote(csr) + " -CA " + Quote(caFile) + " -CAkey " +
                   Quote(caKey) + " -CAcreateserial -days 2 -out " + Quote(cert) + " -extfile " +
                   Quote(folder / ext),
               error);
  };
  // The authority comes first because both leaves are signed with its key; && stops at the first
  // failure and keeps that error.
  ok = Run("openssl req -x509 " + ec + " -keyout " + Quote(caKey) + " -out " + Quote(caFile) +
               " -days 2 -subj '/CN=Kestrel Test CA'"
               " -addext 'basicConstraints=critical,CA:TRUE'"
               " -addext 'keyUsage=critical,keyCertSign,cRLSign'",
           error) &&
       leaf(serverCert, serverKey, "server.ext", "localhost") &&
       leaf(otherHostCert, otherHostKey, "other.ext", "other.invalid");
}

TestCertificates::~TestCertificates() {
  std::error_code ignored;
  // `folder` is set only after mkdtemp succeeded, so a failed start removes nothing.
  if (!folder.empty())
    std::filesystem::remove_all(folder, ignored);
}

const TestCertificates& SharedTestCertificates() {
  // Built on the first call and destroyed at program exit, which removes the folder.
  static TestCertificates certificates;
  return certificates;
}

}  // namespace kestrel::testing
