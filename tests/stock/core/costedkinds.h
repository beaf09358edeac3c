#pragma once
// The kinds whose lines leave stock (or come back into it) at the
// warehouse's average, each with a goods item of its own (10 at 10 in the
// main warehouse) and a pending document of 2 of it dated kDocDate whose
// line was costed at 10, approved through the kinds' own rules.

#include <functional>

#include "approval.h"
#include "bmly_rules.h"
#include "bsby_rules.h"
#include "datamodule.h"
#include "departmentdocs.h"
#include "enginefixture.h"
#include "outcomecheck.h"
#include "spxs_rules.h"
#include "xsth_rules.h"

inline const QString kDocDate = QStringLiteral("2026-03-05");

struct CostedKind {
    const char *name;
    QString number;
    // Writes the pending document of 2 of the goods item (and, for a
    // department return, approves the requisition it returns from).
    std::function<void(const QString &number, const QString &goods)> write;
    QString lineCost;   // select of the line's unit cost, by number
    QString lineTotal;  // select of the line's total cost, by number
    QString booked;     // the value the ledger row books as leaving stock (coming back)
    // The stock value it moved: before less after (after less before).
    QString moved = QStringLiteral("gl_sqje-gl_kczje");
    QString met = QStringLiteral("140");  // the stock value the row meets after a receipt of 10 at 4
};

class CostedKindsTest : public EngineTest {
protected:
    QList<CostedKind> kinds()
    {
        return {
            {"sale", "XS26030510001",
             [this](const QString &number, const QString &goods) {
                 sale(number, kDocDate, {{goods, "2", "30"}});
                 execSql("update jxc_lsxssp set ls_cbj=10,ls_zcb=20 where gl_djh=?", {number});
             },
             "select ls_cbj from jxc_lsxssp where gl_djh=?", "select ls_zcb from jxc_lsxssp where gl_djh=?", "gl_zcb"},
            {"requisition", "LY26030510001",
             [](const QString &number, const QString &goods) {
                 departmentdocs::header(number, 1, kDocDate);
                 departmentdocs::line(number, goods, "2", "10", 1);
             },
             "select ly_dj from jxc_bmlysp where gl_djh=?", "select ly_zje from jxc_bmlysp where gl_djh=?", "gl_zje"},
            {"loss", "BS26030510001",
             [](const QString &number, const QString &goods) {
                 execSql("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_note,u_sn,a_name,bs_status,bs_checker,bs_chkrq) "
                         "values (?,'100001',?,'','100001','admin',0,'','')",
                         {number, kDocDate});
                 execSql("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) "
                         "values (?,?,2,10,20,'','admin')",
                         {number, goods});
             },
             "select bs_dj from jxc_bssp where gl_djh=?", "select bs_zje from jxc_bssp where gl_djh=?", "0-gl_zje"},
            {"customer return", "XT26030510001",
             [this](const QString &number, const QString &goods) {
                 saleReturn(number, kDocDate, {{goods, "2", "30"}});
                 execSql("update jxc_xsthsp set th_cbj=10,th_zcb=20 where gl_djh=?", {number});
             },
             "select th_cbj from jxc_xsthsp where gl_djh=?", "select th_zcb from jxc_xsthsp where gl_djh=?",
             "0-gl_zcb", "gl_kczje-gl_sqje"},
            {"department return", "LT26030510001",
             [this](const QString &number, const QString &goods) {
                 // 4 of the 10 were taken the day before; 2 come back.
                 const QString requisition = "LY26030410009";
                 departmentdocs::header(requisition, 1, "2026-03-04");
                 const qint64 source = departmentdocs::line(requisition, goods, "4", "10", 1);
                 ASSERT_TRUE(succeeded(approve(requisition)));
                 departmentdocs::header(number, -1, kDocDate);
                 departmentdocs::line(number, goods, "2", "10", -1, source, requisition);
             },
             "select ly_dj from jxc_bmlysp where gl_djh=?", "select ly_zje from jxc_bmlysp where gl_djh=?",
             "0-gl_zje", "gl_kczje-gl_sqje", "112"},
            {"overflow", "BY26030510001",
             [](const QString &number, const QString &goods) {
                 execSql("insert into jxc_byd (gl_djh,ck_sn,by_byrq,by_note,u_sn,a_name,by_status,by_checker,by_chkrq) "
                         "values (?,'100001',?,'','100001','admin',0,'','')",
                         {number, kDocDate});
                 execSql("insert into jxc_bysp (gl_djh,g_sn,by_sl,by_dj,by_zje,by_note,a_name) "
                         "values (?,?,2,10,20,'','admin')",
                         {number, goods});
             },
             "select by_dj from jxc_bysp where gl_djh=?", "select by_zje from jxc_bysp where gl_djh=?", "gl_zje",
             "gl_kczje-gl_sqje"},
        };
    }

