#include "platform/net/secrets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace orv::net {
namespace {

constexpr std::string_view kPrefix = "orvsec1:";
constexpr std::size_t kNonce = 12, kTag = 16;
using Chave = std::array<unsigned char, 32>;

std::optional<Chave> ChaveDaImplantacao() {
  const std::optional<std::string> hex = rtl::Deployment(kSecretKey);
  if (!hex) return std::nullopt;
  auto digito = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Chave chave{};
  if (hex->size() != 2 * chave.size())
    throw rtl::Exception(std::string(kSecretKey.Name) + " must be 64 hexadecimal digits");
  for (std::size_t i = 0; i < chave.size(); ++i) {
    const int a = digito((*hex)[2 * i]), b = digito((*hex)[2 * i + 1]);
    if (a < 0 || b < 0) throw rtl::Exception(std::string(kSecretKey.Name) + " must be 64 hexadecimal digits");
    chave[i] = static_cast<unsigned char>(a * 16 + b);
  }
  return chave;
}

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

[[noreturn]] void NaoAbre() {
  throw rtl::Exception("A stored secret does not open with the deployment's " + std::string(kSecretKey.Name) +
                       " (another key sealed it, or it was changed)");
}

}  // namespace

std::string SealSecret(std::string_view secret) {
  const std::optional<Chave> chave = ChaveDaImplantacao();
  if (!chave) return std::string(secret);
  std::vector<unsigned char> bruto(kNonce + secret.size() + kTag);
  if (RAND_bytes(bruto.data(), static_cast<int>(kNonce)) != 1) throw rtl::Exception("no random bytes to seal a secret");
  Ctx ctx(EVP_CIPHER_CTX_new());
  int n = 0, fim = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, chave->data(), bruto.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), bruto.data() + kNonce, &n, reinterpret_cast<const unsigned char*>(secret.data()),
                        static_cast<int>(secret.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), bruto.data() + kNonce + n, &fim) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTag),
                          bruto.data() + kNonce + secret.size()) != 1)
    throw rtl::Exception("a secret could not be sealed");
  std::string texto(4 * ((bruto.size() + 2) / 3), '\0');
  const int m = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(texto.data()), bruto.data(), static_cast<int>(bruto.size()));
  texto.resize(static_cast<std::size_t>(m));
  return std::string(kPrefix) + texto;
}

std::string OpenSecret(std::string_view stored) {
  if (stored.substr(0, kPrefix.size()) != kPrefix) return std::string(stored);
  const std::optional<Chave> chave = ChaveDaImplantacao();
  if (!chave)
    throw rtl::Exception("A stored secret is sealed and the deployment sets no " + std::string(kSecretKey.Name));
  const std::string_view texto = stored.substr(kPrefix.size());
  if (texto.size() % 4 != 0) NaoAbre();
  std::vector<unsigned char> bruto(3 * (texto.size() / 4));
  int m = EVP_DecodeBlock(bruto.data(), reinterpret_cast<const unsigned char*>(texto.data()), static_cast<int>(texto.size()));
  if (m < 0) NaoAbre();
  for (std::size_t i = texto.size(); i > 0 && texto[i - 1] == '='; --i) --m;  // the padding decodes to zeros
  if (static_cast<std::size_t>(m) < kNonce + kTag) NaoAbre();
  const std::size_t tamanho = static_cast<std::size_t>(m) - kNonce - kTag;
  std::string segredo(tamanho, '\0');
  Ctx ctx(EVP_CIPHER_CTX_new());
  int n = 0, fim = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, chave->data(), bruto.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(segredo.data()), &n, bruto.data() + kNonce,
                        static_cast<int>(tamanho)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTag), bruto.data() + kNonce + tamanho) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(segredo.data()) + n, &fim) != 1)
    NaoAbre();
  return segredo;
}

}  // namespace orv::net
