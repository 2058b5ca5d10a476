/*
 * Hashes passwords with libsodium's crypto_pwhash_str, checks typed passwords against the stored
 * text and makes random ones. The public functions need the library initialised; when that fails,
 * hashing and generating give an empty string and matching gives false.
 */
#include "password.h"

#include <mutex>
#include <sodium.h>

namespace kelo::password {

namespace {

// The first call runs sodium_init, which returns 1 when already initialised, so only a negative
// result is a failure; call_once makes concurrent callers wait for it.
bool ready()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    return ok;
}

} // namespace

QString hash(const QString& plain, Strength strength)
{
    if (!ready())
        return {};
    const QByteArray bytes = plain.toUtf8();
    const bool minimum = strength == Strength::Minimum;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
            minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool matches(const std::optional<QString>& typed, const std::optional<QString>& stored)
{
    if (!typed || !stored || stored->isEmpty() || !ready())
        return false;
    const QByteArray hashed = stored->toUtf8();
    // The verifier reads a NUL-terminated text that must fit its buffer.
    if (hashed.size() >= qsizetype(crypto_pwhash_STRBYTES) || hashed.contains('\0'))
        return false;
    const QByteArray bytes = typed->toUtf8();
    return crypto_pwhash_str_verify(
               hashed.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size()))
        == 0;
}

QString generate(int length)
{
    // sizeof counts the closing NUL, hence the - 1 below that limits the draw to the 62 letters
    // and digits.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString result;
    if (length <= 0 || !ready())
        return result;
    result.reserve(length);
    for (int i = 0; i < length; ++i)
        result.append(QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]));
    return result;
}

} // namespace kelo::password
