#pragma once
// The kinds whose screens the document frame runs, for the frame's own
// behaviour tested once per kind: each real screen with its picker
// replaced by a double that writes one draft line through the claim, as
// every writer of drafts must, and its other dialogs answered empty.

#include <functional>
#include <memory>
#include <ostream>

#include <QComboBox>
#include <QDate>
#include <gtest/gtest.h>
#include <QLineEdit>

#include "bmly.h"
#include "bmth_add.h"
#include "bsby.h"
#include "cgjh.h"
#include "cgjh_sele.h"
#include "cgth.h"
#include "cgth_sele.h"
#include "datamodule.h"
#include "documentkind.h"
#include "documentscreen.h"
#include "drafts.h"
#include "kcdb.h"
#include "kcpd.h"
#include "entrytab.h"
#include "partnerfield.h"
#include "runtime.h"
#include "scrk.h"
#include "scrk_add.h"
#include "spxs.h"
#include "spxs_sele.h"
#include "transaction.h"
#include "xsth.h"
#include "xsth_sele.h"

namespace framekinds {

// A pending stocktaking of the goods, which locks the approval of the
// other kinds' documents of them.
inline void pendingStocktakingOf(const QString &goods)
{
    execSql("insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status,a_name) values ('PD20000101001','100001',"
            "'2000-01-01',0,'admin')");
    execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name) values ('PD20000101001',?,1,1,'admin')", {goods});
}

// The approved requisition line a department return's line gives back:
// one per goods item, warehouse and department, with plenty left to return.
// Returns its number and id.
inline QPair<QString, qint64> requisitionSource(const QString &goods, const DocTarget &t)
{
    const QString warehouse = t.warehouse.isEmpty() ? "100001" : t.warehouse;
    const QString department = t.partner.isEmpty() ? "100001" : t.partner;
    const QString found = getSqlValue("select s.gl_djh||'|'||cast(s.id as varchar(16)) from jxc_bmlysp s join "
                                      "jxc_bmlyd h on h.gl_djh=s.gl_djh where h.ly_flag=1 and h.ly_status=1 and "
                                      "s.g_sn=? and h.ck_sn=? and h.de_sn=? limit 1",
                                      {goods, warehouse, department});
    if (!found.isEmpty())
        return {found.section('|', 0, 0), found.section('|', 1).toLongLong()};
    const int count = getSqlValue("select count(*) from jxc_bmlyd where gl_djh like 'LY000101%'").toInt();
    const QString number = QString("LY000101%1").arg(10001 + count);
    execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,ly_checker,ly_chkrq,"
            "ly_flag) values (?,?,?,'100001','admin','2000-01-01',10000,'',1,'admin','2000-01-01',1)",
            {number, warehouse, department});
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag,t_ph,ly_hhsl,ly_qxsl) values "
            "(?,?,1000,10,10000,'admin',1,'',0,0)",
            {number, goods});
    const qint64 id = getSqlValue("select max(id) from jxc_bmlysp where gl_djh=?", {number}).toLongLong();
    execSql("update jxc_bmlysp set id2=id where id=?", {id});
    return {number, id};
}

