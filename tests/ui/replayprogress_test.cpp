// The progress a long ledger replay shows while an approval or a
// cancellation runs.
#include <gtest/gtest.h>

#include "screenshot.h"
#include "workprogressdialog.h"

TEST(ReplayProgressDialog, CountsInPercentAndItsCancelStops)
{
    WorkProgressDialog dialog(nullptr, WorkProgressTexts::replay());
    const WorkProgress report = dialog.callback();
    EXPECT_TRUE(report(37, 100));
    EXPECT_EQ(dialog.windowTitle(), "更新库存台账");
    EXPECT_EQ(dialog.labelText(), "正在更新库存台账，已完成37%");
    EXPECT_EQ(dialog.value(), 37);
    shoot(&dialog, "replay_progress", dialog.sizeHint());
    dialog.cancel();
    EXPECT_FALSE(report(40, 100));
}
