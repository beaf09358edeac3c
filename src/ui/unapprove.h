#pragma once
// The cancel commands of the document screens: they check, ask the operator,
// then cancel, showing every refusal and question through the message layer.
// unapproveResult reads "ok" afterwards when the approval was cancelled.

#include <QString>

void unapproveDocument(const QString &number);

void unapprovePurchase(const QString &number);
void unapprovePurchaseReturn(const QString &number);
void unapproveProduction(const QString &number);
void unapproveProductionReturn(const QString &number);
void unapproveRequisition(const QString &number);
void unapproveRequisitionReturn(const QString &number);
void unapproveStocktaking(const QString &number);
void unapproveTransfer(const QString &number);
void unapproveLoss(const QString &number);
void unapproveOverflow(const QString &number);