// One draft line of the goods under the target's number, written as the
// given operator; claimed first, as the pickers do, unless it stands for
// another operator's line already under that number. A department
// return's line names its source requisition line.
inline QString writeDraft(const DocumentKind &k, const DocTarget &t, const QString &goods, const QString &operatorName,
                          bool claim = true)
{
    Transaction tx;
    const QString number = claim ? DraftLines(k, operatorName).claim(t.number, t.date) : t.number;
    QString columns =
        QString("gl_djh,g_sn,%1,%2,%3,a_name").arg(k.storage.linePrice, k.storage.lineQty, k.storage.lineAmount);
    QString marks = "?,?,10,1,10,?";
    QVariantList params{number, goods, operatorName};
    if (k.storage.sharedFlag) {
        columns += QString(",") + k.storage.sharedFlag;
        marks += ",?";
        params << k.storage.sharedFlagValue;
    }
    if (QString(k.prefix) == "LT") {
        const auto [requisition, source] = requisitionSource(goods, t);
        columns += ",gl_djh2,id2";
        marks += ",?,?";
        params << requisition << source;
    }
    execSql(QString("insert into %1 (%2) values (%3)").arg(k.storage.lines, columns, marks), params);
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

// A screen of several kinds entering the one of the index: each reset (as
// every activation) switches to it, where the kind combo would go back to
// the first.
class KindSwitch : public PartnerField {
public:
    KindSwitch(DocumentScreen *screen, int index, QWidget *parent)
        : PartnerField(parent), m_screen(screen), m_index(index)
    {
    }
    void reset() override { m_screen->switchKind(m_index); }

private:
    DocumentScreen *m_screen;
    int m_index;
};

template <class Screen, int Index>
class DraftingKind : public Drafting<Screen> {
public:
    PartnerField *makePartnerField(QWidget *parent) override { return new KindSwitch(this, Index, parent); }
};

template <class Dialog>
LineDialog *lineDialogOf(const KindRules &rules, const DocumentScreenConfig &config)
{
    return new Dialog(rules, config);
}

struct Kind {
    const char *prefix;
    std::function<DocumentScreen *()> make;
    // Whether the partner is the supplier edit (else the department combo).
    bool supplier;
    // The header's due column, which follows the lines; nullptr: not checked.
    const char *due = nullptr;
    // The kind's own line dialog.
    std::function<LineDialog *(const KindRules &, const DocumentScreenConfig &)> lineDialog;
    // Whether the partner is a second warehouse (a transfer's receiving
    // one); the fixture then has a second warehouse to choose.
    bool secondWarehouse = false;
    // The entry tab has no partner at all (it may hold a kind combo there).
    bool noPartner = false;
    // Whether a pending stocktaking of its goods locks its approval (a
    // stocktaking itself is locked by later movements only).
    bool lockedByPendingStocktaking = true;

    const DocumentKind &kind() const { return documentKind(prefix); }
    // Locks the approval of a document of the goods dated today, and
    // returns the refusal its approval then gives: a pending stocktaking
    // of them, or for a stocktaking, which that does not lock, a numbered
    // movement of them dated after it (a requisition dated tomorrow).
    QString lockApproval(const QString &goods, const QString &number) const
    {
        if (lockedByPendingStocktaking) {
            pendingStocktakingOf(goods);
            return "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！";
        }
        const QDate today = QDate::currentDate();
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values "
                "('ly','LY99123110001',?,?,'100001',-1)",
                {today.addDays(1).toString("yyyy-MM-dd"), goods});
        return QString("在【%1】日期之后盘点的商品已发生业务，\r\n\r\n不能盘点，该盘点单 %2 已作废！")
            .arg(today.toString("yyyy-MM-dd"), number);
    }
    // Leaves the entry tab with no partner chosen.
    void clearPartner(EntryTab *entry) const
    {
        if (noPartner)
            return;
        if (supplier)
            static_cast<SupplierField *>(entry->partnerField())->edit->setText("  ");
        else if (secondWarehouse)
            static_cast<SecondWarehouseField *>(entry->partnerField())->combo->setCurrentIndex(-1);
        else
            static_cast<DepartmentField *>(entry->partnerField())->combo->setCurrentIndex(-1);
    }
    // The refusals of a save without lines, without warehouse and without
    // partner: the kind's own texts, or the frame's.
    QString noLinesRefusal() const
    {
        return kind().texts.noLinesRefusal ? kindText(kind().texts.noLinesRefusal)
                                           : QString("单据中没有业务发生，不能保存！");
    }
    QString warehouseRefusal() const
    {
        return kind().texts.warehouseRefusal ? kindText(kind().texts.warehouseRefusal) : QString("请选择仓库！");
    }
    QString partnerRefusal() const
    {
        return secondWarehouse ? QString("请选择调入仓库！") : kindText(kind().texts.partnerRefusal);
    }
    // The quantities of the probe set -5, -0.5, 0 and 2 that the kind's
    // rule refuses, and the refusal a save or approval gives a line of the
    // goods holding one.
    QStringList forbiddenQuantities() const
    {
        switch (kind().entry.qtyRule) {
        case QtyRule::AboveZero:
            return {"-5", "-0.5", "0"};
        case QtyRule::ZeroOrAbove:
            return {"-5", "-0.5"};
        case QtyRule::NotZero:
            return {"0"};
        }
        return {};
    }
    QString forbiddenQtyRefusal(const QString &goods) const
    {
        switch (kind().entry.qtyRule) {
        case QtyRule::AboveZero:
            return QString("商品“%1”的数量必须大于0！").arg(goods);
        case QtyRule::ZeroOrAbove:
            return QString("商品“%1”的数量不能小于0！").arg(goods);
        case QtyRule::NotZero:
            return QString("商品“%1”的数量不能为0！").arg(goods);
        }
        return {};
    }
    // What the kind's fixture needs beyond the frame's: a second warehouse.
    void prepare() const
    {
        if (secondWarehouse)
            execSql("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','分仓库')");
    }
    // The count of this kind's headers (the production and requisition
    // kinds share theirs with their returns).
    int headers(const QString &where = "1=1") const
    {
        return getSqlValue(QString("select count(*) from %1 where gl_djh like ? and %2").arg(kind().storage.header, where),
                           {QString(prefix) + "%"})
            .toInt();
    }
    int drafts(const QString &where = "1=1") const
    {
        return getSqlValue(QString("select count(*) from %1 where gl_djh like ? and %2").arg(kind().storage.lines, where),
                           {QString(prefix) + "%"})
            .toInt();
    }
};

