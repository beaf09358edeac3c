#pragma once
// User text on its way into the database. Values are bound as parameters,
// but the replacements below are still part of what is stored, shown and
// searched for, so they are applied wherever the screens apply them.

#include <QString>
#include <QStringList>

// Replaces the signs that would break a quoted literal or a pattern by
// look-alikes (mostly their full-width forms) and drops ^ and `.
QString safeText(const QString &text);

// As safeText, but . ( ) + - / stay as typed: names, notes and passwords
// use them freely.
QString safeText2(const QString &text);

// A LIKE pattern that finds the key anywhere in a text, to be used with
// "like ? escape '\'": the key's own %, _ and \ match themselves.
QString likePattern(const QString &key);

// The forms a typed search key may have been stored in: the key as typed
// and its safeText and safeText2 forms, each once, the typed form first.
// Searches match any of them, so that "010-8888" finds a number stored as
// typed and one stored with the full-width sign alike.
QStringList searchForms(const QString &key);
