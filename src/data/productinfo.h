#pragma once
#include <QString>

// The program's product information: captions, the about box and the seed
// row of the firm read it. Filled once at start.
struct ProductInfo {
    QString webAddress;  // empty: none, and nothing shows it
    QString telephone;   // empty: none
    QString companyName;
    QString companyName2;
    QString titleWord;
    QString version;
};

void setProductInfo();
void clearProductInfo();
// The values (filled on first use when setProductInfo has not run yet, so
// that a database built by a tool carries the same firm row).
const ProductInfo &productInfo();
