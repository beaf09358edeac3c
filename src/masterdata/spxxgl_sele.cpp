/*
 * Shows the goods fields of one component beside an editable quantity, and stores that quantity as
 * a new or changed line of a product's bill of materials. activate() has to succeed before the
 * dialog is shown: it copies owner, component and mode from the shared runtime into members, and
 * save() then works from those copies. save() chooses between adding and changing by the mode, and
 * closes the dialog only when the write succeeded.
 */
#include "spxxgl_sele.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "bomops.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "messages.h"
#include "runtime.h"
#include "screenformats.h"

TF_Spxxgl_Sele::TF_Spxxgl_Sele(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Spxxgl_Sele"));
    setWindowTitle(QStringLiteral("添加配料"));

    auto *group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *g = new QGridLayout(group);
    g->setVerticalSpacing(8);
    const auto value = [group] {
        auto *l = new QLabel(group);
        l->setMinimumWidth(160);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lblCode = value();
    lblName = value();
    lblSpec = value();
    lblUnit = value();
    lblOrigin = value();
    lblColour = value();
    lblStock = value();
    lblNote = value();
    const std::pair<const char *, QLabel *> rows[] = {
        {"商品编号：", lblCode},   {"商品名称：", lblName},       {"规格型号：", lblSpec},  {"单        位：", lblUnit},
        {"生产厂商：", lblOrigin}, {"颜        色：", lblColour}, {"当前库存：", lblStock}, {"备        注：", lblNote},
    };
    // Two caption and value pairs share a grid row. For r = 4 the caption goes to row 2, column 0
    // and the value to column 1; for r = 5 they go to row 2, columns 2 and 3.
    int r = 0;
    for (const auto &[caption, label] : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), group), r / 2, (r % 2) * 2);
        g->addWidget(label, r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    tsl = new CurrencyEdit(this);
    tsl->setMaximumWidth(160);
    auto *qty = new QHBoxLayout;
    qty->addWidget(new QLabel(QStringLiteral("配料数量："), this));
    qty->addWidget(tsl);
    qty->addStretch();

    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(qty);
    layout->addWidget(redLabel(QStringLiteral("注：配料选择后，生产或销售产品时配料数量将从库存中减去"), this));
    layout->addLayout(rightButtons({btnOk, btnExit}));

    setF5Action([this] { save(); });
    connect(btnOk, &QPushButton::clicked, this, &TF_Spxxgl_Sele::save);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool TF_Spxxgl_Sele::activate(qint64 rowId, const Decimal &rowQty)
{
    const Runtime &rt = runtime();
    m_owner = rt.dialogResult;
    m_component = rt.curGoodsSn;
    // Every mode other than "add" counts as a change, so the caller must then pass the id and
    // quantity of an existing line.
    m_modify = rt.lineDialogMode != QLatin1String("add");
    m_rowId = rowId;
    const std::optional<BomComponentInfo> c = readBomComponent(m_component);
    if (!c) {
        // The labels still show the previous component at this point, so after false the dialog
        // must not be shown.
        messages::notice(kBomNoGoodsText);
        return false;
    }
    // The dialog is kept between uses, so the display settings are read at each showing and not
    // once in the constructor.
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    lblCode->setText(c->code);
    lblName->setText(c->name);
    lblSpec->setText(c->spec);
    lblUnit->setText(c->unit);
    lblOrigin->setText(c->origin);
    lblColour->setText(c->colour);
    lblStock->setText(c->stock.toString(settings.qtyDecimals));
    lblNote->setText(c->note);
    setWindowTitle(m_modify ? QStringLiteral("修改配料") : QStringLiteral("添加配料"));
    setQtyEditFormat(tsl, settings);
    tsl->setValue(m_modify ? rowQty : Decimal(1));
    tsl->setFocus();
    tsl->selectAll();
    return true;
}

void TF_Spxxgl_Sele::save()
{
    const Decimal qty = tsl->value();
    // A change needs just the row id kept by activate(); an addition has no row yet and is
    // identified by owner and component, with the operator's name read at the moment of saving.
    const Outcome saved = m_modify ? changeBomQuantity(m_rowId, qty)
                                   : addBomComponent(m_owner, m_component, qty, runtime().curOperatorName);
    if (!saved.ok()) {
        messages::notice(saved.message());
        return;
    }
    accept();
}
