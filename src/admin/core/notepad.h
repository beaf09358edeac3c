#pragma once
// The notepad's file in the user's data folder (note.rtf; the one shipped
// beside the program is read until the user writes one). The notepad keeps its
// formatting as Qt rich text (HTML), which Qt reads and writes whole; a file
// that is still in RTF (the one shipped empty) is read as its plain text.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "outcome.h"

namespace notepad {

QString noteFile();
// The note as rich text for the editor; "" when there is no file.
QString readNote();
// Writes the note, replacing the file; refused with the reason it failed.
Outcome writeNote(const QString &html);
// The plain text of an RTF document: groups of destinations (font and
// colour tables, pictures) dropped, \par and \line as line breaks, \'hh
// bytes and \uN characters decoded.
QString rtfPlainText(const QByteArray &rtf);
// The time stamp put in front of the note.
QString timeStamp(const QDateTime &now);

}  // namespace notepad
