#pragma once
// A modal dialog that no test answers would hold its test in the dialog's
// event loop until the test runner kills the program, with nothing said
// about what was shown. The watch fails the running test instead, naming
// the dialog, and closes it so that the test goes on to its end.

#include <chrono>

class QTimer;

// Starts the watch on the running application: a modal dialog still shown
// after patience fails the test that runs. Deleting the timer returned
// ends the watch.
QTimer *watchUnansweredModals(std::chrono::seconds patience = std::chrono::seconds(60));
