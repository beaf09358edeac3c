#pragma once
// Pieces the master lists and their dialogs share: the report of the rows
// a grid shows (gridprint.h), a filter of "any field contains" and the frame of an
// entry dialog (the button and search rows come from dialoglayout.h).

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

#include "dialoglayout.h"
#include "report.h"
#include "reporttemplate.h"
#include "userops.h"

class DataGrid;
class KeyedDialog;
class QLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The list's report of this template name (the layout where its file is
// missing) over the rows shown, as its lines and as the dataset of that name;
// none when the user does not go on with a long print.
std::unique_ptr<report::Report> shownRowsReport(const DataGrid *grid, const QString &name, const report::Layout &layout);

// Shows the rows that match any of the conditions; no condition shows all.
void filterAnyContains(DataGrid *grid, const QList<FieldContains> &anyOf);

// An edit of an entry dialog: at most maxLength characters, the key filter on.
QLineEdit *entryEdit(QWidget *parent, int maxLength);

// A form of such edits, one labelled row each, made into the pointers given.
struct EntryField {
    QString label;
    QLineEdit **edit;
    int maxLength;
};
class QFormLayout;
QFormLayout *entryForm(QWidget *parent, std::initializer_list<EntryField> fields);
