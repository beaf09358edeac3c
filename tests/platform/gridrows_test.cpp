// The grid's compact rows give back every value as it went in, whatever
// way a field keeps it: one value, codes of growing width, plain bytes
// (numbers as millionths), or cells of a type it cannot pack.

#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>
#include <QVariant>

#include "gridrows.h"

namespace {
// The value and its type, to compare what comes back exactly.
QString shownAs(const QVariant &v)
{
    return v.isValid() ? QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString() : QStringLiteral("null");
}
}  // namespace

TEST(GridRows, EveryValueComesBackAsItWentInWhateverWayItsFieldKeepsIt)
{
    // Per field a rule for row r: one repeated value, a few, thousands
    // (codes of two and four bytes), values that never repeat (plain),
    // texts that are numbers in every form and texts that only look like
    // them, and a type kept as it is.
    struct Field {
        const char *what;
        std::function<QVariant(int)> at;
    };
    const QList<Field> fields = {
        {"one value", [](int) { return QVariant(QStringLiteral("主仓库")); }},
        {"nulls among", [](int r) { return r % 3 ? QVariant() : QVariant(QStringLiteral("个")); }},
        {"hundreds", [](int r) { return QVariant(QStringLiteral("商品%1").arg(r % 300)); }},
        {"nulls among hundreds alike but at their ends, in no order",
         [](int r) {
             return r % 5 == 1 ? QVariant() : QVariant(QStringLiteral("ABCDEFGHIJKL%1").arg((r * 37) % 1500));
         }},
        {"thousands", [](int r) { return QVariant(QStringLiteral("2024-%1").arg(r % 3000)); }},
        {"keys", [](int r) { return QVariant(qlonglong(r) * 7919 - 50000); }},
        {"ints", [](int r) { return QVariant(r % 2 ? r : -r); }},
        {"bits", [](int r) { return QVariant(r % 2 == 0); }},
        {"numbers as text",
         [](int r) {
             static const char *const forms[] = {"0", "-0.5", "12.5", "999999999999.999999", "1.000001", "7"};
             return QVariant(QString::fromLatin1(forms[r % 6]) + (r % 6 == 2 ? QString::number(r) : QString()));
         }},
        {"texts like numbers",
         [](int r) {
             static const char *const forms[] = {"12.50", "-0", ".5", "007", "1e5", "1234567890123.5", "1.2345678"};
             return QVariant(QString::fromLatin1(forms[r % 7]) + QString(r % 2 ? QString() : QString::number(r)));
         }},
        {"unique texts", [](int r) { return QVariant(QStringLiteral("XS%1单").arg(r)); }},
        {"unique codes", [](int r) { return QVariant(QStringLiteral("G%1").arg(r, 6, 10, QLatin1Char('0'))); }},
        {"unique at first, then repeating",
         [](int r) { return QVariant(QString::fromUtf8(r % 2 ? "Café %1" : "咖啡 %1").arg(r % 5000)); }},
        {"runs of a value, the same text as text and as a number",
         [](int r) {
             const int run = r / 2;
             return run % 3 == 0   ? QVariant(QStringLiteral("7"))
                    : run % 3 == 1 ? QVariant(qlonglong(7))
                                   : QVariant(QStringLiteral("仓%1").arg(run % 9));
         }},
        {"bytes", [](int r) { return r % 2 ? QVariant(QByteArray("\0x", 2)) : QVariant(QStringLiteral("t")); }},
    };
    // A page or two, kept as it came; about the row where the fields
    // choose their way; and long enough for every way and width.
    const int count = 70000;
    GridRows rows;
    QVariantList row;
    for (int size : {150, 1023, 1024, 1025, count}) {
        rows.reset(int(fields.size()));
        for (int r = 0; r < size; ++r) {
            row.clear();
            for (const Field &f : fields)
                row.append(f.at(r));
            rows.append(row);
        }
        rows.squeeze();
        ASSERT_EQ(rows.size(), size);
        for (int i = 0; i < fields.size(); ++i) {
            for (int r : {0, 1, 2, 149, 255, 256, 1022, 1023, 1024, 4097, 65535, 65536, count - 1}) {
                if (r < size) {
                    ASSERT_EQ(shownAs(rows.value(r, i)), shownAs(fields.at(i).at(r)))
                        << fields.at(i).what << " row " << r << " of " << size;
                }
            }
        }
    }
    // A read that failed halfway drops its rows; the next ones follow on.
    rows.truncate(100);
    row.clear();
    for (const Field &f : fields)
        row.append(f.at(count));
    rows.append(row);
    EXPECT_EQ(rows.size(), 101);
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(shownAs(rows.value(99, i)), shownAs(fields.at(i).at(99))) << fields.at(i).what;
        EXPECT_EQ(shownAs(rows.value(100, i)), shownAs(fields.at(i).at(count))) << fields.at(i).what;
    }
    EXPECT_FALSE(rows.value(101, 0).isValid());
    EXPECT_FALSE(rows.value(0, int(fields.size())).isValid());
}
