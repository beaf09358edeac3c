#pragma once
#include <QObject>

// The data module: it opens the built-in account set's database when it is
// created (made from the shipped template when it is missing), and that
// connection stays for the whole run until a login switches it to the
// chosen set.
class TF_DataModule : public QObject {
    Q_OBJECT
public:
    // Throws StartupDatabaseError when data/jxc.db cannot be opened, or
    // StartupServerError when the server of data/server.ini cannot be
    // reached or refuses the built-in set's database.
    explicit TF_DataModule(QObject *parent = nullptr);
    ~TF_DataModule() override;
};
