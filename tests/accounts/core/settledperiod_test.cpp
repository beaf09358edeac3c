// Registrations, receipts and payments after a settlement: the settled
// period is folded into the carry-forward rows, so nothing is saved,
// approved or cancelled there, each refusal naming the date.

#include "datamodule.h"
#include "partnerentryfixture.h"
#include "partnerledger.h"
#include "registrations.h"

namespace {

class SettledPeriod : public PartnerEntryTest {
protected:
    // What the settlement screen leaves behind for the refusals to read.
    void settleUpTo(const QString &date)
    {
        execSql("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values ('2026-04-01',?,'商品销售单',0,0,0)",
                {date});
    }
    static QString refusal(const char *action)
    {
        return QStringLiteral("数据已结算到2026-03-31，不能%1该日期及以前的单据！").arg(QString::fromUtf8(action));
    }
};

}  // namespace

// Entries that an earlier version let into the period, pending and
// approved, and new ones dated there: each entry kind refuses saving,
// modifying, approving and cancelling them and writes nothing; the day
// after the settlement takes entries again.
TEST_F(SettledPeriod, EachPartnerEntryKindRefusesTheSettledPeriod)
{
    for (const RegistrationScreen &s : registrationScreens()) {
        SCOPED_TRACE(s.screenClass.toStdString());
        const QString partner = partnerOf(s);
        const RegistrationAdded pending = addRegistration(s, partner, {"2026-03-15", Decimal(40), ""}, actor());
        const RegistrationAdded approved = addRegistration(s, partner, {"2026-03-31", Decimal(25), ""}, actor());
        ASSERT_TRUE(pending.outcome.ok() && approved.outcome.ok());
        ASSERT_EQ(approvePartnerEntry(approved.number, actor()).state, EntryPosting::Done);
        const qint64 pendingId = value("select id from jxc_ysyfk_dj where gl_djh=?", {pending.number}).toLongLong();
        settleUpTo("2026-03-31");
        const auto before = snapshot();

        EXPECT_EQ(registrationRefusal(s, {"2026-03-31", Decimal(11), ""}), refusal("保存"));
        const RegistrationAdded added = addRegistration(s, partner, {"2026-03-15", Decimal(11), ""}, actor());
        EXPECT_EQ(added.outcome.message(), refusal("保存"));
        EXPECT_TRUE(added.number.isEmpty());
        EXPECT_EQ(modifyRegistration(s, pendingId, {"2026-03-30", Decimal(41), ""}, actor()).message(), refusal("保存"));
        const EntryPostingResult approving = approvePartnerEntry(pending.number, actor());
        EXPECT_EQ(approving.state, EntryPosting::Refused);
        EXPECT_EQ(approving.outcome.message(), refusal("审核"));
        const EntryPostingResult cancelling = cancelPartnerEntry(approved.number, actor());
        EXPECT_EQ(cancelling.state, EntryPosting::Refused);
        EXPECT_EQ(cancelling.outcome.message(), refusal("取消审核"));
        // Approving all passes it over and says why.
        const RegistrationsApproved all = approveRegistrations({pending.number}, actor());
        EXPECT_EQ(all.approved, 0);
        EXPECT_EQ(all.passedOver, QStringList{pending.number + QStringLiteral("：") + refusal("审核")});
        EXPECT_EQ(snapshot(), before);

        // The first day after the settlement.
        EXPECT_EQ(registrationRefusal(s, {"2026-04-01", Decimal(11), ""}), "");
        const RegistrationAdded later = addRegistration(s, partner, {"2026-04-01", Decimal(11), ""}, actor());
        ASSERT_TRUE(later.outcome.ok());
        EXPECT_EQ(approvePartnerEntry(later.number, actor()).state, EntryPosting::Done);
        EXPECT_EQ(cancelPartnerEntry(later.number, actor()).state, EntryPosting::Done);
        execSql("delete from jxc_nj");
    }
}

// A ledger row that carries an earlier date than its entry holds the
// cancel too: taking it out would change the balances of the period.
TEST_F(SettledPeriod, ACancelIsRefusedByTheDateOfTheRowsItWouldTakeOut)
{
    const RegistrationScreen &s = registrationScreen("TF_Ysksk");
    const RegistrationAdded entry = addRegistration(s, "K1", {"2026-04-02", Decimal(30), ""}, actor());
    ASSERT_EQ(approvePartnerEntry(entry.number, actor()).state, EntryPosting::Done);
    execSql("update jxc_ysyfk set k_rq='2026-03-20' where gl_djh=?", {entry.number});
    settleUpTo("2026-03-31");
    const auto before = snapshot();
    EXPECT_EQ(cancelPartnerEntry(entry.number, actor()).outcome.message(), refusal("取消审核"));
    EXPECT_EQ(snapshot(), before);
}
