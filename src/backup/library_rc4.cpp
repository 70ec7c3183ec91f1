#include "backup/library_rc4.h"

#include <QLibrary>
#include <QString>
#include <algorithm>
#include <climits>
#include <openssl/evp.h>
#include <openssl/provider.h>

namespace {

// The libcrypto functions the cipher uses, and the RC4 fetched once for the process.
struct CryptoFunctions {
  EVP_CIPHER_CTX* (*ctxNew)();
  void (*ctxFree)(EVP_CIPHER_CTX* context);
  int (*init)(EVP_CIPHER_CTX* context, const EVP_CIPHER* cipher, const unsigned char* key, const unsigned char* iv,
              const OSSL_PARAM params[]);
  int (*setKeyLength)(EVP_CIPHER_CTX* context, int length);
  int (*update)(EVP_CIPHER_CTX* context, unsigned char* out, int* outLength, const unsigned char* in, int inLength);
  const EVP_CIPHER* rc4 = nullptr;
};

template <typename Function>
bool Find(QLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.resolve(name));
  return function != nullptr;
}

const CryptoFunctions* Load() {
  // The library's major version is its interface version; a loaded library stays loaded.
  QLibrary library(QStringLiteral("crypto"), 3);
  if (!library.load()) return nullptr;
  OSSL_LIB_CTX* (*libraryContextNew)() = nullptr;
  OSSL_PROVIDER* (*providerLoad)(OSSL_LIB_CTX*, const char*) = nullptr;
  EVP_CIPHER* (*cipherFetch)(OSSL_LIB_CTX*, const char*, const char*) = nullptr;
  CryptoFunctions f{};
  const bool complete =
      Find(library, "OSSL_LIB_CTX_new", libraryContextNew) && Find(library, "OSSL_PROVIDER_load", providerLoad) &&
      Find(library, "EVP_CIPHER_fetch", cipherFetch) && Find(library, "EVP_CIPHER_CTX_new", f.ctxNew) &&
      Find(library, "EVP_CIPHER_CTX_free", f.ctxFree) && Find(library, "EVP_EncryptInit_ex2", f.init) &&
      Find(library, "EVP_CIPHER_CTX_set_key_length", f.setKeyLength) && Find(library, "EVP_EncryptUpdate", f.update);
  if (!complete) return nullptr;
  // A context of our own: loading a provider into the default one would switch off the default
  // provider for everything else in the process. Context and provider live as long as the process.
  OSSL_LIB_CTX* context = libraryContextNew();
  if (!context || !providerLoad(context, "legacy")) return nullptr;
  f.rc4 = cipherFetch(context, "RC4", nullptr);
  if (!f.rc4) return nullptr;
  return new CryptoFunctions(f);  // kept for the process: nothing to undo at exit
}

const CryptoFunctions* Crypto() {
  static const CryptoFunctions* functions = Load();
  return functions;
}

}  // namespace

std::unique_ptr<LibraryRc4> LibraryRc4::Create(std::string_view key) {
  const CryptoFunctions* f = Crypto();
  if (!f || key.empty() || key.size() > 256) return nullptr;
  EVP_CIPHER_CTX* context = f->ctxNew();
  if (!context) return nullptr;
  // RC4's key length is variable: set it between choosing the cipher and giving the key.
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  if (f->init(context, f->rc4, nullptr, nullptr, nullptr) != 1 ||
      f->setKeyLength(context, static_cast<int>(key.size())) != 1 ||
      f->init(context, nullptr, keyBytes, nullptr, nullptr) != 1) {
    f->ctxFree(context);
    return nullptr;
  }
  return std::unique_ptr<LibraryRc4>(new LibraryRc4(context));
}

LibraryRc4::~LibraryRc4() { Crypto()->ctxFree(static_cast<EVP_CIPHER_CTX*>(context_)); }

void LibraryRc4::Apply(const unsigned char* in, unsigned char* out, std::size_t size) {
  const CryptoFunctions* f = Crypto();
  auto* context = static_cast<EVP_CIPHER_CTX*>(context_);
  // A keyed stream cipher's update only refuses a negative length or a missing cipher, neither of
  // which can happen here; the length is an int, hence the pieces.
  while (size > 0) {
    int piece = static_cast<int>(std::min<std::size_t>(size, INT_MAX / 2));
    int produced = 0;
    f->update(context, out, &produced, in, piece);
    in += piece;
    out += piece;
    size -= static_cast<std::size_t>(piece);
  }
}
