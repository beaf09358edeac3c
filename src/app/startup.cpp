#include "startup.h"

#include <QScreen>
#include <cstdio>
#include <memory>

#include "application.h"
#include "backup.h"
#include "errorhandler.h"
#include "leftoverthreads.h"
#include "loading.h"
#include "loginlogic.h"
#include "mainform.h"
#include "messages.h"
#include "operatorsession.h"
#include "productinfo.h"
#include "programscreens.h"
#include "singleinstance.h"
#include "tf_datamodule.h"
#include "userfolder.h"

int runProgram(int argc, char **argv)
{
    SingleInstance instance;
    if (!instance.acquired()) {
        // No window, as a second start shows none; a start from a terminal
        // or a script says why nothing opens.
        std::fprintf(stderr, "%s\n", kAlreadyRunningText.toUtf8().constData());
        return 0;
    }

    Application app(argc, argv);
    // The sets, layouts and photos an older release kept beside the
    // program move to the user's data folder, once; none is written over.
    bool anyLeft = false;
    const QString notMoved = moveOldUserFiles(&anyLeft);
    if (!notMoved.isEmpty()) {
        std::fprintf(stderr, "%s\n", notMoved.toUtf8().constData());
        messages::notice(notMoved, messages::kNoticeTitle, anyLeft ? messages::Icon::Warning : messages::Icon::Information);
    }
    // The backup on exit that failed last time: the user may believe there is one.
    const QString exitBackup = takeFailedExitBackup();
    if (!exitBackup.isEmpty())
        messages::warning(exitBackup);
    // What a backup, a restore or the making of a set left unfinished when
    // the program was ended in the middle of it.
    removeInterruptedCopies(UserFolder::path());
    removeInterruptedCopies(UserFolder::file(QStringLiteral("data")));

    {
        TF_Loading splash;
        splash.activate();
        if (splash.terminateRequested())
            return 0;
        splash.exec();
        splash.repaint();
        splash.hide();
    }

    registerProgramScreens();
    auto mainForm = std::make_unique<TF_MainForm>();
    // A session that finds, back on a restarted server, that another
    // program of the operator holds it now says so and ends the program.
    OperatorSession::setTakenHandler([form = mainForm.get()](const QString &text) { form->endProgram(text); });
    std::unique_ptr<TF_DataModule> dataModule;
    try {
        dataModule = std::make_unique<TF_DataModule>();
    } catch (const std::exception &e) {
        if (ApplicationEvents1Exception(e))
            return 0;
    }

    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    // Without a window manager "maximised" means nothing: fill the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        mainForm->setGeometry(screen->availableGeometry());
    mainForm->showMaximized();
    app.exec();
    endLoginSession();
    OperatorSession::setTakenHandler(nullptr);
    mainForm.reset();
    // Sums a closed screen stopped end before the set is closed, unless
    // their server does not answer: the program does not wait long for it.
    db::finishLeftoverThreads(2000);
    dataModule.reset();
    clearProductInfo();
    return 0;
}
