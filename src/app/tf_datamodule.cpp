#include "tf_datamodule.h"

#include "datamodule.h"
#include "shippeddb.h"

TF_DataModule::TF_DataModule(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("F_DataModule"));
    try {
        // A first start, or one after the user removed the set: the
        // built-in set and the list are made from the shipped templates.
        createMissingAccountSets();
        connectDatabase(QStringLiteral("jxc.db"));
    } catch (const ServerConnectError &e) {
        throw StartupServerError(e.message());
    } catch (const DbError &e) {
        throw StartupDatabaseError(e.message());
    }
}

TF_DataModule::~TF_DataModule()
{
    closeZtDatabase();
    db::closeConnection(db::kMainConnection);
}
