#pragma once
// The kinds whose screens the document frame runs, for the frame's own
// behaviour tested once per kind: each real screen with its picker
// replaced by a double that writes one draft line through the claim, as
// every writer of drafts must, and its other dialogs answered empty.

#include <functional>
#include <memory>
#include <ostream>

#include <QComboBox>
#include <gtest/gtest.h>
#include <QLineEdit>

#include "bmly.h"
#include "cgjh.h"
#include "cgth.h"
#include "datamodule.h"
#include "documentkind.h"
#include "documentscreen.h"
#include "drafts.h"
#include "entrytab.h"
#include "partnerfield.h"
#include "runtime.h"
#include "scrk.h"
#include "transaction.h"

namespace framekinds {

// One draft line of the goods under the target's number, written as the
// given operator; claimed first, as the pickers do, unless it stands for
// another operator's line already under that number.
inline QString writeDraft(const DocumentKind &k, const DocTarget &t, const QString &goods,
                          const QString &operatorName, bool claim = true)
{
    Transaction tx;
    const QString number = claim ? DraftLines(k, operatorName).claim(t.number, t.date) : t.number;
    QString columns = QString("gl_djh,g_sn,%1,%2,%3,a_name").arg(k.linePrice, k.lineQty, k.lineAmount);
    QString marks = "?,?,10,1,10,?";
    QVariantList params{number, goods, operatorName};
    if (k.sharedFlag) {
        columns += QString(",") + k.sharedFlag;
        marks += ",?";
        params << k.sharedFlagValue;
    }
    execSql(QString("insert into %1 (%2) values (%3)").arg(k.lines, columns, marks), params);
    tx.commit();
    return number;
}

template <class Screen>
class Drafting : public Screen {
public:
    Drafting() : Screen(nullptr) {}
    QString pickGoods = "A";
    QString openPicker(const DocTarget &t, bool) override
    {
        return writeDraft(this->kind(), t, pickGoods, runtime().curOperatorName);
    }
    bool openLineDialog(LineDialogMode, const DocTarget &, const QString &, qint64) override { return false; }
    QString openHeaderEditor(const QString &) override { return {}; }
};

struct Kind {
    const char *prefix;
    std::function<DocumentScreen *()> make;
    // Whether the partner is the supplier edit (else the department combo).
    bool supplier;
    // The header's due column, which follows the lines; nullptr: not checked.
    const char *due = nullptr;

    const DocumentKind &kind() const { return documentKind(prefix); }
    // Leaves the entry tab with no partner chosen.
    void clearPartner(EntryTab *entry) const
    {
        if (supplier)
            static_cast<SupplierField *>(entry->partnerField())->edit->setText("  ");
        else
            static_cast<DepartmentField *>(entry->partnerField())->combo->setCurrentIndex(-1);
    }
    // The count of this kind's headers (the production and requisition
    // kinds share theirs with their returns).
    int headers(const QString &where = "1=1") const
    {
        return getSqlValue(QString("select count(*) from %1 where gl_djh like ? and %2").arg(kind().header, where),
                           {QString(prefix) + "%"})
            .toInt();
    }
    int drafts(const QString &where = "1=1") const
    {
        return getSqlValue(QString("select count(*) from %1 where gl_djh like ? and %2").arg(kind().lines, where),
                           {QString(prefix) + "%"})
            .toInt();
    }
};

inline void PrintTo(const Kind &k, std::ostream *os) { *os << k.prefix; }

inline const QList<Kind> &kinds()
{
    static const QList<Kind> all{
        {"CJ", [] { return new Drafting<TF_Cgjh>; }, true, "j_yfje"},
        {"CT", [] { return new Drafting<TF_Cgth>; }, true},
        {"SC", [] { return new Drafting<TF_Scrk>; }, false},
        {"ST", [] { return new Drafting<TF_Sctk>; }, false},
        {"LY", [] { return new Drafting<TF_Bmly>; }, false},
        {"LT", [] { return new Drafting<TF_Bmth>; }, false},
    };
    return all;
}

inline std::string kindName(const testing::TestParamInfo<Kind> &info) { return info.param.prefix; }

}  // namespace framekinds
