#pragma once
#include <QString>
#include <exception>

// What the application-wide handler does with an exception that reached it.
struct ErrorVerdict {
    QString title;
    QString text;
    bool fatal = false;  // end the program after the message
};

// Failing to open the built-in account set's database at start is fatal:
// a file that cannot be read is "not recognised", a server that cannot be
// reached is named with what to check. So is a session that another
// program of the operator took while the server was away (its text as
// written). Every other error is shown lower-cased and the program goes on.
ErrorVerdict judgeException(const std::exception &e);
ErrorVerdict judgeUnknownException();

// Shows the verdict through the message layer; returns whether it is fatal.
bool ApplicationEvents1Exception(const std::exception &e);
