#include "application.h"

#include "errorhandler.h"
#include "messages.h"

bool loadQtChineseTexts(QTranslator &translator, const QString &folder)
{
    return translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                           folder);
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
    // Every text of the program is Chinese; Qt's own ones follow.
    if (loadQtChineseTexts(m_qtTexts))
        installTranslator(&m_qtTexts);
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
