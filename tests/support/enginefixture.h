#pragma once
// An account set with a logged-in administrator and loaded parameters, and
// small builders of master rows and documents for engine tests.

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "actor.h"
#include "cancel.h"
#include "testfolder.h"

// Approving as the document screens do, through the kind's rules and the
// one approval routine (document/approval.h), as the actor given or the
// logged-in operator of the fixture, today. The screens ask the approval's
// questions first; this answers them Yes.
Outcome approveDocument(const QString &number, const Actor &actor = sessionActor());
// Cancelling as the logged-in operator of the fixture, today.
inline CancelCheck checkCancel(const QString &number) { return checkCancel(number, sessionActor()); }
inline Outcome cancelApproval(const QString &number) { return cancelApproval(number, sessionActor()); }

struct DocLine {
    QString goods;
    QString qty;
    QString price;
};

class EngineTest : public DbTest {
protected:
    void SetUp() override;

    // Reloads the parameters after a test changed jxc_xtcs.
    void reloadParams();
    void setParam(const QString &column, const QVariant &value);

    void addGoods(const QString &sn, const QString &name, const QString &averageCost = "0");
    void addWarehouse(const QString &sn, const QString &name);
    void addSupplier(const QString &sn, const QString &name);
    void addCustomer(const QString &sn, const QString &name);
    // Opening stock of a goods item in a warehouse: a qc ledger row, the
    // stock row and the goods' total, replayed.
    void openingStock(const QString &goods, const QString &warehouse, const QString &qty, const QString &price,
                      const QString &date = "2026-01-01");

    using Line = DocLine;
    // Pending documents with their lines (amount = qty * price).
    void purchase(const QString &number, const QString &date, const QList<Line> &lines, const QString &paid = "",
                  int mode = 1, const QString &supplier = "100001", const QString &warehouse = "100001");
    void purchaseReturn(const QString &number, const QString &date, const QList<Line> &lines,
                        const QString &supplier = "100001", const QString &warehouse = "100001");
    void sale(const QString &number, const QString &date, const QList<Line> &lines, const QString &customer = "100001",
              const QString &warehouse = "100001");
    void saleReturn(const QString &number, const QString &date, const QList<Line> &lines,
                    const QString &customer = "100001", const QString &warehouse = "100001");

    // What the postings write, apart from the documents' own numbers and
    // the partner ledger: the ledger rows in posting order (goods,
    // warehouse, date, flag, amounts, running columns), the stock rows, the
    // goods' totals, counters and averages, and the customers' quotes.
    QStringList postedState();
    // The ledger's running columns and the stock rows: what a replay
    // writes.
    QStringList replayedState();
    // Approving one document of the lines posts what approving each line as
    // a document of its own posts (postedState), and the recalculation's
    // own replay then finds the ledger and the stock as they are. Each way
    // runs in a transaction that is rolled back, so that both start from
    // the same account set. write(number, lines) makes a pending document,
    // approve(number) approves it (the refusal, or empty); numbers are the
    // prefix and 20001, 20002, .... inAnyOrder: the rows are compared as a
    // set, for a kind that writes its lines' rows in another order.
    struct LineByLine {
        const char *name;
        QString prefix;
        QList<DocLine> lines;
        std::function<void(const QString &number, const QList<DocLine> &lines)> write;
        std::function<Outcome(const QString &number)> approve;
        bool inAnyOrder = false;
    };
    void expectPostedAsLineByLine(const LineByLine &c);
    // Every row of every table but the log, as text, for round trips.
    QMap<QString, QStringList> snapshot(const QStringList &skipColumns = {});
    QString value(const QString &sql, const QVariantList &params = {});
    // The columns of the first row joined with '|' (NULL reads "null"): the
    // numbers as the program reads them, which the databases' own text of
    // a number does not give alike ("4.5" on SQLite, "4.500000" on the
    // server).
    QString row(const QString &sql, const QVariantList &params = {});
    // The named columns of every row, each row joined with '|' in the same
    // way (NULL reads "null").
    static QStringList rows(const QString &sql, const QVariantList &params, const QStringList &columns);
};
