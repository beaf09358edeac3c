#pragma once
// Imports into a purchase receipt: the goods the sheets name, the target the
// entry tab hands over, and the lines the import wrote.

#include "docframefixture.h"
#include "docimport.h"
#include "testdb.h"

class DocImportTest : public DocFrameTest {
protected:
    void SetUp() override
    {
        DocFrameTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("000123", "螺丝刀");
    }
    DocTarget target(const QString &number) const { return {number, "2026-03-01", "100001", "100001"}; }
    QStringList lines(const QString &number) const
    {
        return testdb::rows("select g_sn,jh_dj,jh_sl,jh_zje,t_ph,a_name from jxc_jhsp where gl_djh=? order by id",
                            {number});
    }
};
