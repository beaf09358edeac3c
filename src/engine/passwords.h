#pragma once
// Operator passwords.
//
// A password is taken as the trimmed typed text made safe by safeText2, so
// that spaces around it never matter and signs are read the same way
// wherever a password is typed. That form is never stored: jxc_admin.a_pwd
// holds a salted hash of it,
//
//   pbkdf2-sha256$<iterations>$<salt>$<digest>
//
// with a 16-byte random salt and the full 32-byte digest of
// PBKDF2-HMAC-SHA256, both base64url without padding.
//
// Sets from earlier releases hold a hash in 32 characters: a 6-byte salt
// (8 characters) and the first 18 bytes of the digest of 20,000 iterations
// (24 characters). It still matches, and the operator's next successful
// login replaces it (renewedHash).
//
// An empty password is stored empty: the built-in operator starts that way,
// and only an empty typed password matches it. A stored value of no known
// shape (written by hand into the table) matches nothing.

#include <QString>
#include <chrono>
#include <QHash>

#include "outcome.h"

namespace passwords {

// The iterations of new hashes: a current cost, so that guessing from a
// copied database file stays slow.
inline constexpr int kIterations = 600000;

// The iterations hash() uses: kIterations, unless a test lowered it for
// the operators its fixture makes.
int iterations();
void setIterations(int count);

// The form in which a typed password is compared: trimmed, through safeText2.
QString normalized(const QString &typed);

// The value to store in a_pwd for a typed password.
QString hash(const QString &typed);

// Whether a typed password matches the stored value.
bool matches(const QString &stored, const QString &typed);

// For a stored value the typed password matched: the value to store in its
// place when it is of the earlier form or of a lower cost, else empty.
QString renewedHash(const QString &stored, const QString &typed);

// Stores a renewed hash in the operator's row, unless the row's password
// changed meanwhile. Needs the widened column of the current schema.
void storeRenewedHash(const QString &rowId, const QString &stored, const QString &renewed);

// Failed logins of an operator wait longer each time: the wait before the
// n-th failure in a row is said is unit * 2^(n-1), at most eight units;
// a successful login starts the count anew. The unit is half a second.
class LoginDelays {
public:
    std::chrono::milliseconds failed(const QString &who);
    void succeeded(const QString &who);

private:
    QHash<QString, int> m_failures;
};
LoginDelays &loginDelays();

}  // namespace passwords

// The operator with this code (a_sn) in the connected account set has this
// password. False when there is no such operator.
bool operatorPasswordMatches(const QString &operatorSn, const QString &typed);

// Said when the password was changed.
inline const QString kPasswordChangedText = QStringLiteral("密码修改成功！");

// Replaces the password of the operator with this code: the new password
// typed twice alike, the current one right.
Outcome changeOperatorPassword(const QString &operatorSn, const QString &current, const QString &newPassword,
                               const QString &repeated);
