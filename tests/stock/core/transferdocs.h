#pragma once
// The account set of the transfer tests: a second warehouse, three goods
// items in stock in the first (A 10 at 4, B 5 at 2, C 8 at 3; A's preset
// sale price 10 and purchase price 7), and transfers written directly.

#include "approval.h"
#include "datamodule.h"
#include "enginefixture.h"
#include "kcdb_rules.h"
#include "outcomecheck.h"

inline const QString kTransferOut = QStringLiteral("100001");
inline const QString kTransferIn = QStringLiteral("100002");
inline const QString kTransferThird = QStringLiteral("100003");

class TransferTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addWarehouse(kTransferIn, QStringLiteral("分仓库"));
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("B", QStringLiteral("乙商品"), "2");
        addGoods("C", QStringLiteral("丙商品"), "3");
        execSql("update jxc_goods set g_sj=10,g_jj=7 where g_sn='A'");
        openingStock("A", kTransferOut, "10", "4");
        openingStock("B", kTransferOut, "5", "2");
        openingStock("C", kTransferOut, "8", "3");
    }
    // A pending transfer of the handler 100001.
    void header(const QString &number, const QString &out = kTransferOut, const QString &in = kTransferIn,
                const QString &date = "2026-03-05")
    {
        execSql("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name,db_status,db_checker,db_chkrq) "
                "values (?,?,?,?,'100001','调拨','admin',0,'','')",
                {number, out, in, date});
    }
    // A line; its amount quantity times price unless given.
    void line(const QString &number, const QString &goods, const QString &qty, const QString &price,
              const QString &amount = "", const QString &owner = "admin")
    {
        const Decimal value = amount.isEmpty() ? Decimal::fromString(qty) * Decimal::fromString(price)
                                               : Decimal::fromString(amount);
        execSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,a_name) values (?,?,?,?,0,?,?)",
                {number, goods, qty, price, value.toVariant(), owner});
    }
};

// The transfer tests that follow value along transfers: a third warehouse,
// and transfers of A approved through the kind's rules.
class TransferChainTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        if (IsSkipped())
            return;
        addWarehouse(kTransferThird, QStringLiteral("三号仓库"));
    }
    // An approved transfer of qty of A, its line priced at 4.
    void transfer(const QString &number, const QString &date, const QString &qty, const QString &out = kTransferOut,
                  const QString &in = kTransferIn)
    {
        header(number, out, in, date);
        line(number, "A", qty, "4");
        ASSERT_TRUE(succeeded(approveDocument(rules.kind(), rules, number, "admin", "2026-03-20")))
            << number.toStdString();
    }
    // A's stock value over all warehouses.
    QString heldValue()
    {
        return Decimal::fromString(value("select sum(kc_sl*kc_cbj) from jxc_kcsp where g_sn='A'")).toString();
    }
    KcdbRules rules;
};