inline void PrintTo(const Kind &k, std::ostream *os) { *os << k.prefix; }

inline const QList<Kind> &kinds()
{
    static const QList<Kind> all{
        {"CJ", [] { return new Drafting<TF_Cgjh>; }, true, "j_yfje", lineDialogOf<TF_Cgjh_Sele>},
        {"CT", [] { return new Drafting<TF_Cgth>; }, true, nullptr, lineDialogOf<TF_Cgth_Sele>},
        {"SC", [] { return new Drafting<TF_Scrk>; }, false, nullptr, lineDialogOf<TF_Scrk_Sele>},
        {"ST", [] { return new Drafting<TF_Sctk>; }, false, nullptr, lineDialogOf<TF_Scrk_Sele>},
        {"LY", [] { return new Drafting<TF_Bmly>; }, false, nullptr, lineDialogOf<TF_Bmly_Sele>},
        {"LT", [] { return new Drafting<TF_Bmth>; }, false, nullptr, lineDialogOf<TF_Bmth_Sele>},
        {"DB", [] { return new Drafting<TF_Kcdb>; }, false, nullptr, lineDialogOf<TF_Kcdb_Sele>, true},
        {"BS", [] { return new DraftingKind<TF_Bsby, 0>; }, false, nullptr, lineDialogOf<TF_Bsby_Sele>, false, true},
        {"BY", [] { return new DraftingKind<TF_Bsby, 1>; }, false, nullptr, lineDialogOf<TF_Bsby_Sele>, false, true},
        {"XS", [] { return new Drafting<TF_Spxs>; }, true, "ls_yfje", lineDialogOf<TF_Spxs_Sele>},
        {"XT", [] { return new Drafting<TF_Xsth>; }, true, nullptr, lineDialogOf<TF_Xsth_Sele>},
        {"PD", [] { return new Drafting<TF_Kcpd>; }, false, nullptr, lineDialogOf<TF_Kcpd_Sele>, false, true, false},
    };
    return all;
}

inline std::string kindName(const testing::TestParamInfo<Kind> &info) { return info.param.prefix; }

}  // namespace framekinds
