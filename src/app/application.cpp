#include "application.h"

#include "errorhandler.h"
#include "messages.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        if (ApplicationEvents1Exception(e))
            exit(0);
    } catch (...) {
        const ErrorVerdict v = judgeUnknownException();
        messages::notice(v.text, v.title, messages::Icon::None);
    }
    return false;
}
