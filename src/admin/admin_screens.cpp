/*
 * Fills the screen registry with the administration dialogs, each under its class name, and
 * installs the callback that opens the template editor for other screens. The callback keeps one
 * editor for all its calls, while each call loads the template it is given.
 */
#include "admin_screens.h"

#include <QPointer>

#include "about.h"
#include "backupscreen.h"
#include "bbsj.h"
#include "bqjl.h"
#include "guide.h"
#include "mryt.h"
#include "nzjs.h"
#include "operators.h"
#include "rjbz.h"
#include "roles.h"
#include "screens.h"
#include "sjql.h"
#include "skin.h"
#include "xtcs.h"
#include "ztgl.h"

void registerAdminScreens()
{
    // The string is the key a screen is registered under, so it has to match the name used to open
    // it; TF_Backup and TF_Backup2 are separate entries.
    screens::registerScreen(QStringLiteral("TF_Mryt"), screens::entryOf<TF_Mryt>());
    screens::registerScreen(QStringLiteral("TF_About"), screens::entryOf<TF_About>());
    screens::registerScreen(QStringLiteral("TF_Rjbz"), screens::entryOf<TF_Rjbz>());
    screens::registerScreen(QStringLiteral("TF_Bqjl"), screens::entryOf<TF_Bqjl>());
    screens::registerScreen(QStringLiteral("TF_Admin"), screens::entryOf<TF_Admin>());
    screens::registerScreen(QStringLiteral("TF_Role"), screens::entryOf<TF_Role>());
    screens::registerScreen(QStringLiteral("TF_Xtcs"), screens::entryOf<TF_Xtcs>());
    screens::registerScreen(QStringLiteral("TF_Skin"), screens::entryOf<TF_Skin>());
    screens::registerScreen(QStringLiteral("TF_Guide"), screens::entryOf<TF_Guide>());
    screens::registerScreen(QStringLiteral("TF_Ztgl"), screens::entryOf<TF_Ztgl>());
    screens::registerScreen(QStringLiteral("TF_Backup"), screens::entryOf<TF_Backup>());
    screens::registerScreen(QStringLiteral("TF_Backup2"), screens::entryOf<TF_Backup2>());
    screens::registerScreen(QStringLiteral("TF_Nzjs"), screens::entryOf<TF_Nzjs>());
    screens::registerScreen(QStringLiteral("TF_Sjql"), screens::entryOf<TF_Sjql>());
    screens::registerScreen(QStringLiteral("TF_Bbsj"), screens::entryOf<TF_Bbsj>());
    // Screens that design their own template (the labels) open the
    // designer's editor on it, kept like the screens.
    screens::setTemplateDesigner([](QWidget *parent, const QString &caption, const QString &base) {
        // The QPointer turns null when the owning window destroys the editor, and the next call
        // then builds a new one. A parent passed later does not change the owner of an editor that
        // still exists.
        static QPointer<TF_BbsjEdit> edit;
        if (!edit)
            edit = new TF_BbsjEdit(parent ? parent->window() : nullptr);
        // The template has to be loaded first, because exec() returns only when the editor is
        // closed.
        edit->open(caption, base);
        edit->exec();
    });
}
