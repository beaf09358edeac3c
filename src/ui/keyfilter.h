#pragma once
// The key filter of the search, name, key, note and password edits: the
// keystrokes of ! " % & ' , = ? @ [ ] \ ^ are swallowed, so these signs
// never reach the field by typing.

#include <QString>

class QWidget;

// The signs the filter swallows.
const QString &forbiddenKeyChars();

// Installs the filter on an edit (it lives as long as the edit).
void refuseForbiddenKeys(QWidget *edit);
