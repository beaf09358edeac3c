#pragma once
// The tips of the day (jxc_mryt): which tip the window shows, stepping
// through them, and remembering the tip shown last (mr_state "1", mr_rq the
// day it was shown).

#include <QString>
#include <optional>

namespace tips {

struct Tip {
    qlonglong id = 0;
    QString text;
};

// The tip of the day for the window's activation: the tip shown last when
// it was shown today (or never dated), otherwise the one after it in the
// state order, otherwise the first tip. Marks it as shown on today. None
// when the table holds no tip.
std::optional<Tip> tipOfTheDay(const QString &today);

// The tip after (before) the one with the given id, wrapping around at the
// end; marked as shown on today. None when the table holds no tip.
std::optional<Tip> nextTip(qlonglong currentId, const QString &today);
std::optional<Tip> previousTip(qlonglong currentId, const QString &today);

// Whether the tip of the day comes after every login (cs_mryt).
void setShownAtStart(bool shown);

}  // namespace tips
