#pragma once
// An account set for the goods screens: a logged-in administrator, loaded
// parameters, and builders of categories and goods.

#include <QString>
#include <QStringList>

#include "datamodule.h"
#include "enginefixture.h"
#include "goodseditops.h"

class MasterdataTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A class row with the given key, parent key and code (class number =
    // key).
    void addClass(const QString &name, int key, int pid, const QString &sn);
    // A goods item saved as the add dialog saves it (opening stock in the
    // main warehouse).
    QString addItem(const QString &code, const QString &name, const QString &classSn = "1000", const QString &qty = "0",
                    const QString &price = "0");
    qint64 goodsId(const QString &code);
    int count(const QString &sql, const QVariantList &params = {});
    QStringList column(const QString &sql, const QVariantList &params = {});
    // The classes as "name key pid code", in key order.
    QStringList classTree();
};
