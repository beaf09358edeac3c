/*
 * Turns typed passwords into stored texts that carry their own salt, and in the current form their
 * iteration count, and checks typed passwords against them. matches() has parse() take a stored
 * text apart, derives a digest from the typed text with the same inputs and compares the encoded
 * results. renewedHash() does not check the password itself, so it must follow a successful
 * matches(); storeRenewedHash() then writes what it returned. The iteration count and the failure
 * counts are function statics shared by the whole process.
 */
#include "passwords.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <openssl/evp.h>
#include <optional>
#include <stdexcept>

#include "datamodule.h"
#include "textsafety.h"

namespace {
constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
// Without the abort flag stray characters would be skipped, and a damaged value could still
// decode.
constexpr auto kDecoding = QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors;

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;

// The earlier form.
constexpr int kOldSaltBytes = 6;
constexpr int kOldDigestBytes = 18;
// Base64 writes 3 bytes as 4 characters, so 6 bytes take 8 and 18 take 24, with no padding at the
// split.
constexpr int kOldSaltChars = 8;
constexpr int kOldDigestChars = 24;
constexpr int kOldIterations = 20000;

int &currentIterations()
{
    static int n = passwords::kIterations;
    return n;
}

constexpr std::chrono::milliseconds kDelayUnit{500};

// Both digest lengths fit into one 32-byte SHA-256 block, so asking for 18 bytes gives the start
// of what 32 would give.
QByteArray pbkdf2(const QString &typed, const QByteArray &salt, int iterations, int bytes)
{
    const QByteArray password = passwords::normalized(typed).toUtf8();
    QByteArray out(bytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), bytes, reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

QString encode(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64(kEncoding)); }

std::optional<QByteArray> decode(const QString &text, int bytes)
{
    const auto d = QByteArray::fromBase64Encoding(text.toLatin1(), kDecoding);
    if (!d || d.decoded.size() != bytes)
        return std::nullopt;
    return d.decoded;
}

// A stored value taken apart; iterations 0 when it has no known shape.
struct Parsed {
    int iterations = 0;
    bool old = false;
    QByteArray salt;
    QString digest;  // as stored
};

Parsed parse(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() == 4 && parts[0] == kScheme) {
        bool ok = false;
        const int n = parts[1].toInt(&ok);
        const auto salt = decode(parts[2], kSaltBytes);
        // The digest is decoded only to check its length; the text is kept, because matches()
        // compares encoded digests.
        if (ok && n > 0 && salt && decode(parts[3], kDigestBytes))
            return {n, false, *salt, parts[3]};
        return {};
    }
    if (stored.size() == kOldSaltChars + kOldDigestChars && !stored.contains(QLatin1Char('$'))) {
        const auto salt = decode(stored.left(kOldSaltChars), kOldSaltBytes);
        if (salt)
            return {kOldIterations, true, *salt, stored.mid(kOldSaltChars)};
    }
    return {};
}

// Compares without stopping at the first difference.
bool sameText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of every position; one difference anywhere leaves it nonzero.
    ushort diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= a.at(i).unicode() ^ b.at(i).unicode();
    return diff == 0;
}
}  // namespace

namespace passwords {

int iterations() { return currentIterations(); }
void setIterations(int count) { currentIterations() = count; }

QString normalized(const QString &typed) { return safeText2(typed.trimmed()); }

QString hash(const QString &typed)
{
    if (normalized(typed).isEmpty())
        return QStringLiteral(u"");  // stored as an empty text, never as NULL
    // A fresh salt on each call makes two hashes of one password differ, so stored values can be
    // checked only through matches(), not by equality.
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const int n = iterations();
    return kScheme + QLatin1Char('$') + QString::number(n) + QLatin1Char('$') + encode(salt) + QLatin1Char('$') +
           encode(pbkdf2(typed, salt, n, kDigestBytes));
}

bool matches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return normalized(typed).isEmpty();
    const Parsed p = parse(stored);
    if (p.iterations == 0)
        return false;
    const int bytes = p.old ? kOldDigestBytes : kDigestBytes;
    return sameText(p.digest, encode(pbkdf2(typed, p.salt, p.iterations, bytes)));
}

QString renewedHash(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return QString();
    const Parsed p = parse(stored);
    // The earlier form is renewed whatever the current count is. A count equal to or above the
    // current one stays, so a renewal never lowers the cost.
    if (p.iterations == 0 || (!p.old && p.iterations >= iterations()))
        return QString();
    return hash(typed);
}

void storeRenewedHash(const QString &rowId, const QString &stored, const QString &renewed)
{
    if (!renewed.isEmpty())
        execSql(QStringLiteral("update jxc_admin set a_pwd=? where id=? and a_pwd=?"), {renewed, rowId, stored});
}

// Counts the failure and returns the wait without waiting itself: 500 ms, 1 s, 2 s, then 4 s from
// the fourth on, as the shift stops at 3.
std::chrono::milliseconds LoginDelays::failed(const QString &who)
{
    const int n = ++m_failures[who];
    return kDelayUnit * (1 << std::min(n - 1, 3));
}

void LoginDelays::succeeded(const QString &who) { m_failures.remove(who); }

LoginDelays &loginDelays()
{
    static LoginDelays d;
    return d;
}

}  // namespace passwords

bool operatorPasswordMatches(const QString &operatorSn, const QString &typed)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select a_pwd from jxc_admin where a_sn=? order by id"), {operatorSn});
    bool found = false;
    // Should several rows share the code, they are tried in id order until one matches; each try
    // costs a full derivation.
    while (!found && q.next())
        found = passwords::matches(db::valueText(q.value(0)).trimmed(), typed);
    // The loop may stop with rows unread, so the query is ended here.
    q.finish();
    return found;
}

Outcome changeOperatorPassword(const QString &operatorSn, const QString &current, const QString &newPassword,
                               const QString &repeated)
{
    // Compared trimmed because hash() trims too; spaces that would not count cannot cause a
    // refusal.
    if (newPassword.trimmed() != repeated.trimmed())
        return Outcome::refused(QStringLiteral("两次密码输入不一致，不能修改密码！"));
    if (!operatorPasswordMatches(operatorSn, current))
        return Outcome::refused(QStringLiteral("当前密码错误，不能修改密码！"));
    execSql(QStringLiteral("update jxc_admin set a_pwd=? where a_sn=?"), {passwords::hash(newPassword), operatorSn});
    return Outcome::success();
}
