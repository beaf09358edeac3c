#include "productinfo.h"

namespace {
ProductInfo &info()
{
    static ProductInfo i;
    return i;
}
}  // namespace

void setProductInfo()
{
    ProductInfo &i = info();
    // No maker's web site or telephone exists: none is shown.
    i.webAddress.clear();
    i.telephone.clear();
    i.companyName = QStringLiteral("本地商贸软件工作室");
    i.companyName2 = i.companyName;
    i.titleWord = QStringLiteral("简易");
    i.version = QStringLiteral("V1.0");
}

void clearProductInfo() { info() = ProductInfo(); }

const ProductInfo &productInfo()
{
    if (info().titleWord.isEmpty())
        setProductInfo();
    return info();
}
