#include "columnfit.h"

#include <QRegularExpression>

bool keepsWhole(const GridColumn &column)
{
    switch (column.fit) {
    case GridFit::Whole:
        return true;
    case GridFit::Share:
        return false;
    case GridFit::Auto:
        break;
    }
    if (column.type != GridColumnType::Text)
        return true;
    static const QRegularExpression named(QStringLiteral("(_sn|djh\\d*|rq|_date|xlh|tm)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return named.match(column.field).hasMatch();
}

namespace {
// Hands out pixels by weight: each its share, rounded down, and the pixels
// the rounding kept one each from the first on.
void share(QVector<int> &widths, const QVector<FitColumn> &columns, const QVector<int> &to, int pixels)
{
    qint64 weights = 0;
    for (int i : to)
        weights += qMax(1, columns.at(i).weight);
    if (weights == 0 || pixels <= 0)
        return;
    int given = 0;
    for (int i : to) {
        const int add = int(qint64(pixels) * qMax(1, columns.at(i).weight) / weights);
        widths[i] += add;
        given += add;
    }
    for (int k = 0; given < pixels; k = (k + 1) % int(to.size()), ++given)
        ++widths[to.at(k)];
}
}  // namespace

QVector<int> fitWidths(const QVector<FitColumn> &columns, int available)
{
    QVector<int> widths(columns.size());
    int whole = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const FitColumn &c = columns.at(i);
        widths[i] = c.whole ? c.want : qMin(c.minimum, c.want);
        if (c.whole)
            whole += c.want;
    }
    // Captions give way before the grid scrolls: the sharing columns'
    // minimums at one share of the room the whole columns leave, those that
    // would go below their least at their least.
    const int room = qMax(0, available - whole);
    QVector<bool> atLeast(columns.size(), false);
    for (bool settled = false; !settled;) {
        settled = true;
        int fixed = 0;
        qint64 minimums = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const FitColumn &c = columns.at(i);
            if (c.whole)
                continue;
            if (atLeast.at(i))
                fixed += qMin(c.least, qMin(c.minimum, c.want));
            else
                minimums += qMin(c.minimum, c.want);
        }
        if (minimums + fixed <= room)
            break;
        const int share = qMax(0, room - fixed);
        for (int i = 0; i < columns.size(); ++i) {
            const FitColumn &c = columns.at(i);
            if (c.whole || atLeast.at(i))
                continue;
            const int minimum = qMin(c.minimum, c.want);
            widths[i] = int(qint64(minimum) * share / qMax<qint64>(1, minimums));
            if (widths[i] < qMin(c.least, minimum)) {
                atLeast[i] = true;
                settled = false;
            }
        }
        for (int i = 0; i < columns.size(); ++i)
            if (atLeast.at(i))
                widths[i] = qMin(columns.at(i).least, qMin(columns.at(i).minimum, columns.at(i).want));
    }
    int used = 0;
    for (int w : std::as_const(widths))
        used += w;
    int left = available - used;
    // The sharing columns that want more, until they have it or nothing is
    // left: one that its share would take past its want takes its want, and
    // the rest is shared again among the others.
    while (left > 0) {
        QVector<int> open;
        qint64 weights = 0;
        for (int i = 0; i < columns.size(); ++i) {
            if (!columns.at(i).whole && widths.at(i) < columns.at(i).want) {
                open << i;
                weights += qMax(1, columns.at(i).weight);
            }
        }
        if (open.isEmpty())
            break;
        bool filled = false;
        for (int i : open) {
            const int missing = columns.at(i).want - widths.at(i);
            if (qint64(missing) * weights <= qint64(left) * qMax(1, columns.at(i).weight)) {
                widths[i] += missing;
                left -= missing;
                filled = true;
            }
        }
        if (filled)
            continue;
        share(widths, columns, open, left);
        left = 0;
    }
    if (left > 0) {
        QVector<int> sharing, all;
        for (int i = 0; i < columns.size(); ++i) {
            all << i;
            if (!columns.at(i).whole)
                sharing << i;
        }
        share(widths, columns, sharing.isEmpty() ? all : sharing, left);
    }
    return widths;
}
