#pragma once
// Application user passwords are stored as salted slow hashes (libsodium
// crypto_pwhash_str), never as the password itself.
#include <QString>
#include <optional>

namespace kelo::password {

enum class Strength { Interactive, Minimum }; // Minimum only for tests and benchmarks

// The stored form of `plain`; empty on failure (out of memory).
QString hash(const QString& plain, Strength strength = Strength::Interactive);
// True only when both sides hold a value and `typed` is the password `stored` was
// made from: character for character, case and blanks count. A stored value that
// is not a hash never matches.
bool matches(const std::optional<QString>& typed, const std::optional<QString>& stored);
// A random password of `length` letters and digits, for the first user.
QString generate(int length = 12);

} // namespace kelo::password
