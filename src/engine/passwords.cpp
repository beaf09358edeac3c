#include "passwords.h"

#include <QByteArray>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "datamodule.h"
#include "textsafety.h"

namespace {
constexpr int kSaltBytes = 6;
constexpr int kDigestBytes = 18;
constexpr int kSaltChars = 8;     // base64 of 6 bytes
constexpr int kDigestChars = 24;  // base64 of 18 bytes
// Enough to make guessing from a copied database file slow, little enough
// that a login does not wait for it.
constexpr int kIterations = 20000;

constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// One block of PBKDF2 with HMAC-SHA256 (32 bytes, more than is kept).
QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < kIterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < t.size(); ++k)
            t[k] = char(t[k] ^ u[k]);
    }
    return t;
}

QString digestText(const QString &typed, const QByteArray &salt)
{
    const QByteArray d = pbkdf2(passwords::normalized(typed).toUtf8(), salt).left(kDigestBytes);
    return QString::fromLatin1(d.toBase64(kEncoding));
}

// Compares without stopping at the first difference.
bool sameText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    ushort diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= a.at(i).unicode() ^ b.at(i).unicode();
    return diff == 0;
}
}  // namespace

namespace passwords {

QString normalized(const QString &typed) { return safeText2(typed.trimmed()); }

QString hash(const QString &typed)
{
    if (normalized(typed).isEmpty())
        return QStringLiteral(u"");  // stored as an empty text, never as NULL
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QString::fromLatin1(salt.toBase64(kEncoding)) + digestText(typed, salt);
}

bool matches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return normalized(typed).isEmpty();
    if (stored.size() != kSaltChars + kDigestChars)
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(stored.left(kSaltChars).toLatin1(),
                                                        QByteArray::Base64UrlEncoding |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSaltBytes)
        return false;
    return sameText(stored.mid(kSaltChars), digestText(typed, decoded.decoded));
}

}  // namespace passwords

bool operatorPasswordMatches(const QString &operatorSn, const QString &typed)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select a_pwd from jxc_admin where a_sn=? order by id"), {operatorSn});
    bool found = false;
    while (!found && q.next())
        found = passwords::matches(db::valueText(q.value(0)).trimmed(), typed);
    q.finish();
    return found;
}

PasswordChange changeOperatorPassword(const QString &operatorSn, const QString &current, const QString &newPassword,
                                      const QString &repeated)
{
    if (newPassword.trimmed() != repeated.trimmed())
        return {false, QStringLiteral("两次密码输入不一致，不能修改密码！")};
    if (!operatorPasswordMatches(operatorSn, current))
        return {false, QStringLiteral("当前密码错误，不能修改密码！")};
    execSql(QStringLiteral("update jxc_admin set a_pwd=? where a_sn=?"), {passwords::hash(newPassword), operatorSn});
    return {true, QStringLiteral("密码修改成功！")};
}
