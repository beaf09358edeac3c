/*
 * Words the question asked before a clean-up and turns the choice into one table routine; a choice
 * other than DeleteAll goes through clearDataKeepPartners.
 */
#include "cleanup.h"

#include "tablesets.h"

QString cleanupQuestion(int pendingDocuments)
{
    const QString question = QStringLiteral("是否要删除所有营业数据？");
    if (pendingDocuments <= 0)
        return question;
    return QStringLiteral("帐套中有%1张未审核的单据，将一并删除。").arg(pendingDocuments) + QStringLiteral("\r\n\r\n") +
           question;
}

void runCleanup(CleanupChoice choice)
{
    if (choice == CleanupChoice::DeleteAll)
        createAllTables();
    else
        clearDataKeepPartners();
}
