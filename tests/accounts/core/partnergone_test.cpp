// A registration, receipt or payment whose partner another workstation
// deleted while it was entered is refused on save, on modify and on
// approval, and nothing is written.

#include "datamodule.h"
#include "partnerentryfixture.h"
#include "partnerledger.h"
#include "registrations.h"

// Named apart from the partner ledger's PartnerEntry.
namespace partnergone {
class PartnerEntry : public PartnerEntryTest {};

TEST_F(PartnerEntry, APartnerDeletedMeanwhileIsRefusedAndNothingWritten)
{
    const struct {
        const char *screen;
        const char *gone;      // the refusal on save and modify
        const char *approval;  // the refusal on approval (%1 the number)
    } cases[] = {
        {"TF_Yskdj", "客户“待删客户”已不存在，请重新选择客户！", "应收款%1的客户（编号：K8）已不存在，不能审核！"},
        {"TF_Ysksk", "客户“待删客户”已不存在，请重新选择客户！", "收款%1的客户（编号：K8）已不存在，不能审核！"},
        {"TF_Yfkdj", "供货商“待删客户”已不存在，请重新选择供货商！",
         "应付款%1的供货商（编号：K8）已不存在，不能审核！"},
        {"TF_Yfkfk", "供货商“待删客户”已不存在，请重新选择供货商！",
         "付款%1的供货商（编号：K8）已不存在，不能审核！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        const RegistrationScreen &s = registrationScreen(c.screen);
        const bool customer = s.partnerKind == PartnerKind::Customer;
        const auto create = [&] {
            if (customer)
                addCustomer("K8", "待删客户");
            else
                addSupplier("K8", "待删客户");
        };
        const auto remove = [&] {
            execSql(customer ? "delete from jxc_khxx where kh_sn='K8'" : "delete from jxc_ghsxx where ghs_sn='K8'");
        };
        // Entered while he existed, approved after he was deleted.
        create();
        const RegistrationAdded pending = addRegistration(s, "K8", {"2026-03-05", Decimal(12), ""}, actor());
        ASSERT_TRUE(pending.outcome.ok());
        const qint64 id = value("select id from jxc_ysyfk_dj where gl_djh=?", {pending.number}).toLongLong();
        remove();
        const auto before = snapshot();

        const RegistrationAdded added =
            addRegistration(s, "K8", {"2026-03-05", Decimal(12), "", QStringLiteral("待删客户")}, actor());
        EXPECT_EQ(added.outcome.message(), QString::fromUtf8(c.gone));
        EXPECT_TRUE(added.number.isEmpty());
        // Without the name shown, the code names him.
        EXPECT_EQ(addRegistration(s, "K8", {"2026-03-05", Decimal(12), ""}, actor()).outcome.message(),
                  QString::fromUtf8(c.gone).replace(QStringLiteral("待删客户"), QStringLiteral("K8")));
        EXPECT_EQ(modifyRegistration(s, id, {"2026-03-06", Decimal(5), "", QStringLiteral("待删客户")}, actor()).message(),
                  QString::fromUtf8(c.gone));
        const EntryPostingResult approved = approvePartnerEntry(pending.number, actor());
        EXPECT_EQ(approved.state, EntryPosting::Refused);
        EXPECT_EQ(approved.outcome.message(), QString::fromUtf8(c.approval).arg(pending.number));
        EXPECT_EQ(approveRegistrations({pending.number}, actor()).passedOver,
                  QStringList{pending.number + QStringLiteral("：") + approved.outcome.message()});
        EXPECT_EQ(snapshot(), before);

        // Back again (restored by hand with the same code): the entry goes through.
        create();
        EXPECT_EQ(approvePartnerEntry(pending.number, actor()).state, EntryPosting::Done);
        EXPECT_EQ(value("select count(*) from jxc_ysyfk where gl_djh=?", {pending.number}), "1");
        ASSERT_EQ(cancelPartnerEntry(pending.number, actor()).state, EntryPosting::Done);
        EXPECT_TRUE(deleteRegistration(id));
        remove();
    }
}

// An entry of a partner deleted before the list is opened is listed,
// marked in place of his name, counted by 审核全部 and named in its notice:
// it never stays pending unseen.
TEST_F(PartnerEntry, AnEntryOfADeletedPartnerIsListedMarkedAndNamed)
{
    for (const RegistrationScreen &s : registrationScreens()) {
        SCOPED_TRACE(s.screenClass.toStdString());
        const bool customer = s.partnerKind == PartnerKind::Customer;
        if (customer)
            addCustomer("K9", "待删客户");
        else
            addSupplier("K9", "待删客户");
        const RegistrationAdded pending = addRegistration(s, "K9", {"2026-03-05", Decimal(12), ""}, actor());
        ASSERT_TRUE(pending.outcome.ok());
        execSql(customer ? "delete from jxc_khxx where kh_sn='K9'" : "delete from jxc_ghsxx where ghs_sn='K9'");

        QSqlQuery q = openRegistrationList(s, "2026-03-01", "2026-03-31", "");
        QStringList listed, pendingNumbers;
        while (q.next()) {
            listed << q.value("gl_djh").toString() + "|" + q.value(s.nameColumn()).toString();
            if (q.value("k_check").toInt() == 0)
                pendingNumbers << q.value("gl_djh").toString();
        }
        EXPECT_EQ(listed, QStringList{pending.number + "|已删除的" + s.partnerNoun() + "（编号：K9）"});

        const RegistrationsApproved done = approveRegistrations(pendingNumbers, actor());
        EXPECT_EQ(done.approved, 0);
        const QString notice = approveAllNotice(int(listed.size()), done);
        EXPECT_TRUE(notice.startsWith("审核完成，共 1 个单据，\r\n\r\n审核成功 0 个单据。\r\n\r\n未审核的单据：\r\n" +
                                      pending.number + "："))
            << notice.toStdString();
        EXPECT_TRUE(notice.contains("（编号：K9）已不存在，不能审核！")) << notice.toStdString();
        execSql("delete from jxc_ysyfk_dj");
    }
}
}  // namespace partnergone
