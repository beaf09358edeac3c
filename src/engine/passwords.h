#pragma once
// Operator passwords.
//
// A password is taken as the trimmed typed text made safe by safeText2, so
// that spaces around it never matter and signs are read the same way
// wherever a password is typed. That form is never stored: jxc_admin.a_pwd
// holds a salted hash of it, in the 32 characters the column has:
//
//   8 characters   salt: 6 random bytes, base64url without padding
//   24 characters  the first 18 bytes of PBKDF2-HMAC-SHA256 over the salt,
//                  base64url without padding
//
// An empty password is stored empty: the built-in operator starts that way,
// and only an empty typed password matches it. A stored value that is
// neither empty nor of this shape (written by hand into the table) matches
// nothing.

#include <QString>

namespace passwords {

// The form in which a typed password is compared: trimmed, through safeText2.
QString normalized(const QString &typed);

// The value to store in a_pwd for a typed password.
QString hash(const QString &typed);

// Whether a typed password matches the stored value.
bool matches(const QString &stored, const QString &typed);

}  // namespace passwords

// The operator with this code (a_sn) in the connected account set has this
// password. False when there is no such operator.
bool operatorPasswordMatches(const QString &operatorSn, const QString &typed);

// The outcome of a password change: the message to show, and whether the
// password was changed.
struct PasswordChange {
    bool changed = false;
    QString message;
};

// Replaces the password of the operator with this code: the new password
// typed twice alike, the current one right.
PasswordChange changeOperatorPassword(const QString &operatorSn, const QString &current, const QString &newPassword,
                                      const QString &repeated);
