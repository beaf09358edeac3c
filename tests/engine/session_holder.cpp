// Another workstation's program for the session tests: claims an
// operator's session in an account set of a program folder, says
// "held" or "refused <host>|<since>", and keeps the session until its input
// ends or it is killed. The folder is the program's and the user's.
//
//   session_holder <program folder> <zt_dbname> <operator code>
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "dberror.h"
#include "operatorsession.h"
#include "programfolder.h"
#include "userfolder.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: session_holder <program folder> <zt_dbname> <operator code>\n");
        return 2;
    }
    ProgramFolder::set(QString::fromLocal8Bit(argv[1]));
    UserFolder::set(QString::fromLocal8Bit(argv[1]));
    std::unique_ptr<OperatorSession> session;
    SessionPlace place;
    try {
        session = OperatorSession::claim(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), &place);
    } catch (const DbError &e) {
        std::printf("error %s\n", e.message().toUtf8().constData());
        return 1;
    }
    if (session)
        std::printf("held\n");
    else
        std::printf("refused %s|%s\n", place.host.toUtf8().constData(), place.since.toUtf8().constData());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
