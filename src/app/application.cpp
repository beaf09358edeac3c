/*
 * Sets up the Qt application object with Chinese texts and turns an exception thrown by an event
 * handler into a message.
 */
#include "application.h"

#include <QIcon>

#include "errorhandler.h"
#include "filedialogcolumns.h"
#include "messages.h"

bool loadQtChineseTexts(QTranslator &translator, const QString &folder)
{
    // The parts are joined into a file name, for example qtbase_zh_CN.
    return translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                           folder);
}

void useChineseTexts(QApplication &app, QTranslator &translator)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (loadQtChineseTexts(translator))
        app.installTranslator(&translator);
    app.installEventFilter(new FileDialogColumns(&app));
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
    setWindowIcon(QIcon(QStringLiteral(":/icons/jxc.png")));
    // The desktop entry's name: the windows are matched to it.
    setDesktopFileName(QStringLiteral("jxc"));
    useChineseTexts(*this, m_qtTexts);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        // Inside this class exit is QCoreApplication::exit: it asks the event loop to leave with
        // code 0 and then returns, so control still reaches the return false below.
        if (ApplicationEvents1Exception(e))
            exit(0);
    } catch (...) {
        const ErrorVerdict v = judgeUnknownException();
        messages::notice(v.text, v.title, messages::Icon::None);
    }
    return false;
}
