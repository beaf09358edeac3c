/*
 * Builds what the master lists share: a report of the rows a grid shows, a filter over several
 * fields, and the edits and form of an entry dialog. The functions keep no state, and entryForm()
 * makes its edits through entryEdit(), so they follow the same rules.
 */
#include "listscreens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "datagrid.h"
#include "gridprint.h"
#include "keyeddialog.h"
#include "keyfilter.h"

std::unique_ptr<report::Report> shownRowsReport(const DataGrid *grid, const QString &name, const report::Layout &layout)
{
    auto r = std::make_unique<report::Report>(name);
    r->setBuiltinLayout(layout);
    // A false result drops the report just begun, so callers must test for null.
    if (!setGridLines(*r, *grid, name))
        return nullptr;
    return r;
}

void filterAnyContains(DataGrid *grid, const QList<FieldContains> &anyOf)
{
    if (anyOf.isEmpty()) {
        grid->clearFilter();
        return;
    }
    QList<GridFilterCondition> conditions;
    for (const FieldContains &c : anyOf)
        conditions.append({c.field, c.text, GridMatch::Contains});
    grid->setFilter(conditions);
}

QLineEdit *entryEdit(QWidget *parent, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    e->setMinimumWidth(220);
    refuseForbiddenKeys(e);
    return e;
}

QFormLayout *entryForm(QWidget *parent, std::initializer_list<EntryField> fields)
{
    // The form has no parent yet, so the caller must install it; the edits already belong to
    // parent.
    auto *form = new QFormLayout;
    for (const EntryField &f : fields) {
        *f.edit = entryEdit(parent, f.maxLength);
        form->addRow(f.label, *f.edit);
    }
    return form;
}
