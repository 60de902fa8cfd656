/*
 * Seals string values with AES-256-GCM and stores them as ordinary string preferences through
 * Prefs. Set obtains the key, encrypts under a fresh random nonce, encodes the result as base64
 * and saves; Get goes the same way backwards and returns "" at the first step that fails. The key
 * is read from its file whenever it is needed and not cached between calls. Once that file is
 * lost, the entries sealed under it can no longer be opened.
 */
#include "engine/prefs/SecureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Base64.h"

namespace engine {
namespace {

// Sizes in bytes. 12 is the nonce length OpenSSL assumes for GCM, so no call sets it. Entries
// already stored depend on all three values.
constexpr size_t kKeySize = 32;
constexpr size_t kIvSize = 12;
constexpr size_t kTagSize = 16;

// The key file beside the preferences file; empty before the preferences are loaded.
std::string KeyPath() {
  if (Prefs::Folder().empty()) return {};
  return Prefs::Folder() + "/" + SecureStore::kKeyFile;
}

// Succeeds only with exactly n bytes: read() returns 0 at the end of the file, so a short key file
// fails.
bool ReadAll(int fd, std::vector<uint8_t>& out, size_t n) {
  out.resize(n);
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, out.data() + got, n - got);
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

// The install's key: read from its file, or made and written (mode 0600) when there is none.
bool LoadKey(std::vector<uint8_t>& key, bool create) {
  const std::string path = KeyPath();
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A key file that opens but is too short is reported and not replaced, even when create is set.
  if (fd >= 0) {
    bool ok = ReadAll(fd, key, kKeySize);
    ::close(fd);
    if (ok) return true;
    Log::Warning("[SecureStore] the key file is damaged");
    return false;
  }
  if (!create) return false;
  key.resize(kKeySize);
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return false;
  // O_EXCL makes the open fail if the file has appeared since the first attempt, so a key that may
  // already have sealed something is not overwritten. The retry passes create as false, which
  // limits the recursion to one level.
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return LoadKey(key, false);  // made meanwhile by someone else
  size_t written = 0;
  while (written < key.size()) {
    ssize_t n = ::write(fd, key.data() + written, key.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  bool ok = written == key.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) ::unlink(path.c_str());  // never leave a short key behind
  return ok;
}

// Frees the context on every return path. Allocation can give null, so users test ctx before the
// first cipher call.
struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

void SecureStore::Set(std::string_view name, std::string_view value) {
  if (KeyPath().empty()) {
    Log::Error("[SecureStore] no preferences folder: the value is not stored");
    return;
  }
  // Removal comes before the key is loaded, so an entry can be deleted even when the key file is
  // damaged.
  if (value.empty()) {
    Prefs::DeleteKey(name);
    Prefs::Save();
    return;
  }
  std::vector<uint8_t> key;
  if (!LoadKey(key, true)) {
    Log::Error("[SecureStore] no key: the value is not stored");
    return;
  }
  // Laid out as nonce, ciphertext, tag. GCM adds no padding, so a 5-byte value takes 12 + 5 + 16 =
  // 33 bytes.
  std::vector<uint8_t> sealed(kIvSize + value.size() + kTagSize);
  CipherCtx c;
  int len = 0;
  // The order matters. The nonce is drawn first, anew for each call, because repeating one under
  // the same key breaks GCM. The update with a null output feeds in the name as authenticated
  // data, and the tag exists only after the final call.
  bool ok = RAND_bytes(sealed.data(), static_cast<int>(kIvSize)) == 1 && c.ctx &&
            EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
            EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(name.data()),
                              static_cast<int>(name.size())) == 1 &&
            EVP_EncryptUpdate(c.ctx, sealed.data() + kIvSize, &len, reinterpret_cast<const unsigned char*>(value.data()),
                              static_cast<int>(value.size())) == 1 &&
            EVP_EncryptFinal_ex(c.ctx, sealed.data() + kIvSize + len, &len) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                sealed.data() + kIvSize + value.size()) == 1;
  if (!ok) {
    Log::Error("[SecureStore] sealing failed: the value is not stored");
    return;
  }
  Prefs::SetString(name, std::string(kPrefix) + text::Base64Encode(sealed));
  Prefs::Save();
}

std::string SecureStore::Get(std::string_view name) {
  std::string text = Prefs::GetString(name);
  // Searching from position 0 tests the start of the text only. A missing or non-string entry
  // arrives as "" and stops here too.
  if (text.rfind(kPrefix, 0) != 0) return "";
  auto decoded = text::Base64Decode(std::string_view(text).substr(std::string_view(kPrefix).size()));
  // At least 28 bytes are needed; anything shorter would make the unsigned subtraction for n wrap
  // around.
  if (!decoded || decoded->size() < kIvSize + kTagSize) return "";
  std::vector<uint8_t>& sealed = *decoded;
  std::vector<uint8_t> key;
  // No key is created on reading, since a new one could not open anything sealed earlier.
  if (!LoadKey(key, false)) return "";
  const size_t n = sealed.size() - kIvSize - kTagSize;
  std::string value(n, '\0');
  CipherCtx c;
  int len = 0;
  bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
            EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(name.data()),
                              static_cast<int>(name.size())) == 1 &&
            EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(value.data()), &len, sealed.data() + kIvSize,
                              static_cast<int>(n)) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                                sealed.data() + kIvSize + n) == 1;
  int tail = 0;
  // The final call checks the tag over name and ciphertext. Until it succeeds the decrypted bytes
  // are unverified, so they are returned only afterwards.
  if (!ok || EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(value.data()) + len, &tail) != 1) return "";
  return value;
}

}  // namespace engine
