// Keys and tokens, made from the system's random source by libsodium.
#include <sodium.h>

#include <string>

#include "serve.h"

namespace {

// The extra byte is room for the NUL that sodium_bin2hex writes at the end; pop_back drops it
// again, so 32 bytes give exactly 64 characters.
std::string hex(const unsigned char* bytes, std::size_t size) {
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

}  // namespace

std::string random_hex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    const std::string text = hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    // The raw copy is wiped before its memory is freed; from here on only the hex text carries the
    // value.
    sodium_memzero(raw.data(), raw.size());
    return text;
}

std::string key_hash(std::string_view key) {
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       nullptr, 0);
    return hex(hash, sizeof hash);
}

bool same_secret(std::string_view a, std::string_view b) {
    // sodium_memcmp takes one size for both sides, so unequal lengths must be turned away first.
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Each object draws its own secret and keeps it in memory, so a token verifies only with the
// object that made it.
FormTokens::FormTokens() : secret_(crypto_auth_KEYBYTES, '\0') {
    crypto_auth_keygen(reinterpret_cast<unsigned char*>(secret_.data()));
}

std::string FormTokens::token_for(std::string_view cookie) const {
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(cookie.data()), cookie.size(),
                reinterpret_cast<const unsigned char*>(secret_.data()));
    return hex(mac, sizeof mac);
}

bool FormTokens::valid(std::string_view cookie, std::string_view token) const {
    // A cookie that this server did not make is no cookie.
    if (cookie.size() != 32 || token.size() != crypto_auth_BYTES * 2) return false;
    // No token is stored: the expected one is computed again from the cookie.
    return same_secret(token_for(cookie), token);
}
