#pragma once
// The secrets the database stores for the service clients (the NF-e manager's password, a
// payment API's password and token) are kept sealed: AES-256-GCM under the deployment's key
// (ORV_SECRET_KEY, 64 hexadecimal digits), stored as "orvsec1:" and the base64 of the nonce,
// the ciphertext and the tag. A stored value without that prefix was stored before sealing and
// is taken as it stands. No message ever holds a secret.

#include <string>
#include <string_view>

#include "platform/rtl/deployment.h"

namespace orv::net {

inline constexpr rtl::DeploymentSetting kSecretKey{
    "ORV_SECRET_KEY", "key (64 hexadecimal digits) that seals the secrets the database stores"};

// The form to store secret in: sealed under the deployment's key; as it is when the deployment
// has none. Throws rtl::Exception when the key is not 64 hexadecimal digits.
std::string SealSecret(std::string_view secret);
// The secret a stored value holds. Throws rtl::Exception for a sealed value when the key is
// missing or malformed, or is not the one that sealed it (or the value was changed).
std::string OpenSecret(std::string_view stored);

}  // namespace orv::net
