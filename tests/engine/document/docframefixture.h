#pragma once
// A purchase receipt entered through the document frame: draft lines of
// named operators, the header values of the entry tab, the receipt's rules.

#include <QMap>
#include <QString>
#include <QStringList>

#include "cgjh_rules.h"
#include "drafts.h"
#include "enginefixture.h"
#include "savedoc.h"

class DocFrameTest : public EngineTest {
protected:
    void SetUp() override;

    const DocumentKind &cj() const { return documentKind("CJ"); }
    // The number the entry tab shows for the date (next over the headers).
    QString shown(const QString &date = "2026-03-01") const;
    // A draft line as the picker writes it: claim, then the line, in one
    // transaction. Returns the number the line went under.
    QString draft(const QString &op, const QString &shownNumber, const QString &goods, const QString &qty = "1",
                  const QString &price = "10", const QString &date = "2026-03-01");
    // A line written under the number without a claim (as an entry that
    // does not claim would).
    void rawLine(const QString &op, const QString &number, const QString &goods, const QString &qty = "1",
                 const QString &price = "10");
    // Complete header values of the operator for the date.
    HeaderValues values(const QString &op = "admin", const QString &date = "2026-03-01") const;
    // Drafts of the values' operator under the shown number, saved;
    // returns the number.
    QString saved(const QList<DocLine> &lines, const HeaderValues &v);
    Outcome approve(const QString &number, const QString &day = "2026-03-05");
    // Every header with its lines: "number=op:goods,op:goods" sorted.
    QStringList headersWithLines() const;

    CgjhRules rules;
};
