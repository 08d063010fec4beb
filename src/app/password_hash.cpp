/*
 * Hashes and checks passwords with libsodium, which is initialised on first need.
 */
#include "app/password_hash.h"

#include <sodium.h>

namespace trovana {

namespace {
bool SodiumReady() {
    // Initialised once, even with concurrent first calls; sodium_init gives 1 when already done,
    // so only negative values mean failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
}  // namespace

std::string HashPassword(const std::string& password) {
    if (password.empty() || !SodiumReady()) return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool PasswordMatches(const std::string& stored, const std::string& typed) {
    if (stored.empty() || !SodiumReady()) return false;
    if (stored.size() >= crypto_pwhash_STRBYTES) return false;
    // The verify function also accepts other schemes, such as $argon2i$; those are refused here.
    if (stored.rfind("$argon2id$", 0) != 0) return false;
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

bool PasswordSet(const std::string& stored) {
    return !stored.empty();
}

}  // namespace trovana
