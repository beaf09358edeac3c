#pragma once
// The sales screens' tests start from one goods item for sale and as a
// gift, 甲商品 (A) at the preset sale price 100 and the average cost 4,
// with 10 in stock in the main warehouse.

#include "datamodule.h"
#include "enginefixture.h"

class SaleGoodsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        execSql("update jxc_goods set g_jy=0,g_sj=100,g_iszp=1 where g_sn='A'");
        openingStock("A", "100001", "10", "4");
    }
};
