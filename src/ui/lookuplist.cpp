/*
 * Builds the two shared dialogs for small name lists and leaves what the buttons do to the derived
 * screens. The list dialog is put together from a spec: the column names given to the grid are the
 * ones that currentCode() and currentName() read back, and the table and order go to the query in
 * reload(). The constructor loads no rows, so reload() has to be called before the list shows
 * anything.
 */
#include "lookuplist.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "datagrid.h"
#include "datamodule.h"
#include "dialoglayout.h"
#include "keyfilter.h"
#include "listrows.h"

LookupListDialog::LookupListDialog(const LookupListSpec &spec, QWidget *parent) : KeyedDialog(parent), m_spec(spec)
{
    setWindowTitle(spec.caption);
    resize(420, 400);

    grid = new DataGrid(this);
    grid->setSortMode(DataGrid::SortMode::None);
    grid->setColumns(
        {textColumn(spec.codeColumn, spec.codeCaption, 100), textColumn(spec.nameColumn, spec.nameCaption, 220)});

    btnAdd = plainButton(QStringLiteral("增加"), this);
    btnDelete = plainButton(QStringLiteral("删除"), this);
    btnOk = plainButton(QStringLiteral("确定"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);

    // Kept in a member so that a derived constructor, which runs after this one, can add its own
    // buttons to the row.
    QHBoxLayout *buttons = buttonRow = splitButtons({btnAdd, btnDelete}, {btnOk, btnExit});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    // The lambdas call pure virtual methods. The call is resolved at the click, when the derived
    // screen is complete, not here in the base constructor.
    connect(btnAdd, &QPushButton::clicked, this, [this] { addEntry(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteEntry(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &DataGrid::rowDoubleClicked, this, [this] { confirm(); });
}

void LookupListDialog::reload()
{
    QSqlQuery q = openLookupRows(m_spec.table, m_spec.order);
    grid->loadQuery(q);
    q.finish();
}

QString LookupListDialog::currentCode() const { return db::valueText(grid->currentValue(m_spec.codeColumn)); }

QString LookupListDialog::currentName() const { return db::valueText(grid->currentValue(m_spec.nameColumn)); }

bool LookupListDialog::isEmpty() const { return grid->isEmpty(); }

LookupNameDialog::LookupNameDialog(const QString &caption, const QString &label, int maxLength, QWidget *parent)
    : KeyedDialog(parent)
{
    setWindowTitle(caption);
    tname = new QLineEdit(this);
    tname->setMaxLength(maxLength);
    tname->setMinimumWidth(220);
    refuseForbiddenKeys(tname);
    btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);

    auto *form = new QHBoxLayout;
    form->addWidget(new QLabel(label, this));
    form->addWidget(tname, 1);
    QHBoxLayout *buttons = rightButtons({btnSave, btnExit});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    // F5 and the button run the same save(). Neither closes the dialog, so the derived save() has
    // to do that itself.
    setF5Action([this] { save(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}
