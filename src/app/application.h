#pragma once
#include <QApplication>

// The application object: no exception crosses the event loop. Whatever a
// command throws is shown by the application-wide handler; a fatal error
// ends the program.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
