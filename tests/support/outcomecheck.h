#pragma once
// Outcomes in assertions: EXPECT_TRUE(succeeded(o)) names the refusal when
// it fails.

#include <gtest/gtest.h>

#include "outcome.h"

inline ::testing::AssertionResult succeeded(const Outcome &outcome)
{
    if (outcome.ok())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "refused: \"" << outcome.message().toStdString() << '"';
}
