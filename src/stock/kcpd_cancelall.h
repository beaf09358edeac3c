#pragma once
// "取消盘点之后的全部单据": after one question naming the last approved
// stocktaking, every later document of the kinds the command knows (CJ, CT,
// SC, ST, LY, LT, DB) is cancelled, latest first, each through the shared
// cancel command without its own confirmation (its refusals and other
// questions still show). Sales, customer returns, losses and overflows stay
// approved but are counted as found. The closing notice gives the found and
// the cancelled count.

// Returns false when the operator declined or there is no approved
// stocktaking.
bool cancelDocumentsAfterLastStocktaking();
