#pragma once
// The answer of the operator to a check: its refusal shown as a notice, or
// its questions asked in order.

#include "checkresult.h"

// True when the operation may go on: no refusal and Yes to every question.
bool passesCheck(const CheckResult &check);
