#pragma once
// What the start-up wizard writes: the company row and the clearing chosen
// for a fresh start.

#include "settingsops.h"

namespace guide {

enum class Clearing {
    Everything,    // a complete new database: only admin, with an empty password
    KeepGoods,     // goods and operators stay
    KeepPartners,  // suppliers, customers and operators stay
    Nothing,
};

// The confirmation asked before the clearing ("" for Nothing).
QString clearingQuestion(Clearing clearing);
// Runs the clearing in one transaction.
void runClearing(Clearing clearing);

// Writes the company row as the settings dialog does (writeCompanyRow:
// trimmed, made safe, cut) and takes the stored fields into the runtime.
// False (nothing written) when the trimmed name is empty.
bool saveCompany(const CompanyFields &company);

}  // namespace guide
