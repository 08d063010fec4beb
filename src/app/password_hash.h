#pragma once
// The stored form of the passwords: a salted Argon2id string; "" stands for no password.

#include <string>

namespace trovana {

// The stored form of a password; "" for the empty password, and "" when hashing fails (out of
// memory), which the caller must treat as a failure for a non-empty password.
std::string HashPassword(const std::string& password);
// Whether the typed text matches a stored form. A stored value that is not a valid stored form
// never matches.
bool PasswordMatches(const std::string& stored, const std::string& typed);
bool PasswordSet(const std::string& stored);

}  // namespace trovana
