#pragma once

#include <filesystem>
#include <string>

namespace kestrel::testing {

// A certificate authority and two server certificates signed by it, made with the openssl
// command in a temporary folder (removed on destruction): `server` names localhost and
// 127.0.0.1, `otherHost` names only other.invalid.
struct TestCertificates {
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  bool ok = false;
  std::string error;
  std::filesystem::path folder;
  std::filesystem::path caFile;
  std::filesystem::path serverCert;
  std::filesystem::path serverKey;
  std::filesystem::path otherHostCert;
  std::filesystem::path otherHostKey;
};

// Made once per test program.
const TestCertificates& SharedTestCertificates();

}  // namespace kestrel::testing
