#pragma once
// The outcome of an operation the user can be refused: it went through, or
// it was refused with the text to show (and, where a caller tells refusals
// apart, a code). Nothing is written when it is refused. A database failure
// is not an outcome: it is thrown as DbError.

#include <QString>

class [[nodiscard]] Outcome {
public:
    static Outcome success() { return Outcome(); }
    static Outcome refused(const QString &text, int code = 0) { return Outcome(text, code); }
    // Refused with the text when there is one; success when it is empty.
    static Outcome refusedIf(const QString &refusal) { return refusal.isEmpty() ? success() : refused(refusal); }

    bool ok() const { return !m_refused; }
    const QString &message() const { return m_message; }
    int code() const { return m_code; }

    // Success.
    Outcome() = default;

private:
    Outcome(const QString &text, int code) : m_refused(true), m_message(text), m_code(code) {}

    bool m_refused = false;
    QString m_message;
    int m_code = 0;
};