    const KindRules &rulesOf(const QString &number) const
    {
        const QString prefix = number.left(2);
        if (prefix == "XS")
            return sales;
        if (prefix == "XT")
            return saleReturn_;
        if (prefix == "LY")
            return requisition;
        if (prefix == "LT")
            return departmentReturn;
        return prefix == "BS" ? static_cast<const KindRules &>(loss) : static_cast<const KindRules &>(overflow);
    }
    Outcome approve(const QString &number)
    {
        const KindRules &r = rulesOf(number);
        if (const CheckResult c = r.checkApproval(number); !c.outcome.ok())
            return c.outcome;
        return ::approveDocument(r.kind(), r, number, "admin", "2026-03-07");
    }
    Outcome cancel(const QString &number) { return rulesOf(number).cancel(number, sessionActor()); }

    // A goods item of its own per kind: 10 at 10 in the warehouse.
    QString goodsOf(const CostedKind &k)
    {
        const QString goods = QString::fromLatin1(k.name).left(1).toUpper() + QString::fromLatin1(k.name).right(1) + "G";
        addGoods(goods, goods, "10");
        openingStock(goods, "100001", "10", "10");
        return goods;
    }
    void receipt(const QString &number, const QString &date, const QString &goods, const QString &qty,
                 const QString &price)
    {
        purchase(number, date, {{goods, qty, price}});
        ASSERT_TRUE(succeeded(::approveDocument(number)));
    }
    Decimal number(const QString &sql, const QVariantList &params) { return Decimal::fromString(value(sql, params)); }
    // The document's line and ledger row: the unit cost, the cost booked
    // (line and row) and the stock value moved, from the stock value it
    // met (when given).
    void expectBooked(const CostedKind &k, const QString &unit, const QString &total, const QString &met = {})
    {
        EXPECT_EQ(number(k.lineCost, {k.number}), Decimal::fromString(unit));
        EXPECT_EQ(number(k.lineTotal, {k.number}), Decimal::fromString(total));
        const QString ledger = " from jxc_goodslist where gl_djh=?";
        EXPECT_EQ(number("select gl_cbj" + ledger, {k.number}), Decimal::fromString(unit));
        EXPECT_EQ(number("select " + k.booked + ledger, {k.number}), Decimal::fromString(total));
        EXPECT_EQ(number("select " + k.moved + ledger, {k.number}), Decimal::fromString(total));
        if (!met.isEmpty()) {
            EXPECT_EQ(number("select gl_sqje" + ledger, {k.number}), Decimal::fromString(met));
        }
    }

    // The sale's ledger row: unit cost, cost of goods, gross profit.
    void expectSaleFigures(const QString &unit, const QString &cost, const QString &profit)
    {
        const std::pair<const char *, QString> figures[] = {{"gl_cbj", unit}, {"gl_zcb", cost}, {"gl_lr", profit}};
        for (const auto &[column, want] : figures)
            EXPECT_EQ(number(QString("select %1 from jxc_goodslist where gl_djh=?").arg(column), {QStringLiteral("XS26030510001")}),
                      Decimal::fromString(want))
                << column;
    }

    SpxsRules sales;
    XsthRules saleReturn_;
    BmlyRules requisition;
    BmthRules departmentReturn;
    BsbyRules loss{QStringLiteral("BS")};
    BsbyRules overflow{QStringLiteral("BY")};
};
