#pragma once
// An account set with one customer (K1) and one supplier (G1), and the
// operator who enters their registrations, receipts and payments.

#include "enginefixture.h"
#include "registrations.h"

class PartnerEntryTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addCustomer("K1", "甲客户");
        addSupplier("G1", "甲供货商");
    }
    static Actor actor() { return {QStringLiteral("录入员"), QStringLiteral("100001"), QStringLiteral("2026-04-01")}; }
    static QString partnerOf(const RegistrationScreen &s)
    {
        return s.partnerKind == PartnerKind::Customer ? "K1" : "G1";
    }
};
