#pragma once
// The clean-up of the logged-in account set: its business data only, or
// everything.

#include <QString>

enum class CleanupChoice {
    KeepBasicInfo,  // "保留基本信息": goods, partners, operators and settings stay
    DeleteAll,      // "删除所有数据(admin密码为空)": every table back to its seed rows
};

// The question before the clearing, naming the pending documents it will
// delete with the rest.
QString cleanupQuestion(int pendingDocuments);

// Clears the set in one transaction; on a database server it refuses while
// other sessions are connected. Throws DbError with the text to show.
void runCleanup(CleanupChoice choice);

// After clearing everything the logged-in operator may exist no more: the
// program asks for a new login.
inline bool cleanupNeedsLogin(CleanupChoice choice) { return choice == CleanupChoice::DeleteAll; }
