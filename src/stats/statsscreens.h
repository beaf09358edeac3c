#pragma once
// The statistics screens, each the query frame under its configuration:
// the movement lists of receipts, inbound returns, issues and outbound
// returns, the receiving and delivery statements, the in-out summary, the
// sales gross profit and the shipment cost.

#include "statsscreen.h"

// The configuration of each screen, by class name ("TF_Rktj", ...).
StatsScreenConfig statsScreenConfig(const QString &screenClass);

#define JXC_STATS_SCREEN(Name)                                                                                         \
    class Name : public StatsScreen {                                                                                  \
    public:                                                                                                            \
        explicit Name(QWidget *parent = nullptr) : StatsScreen(statsScreenConfig(QStringLiteral(#Name)), parent) {}    \
    };

JXC_STATS_SCREEN(TF_Rktj)
JXC_STATS_SCREEN(TF_Rkthtj)
JXC_STATS_SCREEN(TF_Cktj)
JXC_STATS_SCREEN(TF_Cktktj)
JXC_STATS_SCREEN(TF_Shdzd)
JXC_STATS_SCREEN(TF_Fhdzd)
JXC_STATS_SCREEN(TF_Jxchz)
JXC_STATS_SCREEN(TF_Xsmltj)
JXC_STATS_SCREEN(TF_Fhcb)

#undef JXC_STATS_SCREEN
