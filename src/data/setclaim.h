#pragma once
// An SQLite account set taken for a move, so that no row another program
// commits is lost: a set that another program has open is left where it
// is; one that is free is held under the database's exclusive lock until
// the claim ends, so that no program opens it meanwhile.

#include <QString>

struct sqlite3;

// Whether the login lock file (a flock held while an operator is logged in)
// is held by a running program.
bool loginLockHeld(const QString &lockFile);

class SetClaim {
public:
    enum State {
        Held,         // no other program has it open; none can until the claim ends
        InUse,        // another program has it open, or an operator is logged in to it
        NotDatabase,  // no SQLite database (or none this program can open): a file like any other
    };

    explicit SetClaim(const QString &file);
    ~SetClaim();
    SetClaim(const SetClaim &) = delete;
    SetClaim &operator=(const SetClaim &) = delete;

    State state() const { return m_state; }

private:
    sqlite3 *m_db = nullptr;
    State m_state = NotDatabase;
};
