#pragma once
// The account sets of an older release's program folder moving into the
// user's data folder with the list that names them (data/codeinfo.db): a
// set never goes apart from a list that names it, so that the login still
// offers it.

#include <QString>
#include <QStringList>

#include "filemove.h"

// Moves the sets that the list in the folder from names into the folder
// to, each with its journal files, and enters each in the list there (made
// from the old one when there is none): under its own file name and code,
// or, where one of them is taken there, under free ones, and under a
// display name that list does not have yet (the report's joined lines say
// which). A set that cannot move stays, and so does the list that names it.
// The old list goes once every set it names has moved. The other files of
// the folder move each on its own, never over a file. names are the files
// of the folder to consider; label names the folder in the report.
OldFilesReport moveOldSets(const QString &from, const QString &to, const QString &label, const QStringList &names);
