/*
 * Computes SHA-256 digests through OpenSSL's one-call interface, as raw bytes or as hex text made
 * from them.
 */
#include "platform/base/Sha256.h"

#include <cassert>

#include <openssl/evp.h>

#include "platform/base/Hex.h"

namespace kestrel::platform {

std::array<uint8_t, 32> Sha256Digest(std::string_view bytes) {
  std::array<uint8_t, 32> digest{};
  unsigned int length = 0;
  // Kept in a variable so that the call still runs when NDEBUG removes the assert.
  const int ok =
      EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  // Only a broken OpenSSL installation fails here.
  assert(ok == 1 && length == digest.size() && "EVP_Digest(SHA-256) failed");
  (void)ok;
  return digest;
}

std::string Sha256Hex(std::string_view bytes) {
  return ToHex(Sha256Digest(bytes));
}

}  // namespace kestrel::platform
