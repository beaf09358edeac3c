/*
 * Loads a skin's style sheet, puts it on the whole application and remembers its name. The chooser
 * works as a preview: picking an entry applies it at once, while the confirm button also stores it
 * for the current operator.
 */
#include "skin.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "messages.h"
#include "runtime.h"
#include "skins.h"

namespace {
// Shared state of changeSkin, which writes it, and currentSkin, which reads it.
QString &appliedSkin()
{
    static QString name;
    return name;
}
}  // namespace

QString changeSkin(const QString &name)
{
    QString sheet;
    QString error;
    // Reading comes first, so a failure returns before the look or the remembered name has
    // changed.
    if (!skins::readSkin(name, &sheet, &error))
        return error;
    qApp->setStyleSheet(sheet);
    appliedSkin() = name;
    return QString();
}

QString setAdminSkin() { return changeSkin(skins::operatorSkin(runtime().curOperatorName)); }

QString currentSkin() { return appliedSkin(); }

TF_Skin::TF_Skin(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Skin"));
    setWindowTitle(QStringLiteral("更换皮肤"));
    auto *label = new QLabel(QStringLiteral("请选择皮肤："), this);
    comSkin = new QListWidget(this);
    comSkin->setObjectName(QStringLiteral("comSkin"));
    comSkin->setMinimumWidth(260);
    comSkin->setMinimumHeight(comSkin->fontMetrics().height() * 16);
    btnOK = plainButton(QStringLiteral("确定更换"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(comSkin, 1);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    connect(comSkin, &QListWidget::currentTextChanged, this, &TF_Skin::chosen);
    connect(btnOK, &QPushButton::clicked, this, &TF_Skin::confirm);
}

void TF_Skin::activate()
{
    const QString mine = skins::operatorSkin(runtime().curOperatorName);
    // Refilling the list and selecting an entry would emit currentTextChanged and apply skins
    // through chosen. The blocker keeps the mere opening of the dialog from changing the look.
    const QSignalBlocker block(comSkin);
    comSkin->clear();
    QStringList names = skins::availableSkins();
    comSkin->addItems(names);
    // MatchFixedString compares the whole name but ignores case. Without a match this code selects
    // nothing.
    const QList<QListWidgetItem *> found = comSkin->findItems(mine, Qt::MatchFixedString);
    if (!found.isEmpty())
        comSkin->setCurrentItem(found.first());
}

void TF_Skin::chosen()
{
    const QString name = comSkin->currentItem() ? comSkin->currentItem()->text() : QString();
    if (name.isEmpty())
        return;
    const QString problem = changeSkin(name);
    if (!problem.isEmpty())
        messages::warning(problem);
}

void TF_Skin::confirm()
{
    const QString name = comSkin->currentItem() ? comSkin->currentItem()->text() : QString();
    if (name.isEmpty())
        return;
    // Only a skin that could be applied is remembered.
    if (currentSkin() != name) {
        // The preview has usually applied the skin already. This is for an entry selected while
        // signals were blocked, or one whose preview failed and is tried once more.
        const QString problem = changeSkin(name);
        if (!problem.isEmpty()) {
            messages::warning(problem);
            return;
        }
    }
    skins::saveOperatorSkin(runtime().curOperatorName, name);
    accept();
}
