#include "tf_datamodule.h"

#include "datamodule.h"

TF_DataModule::TF_DataModule(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("F_DataModule"));
    try {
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
