/*
 * Checks that a message script hands its queued answers to questions in the order they were
 * queued, and keeps a record of notices and questions alike.
 */
#include <gtest/gtest.h>

#include "messages.h"

TEST(Messages, ScriptRecordsNoticesAndAnswersQuestionsInOrder)
{
    messages::Script script;
    script.answer(messages::Answer::Yes).answer(messages::Answer::Cancel);
    messages::notice(QStringLiteral("单据中没有业务发生，不能保存！"));
    EXPECT_EQ(messages::question(QStringLiteral("是否要退出系统？")), messages::Answer::Yes);
    EXPECT_EQ(messages::question(QStringLiteral("保存吗？"), messages::kQuestionTitle, true), messages::Answer::Cancel);
    // Out of answers: No, counted as unanswered.
    EXPECT_FALSE(messages::ask(QStringLiteral("再问一次？")));

    // One notice and three questions: the notice uses up no answer, so Yes and Cancel go to the
    // first two questions.
    ASSERT_EQ(script.shown().size(), 4);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("系统提示"));
    EXPECT_FALSE(script.shown()[0].isQuestion);
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("信息提醒"));
    EXPECT_EQ(script.lastText(), QStringLiteral("再问一次？"));
    EXPECT_EQ(script.unanswered(), 1);
}
