// Units, colours and shelves.

#include "lookupops.h"
#include "masterdatafixture.h"

namespace {
class Lookups : public MasterdataTest {};

// The order matters: the expected messages in NamesAreTrimmedMadeSafeAndRequired are matched to
// these kinds by index.
const LookupKind kinds[] = {LookupKind::Unit, LookupKind::Colour, LookupKind::Shelf};
}  // namespace

// Numbering starts at 100001 in an empty table. After 100002 is deleted the highest code is 100001
// again, so the next name gets 100002 a second time.
TEST_F(Lookups, CodesAreTheHighestPlusOneAndComeBackAfterADelete)
{
    for (const LookupKind kind : kinds) {
        const LookupTableInfo &t = lookupTableInfo(kind);
        SCOPED_TRACE(t.table.toStdString());
        // Plain SQL, because deleteLookupEntry would keep the default shelf and the numbering
        // would not start afresh.
        execSql(QString("delete from %1").arg(t.table));
        EXPECT_EQ(addLookupName(kind, "甲").code, "100001");
        EXPECT_EQ(addLookupName(kind, "乙").code, "100002");
        if (kind != LookupKind::Shelf) {
            deleteLookupEntry(kind, "100002");
            EXPECT_EQ(addLookupName(kind, "丙").code, "100002");
        }
    }
}

TEST_F(Lookups, NamesAreTrimmedMadeSafeAndRequired)
{
    const char *const empty[] = {"单位名称必须填写！", "颜色名称必须填写！", "货架名称必须填写！"};
    for (int i = 0; i < 3; ++i) {
        const LookupTableInfo &t = lookupTableInfo(kinds[i]);
        EXPECT_EQ(addLookupName(kinds[i], "   ").outcome.message(), empty[i]);
        const LookupAddResult r = addLookupName(kinds[i], " O'Neil ");
        // The ASCII apostrophe is replaced by a typographic one. The result carries the name as
        // stored, which the query below confirms.
        EXPECT_EQ(r.name, "O‘Neil");
        EXPECT_EQ(value(QString("select %1 from %2 where %3=?").arg(t.nameColumn, t.table, t.codeColumn), {r.code}),
                  "O‘Neil");
    }
}

TEST_F(Lookups, TheDefaultShelfStays)
{
    EXPECT_EQ(lookupDeleteRefusal(LookupKind::Shelf, "100001"), "默认货架不能删除！");
    // Called in spite of the refusal text: the delete itself must also leave the default shelf
    // alone.
    deleteLookupEntry(LookupKind::Shelf, "100001");
    EXPECT_EQ(count("select count(*) from jxc_hjxx where hj_sn='100001'"), 1);
    const QString other = addLookupName(LookupKind::Shelf, "二号架").code;
    EXPECT_EQ(lookupDeleteRefusal(LookupKind::Shelf, other), "");
    deleteLookupEntry(LookupKind::Shelf, other);
    EXPECT_EQ(count("select count(*) from jxc_hjxx"), 1);
    EXPECT_EQ(lookupDeleteRefusal(LookupKind::Unit, "100001"), "") << "units have no protected row";
}
