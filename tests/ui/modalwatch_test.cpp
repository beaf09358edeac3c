/*
 * Leaves a message box unanswered under a one-second watch, expecting a non-fatal failure that
 * carries its text and the box closed afterwards.
 */
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "modalwatch.h"

TEST(ModalWatch, FailsTheTestThatLeavesADialogUnansweredAndClosesIt)
{
    QTimer *watch = watchUnansweredModals(std::chrono::seconds(1));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("没有人回答的问题"));
    EXPECT_NONFATAL_FAILURE(box.exec(), "没有人回答的问题");
    EXPECT_FALSE(box.isVisible());
    delete watch;
}
