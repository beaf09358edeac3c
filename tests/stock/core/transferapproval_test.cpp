// Approving a transfer of many lines, which posts both warehouses' rows of
// all its lines together: it writes what approving its lines one by one
// writes, and what the recalculation's own replay finds.

#include "approval.h"
#include "kcdb_rules.h"
#include "transferdocs.h"
#include "outcomecheck.h"

class TransferApproval : public TransferTest {
protected:
    Outcome approve(const QString &number)
    {
        if (const CheckResult c = rules.checkApproval(number); !c.outcome.ok())
            return c.outcome;
        return approveDocument(rules.kind(), rules, number, "admin", "2026-03-20");
    }
    KcdbRules rules;
};

TEST_F(TransferApproval, ManyLinesPostWhatTheirLinesPostOneByOne)
{
    // A history after the back-dated transfer's date, in both warehouses.
    header("DB26031010001", kTransferOut, kTransferIn, "2026-03-10");
    line("DB26031010001", "A", "2", "4");
    ASSERT_TRUE(succeeded(approve("DB26031010001")));
    purchase("CJ26031210001", "2026-03-12", {{"A", "5", "6"}}, "", 1, "100001", kTransferIn);
    ASSERT_TRUE(succeeded(::approveDocument("CJ26031210001")));

    const struct {
        const char *name;
        const char *date;
        QList<DocLine> lines;
    } cases[] = {
        {"after the history", "2026-03-15", {{"A", "3", "4"}, {"B", "2", "2"}, {"A", "4", "4"}, {"C", "10", "3"}}},
        {"back-dated", "2026-02-01", {{"A", "3", "4"}, {"C", "9", "3"}, {"A", "2", "4"}, {"B", "1", "2"}}},
    };
    for (const auto &c : cases)
        // A transfer writes its receiving rows first, then its issuing
        // ones: the rows come in another order, each pair's in the same.
        expectPostedAsLineByLine({c.name, "DB260301", c.lines,
                                  [&](const QString &number, const QList<DocLine> &lines) {
                                      header(number, kTransferOut, kTransferIn, c.date);
                                      for (const DocLine &l : lines)
                                          line(number, l.goods, l.qty, l.price);
                                  },
                                  [&](const QString &number) { return approve(number); }, true});
}
