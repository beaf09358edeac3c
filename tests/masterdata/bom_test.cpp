// The bill of materials: components added, changed, copied and removed
// under the rules of the line dialog, and imported from workbooks written
// by LibreOffice with bad rows among good ones.

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "bomops.h"
#include "datagrid.h"
#include "displayformats_widgets.h"
#include "excelreader.h"
#include "masterdatafixture.h"
#include "messages.h"
#include "runtime.h"
#include "spxxgl_add.h"
#include "spxxgl_plimport.h"
#include "spxxgl_sele.h"

namespace {

// Goods items are seeded in SetUp, the component operations run against them, and the rows stored
// in jxc_plxx are read back and compared. In that table g_sn is the owning product, pl_gsn the
// component and pl_sl its quantity. Import data comes from sheet() or from a workbook located by
// fixture(), turns into preview rows that statuses() renders as text, and is then written by the
// import. The tests of the import and line dialogs put the product into Runtime::dialogResult
// before they activate the dialog, and read its messages through messages::Script.
class Bom : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        // The code is part of the name, so C2 is called "物料C2" and a test can tell that a name was
        // looked up from the right item. "007" is there to show lost leading zeros.
        for (const char *code : {"P1", "007", "C2", "C3", "C4", "C5", "C6", "C7"})
            addItem(QString::fromLatin1(code), QStringLiteral("物料") + QString::fromLatin1(code));
        // P1 alone starts with g_tssp=1. openBomSources offers goods with this flag, so a test
        // that needs another product to copy from in a pick list sets it on C6 or C7 itself.
        execSql("update jxc_goods set g_tssp=1 where g_sn='P1'");
    }
    static Decimal d(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }
    // Ordering by id gives the order of insertion, which the copy and import tests rely on. The
    // quantity passes through Decimal, so the expected text does not depend on how the database
    // driver formats a number.
    QStringList bomOf(const QString &owner)
    {
        QStringList list;
        QSqlQuery q = openSelectQuery("select pl_gsn,pl_sl from jxc_plxx where g_sn=? order by id", {owner});
        while (q.next())
            list << q.value(0).toString() + ":" + Decimal::fromVariant(q.value(1)).toString();
        return list;
    }
    // The rows as "code:status:note".
    static QStringList statuses(const QList<BomImportRow> &rows)
    {
        QStringList list;
        // The status is compared as its number: in the expected lists 0 goes with the ready text
        // and 2 with a reason for refusal.
        for (const BomImportRow &r : rows)
            list << r.code + ":" + QString::number(int(r.status)) + ":" + r.note;
        return list;
    }
    // Quantities stay text, as a cell would deliver them, so that "1O", " 2.5 " or an empty cell
    // reaches the checks of the preview unchanged. The captions are kept apart from the rows:
    // rows[0] stands for row 2 of a worksheet.
    static ImportSheet sheet(std::initializer_list<std::pair<const char *, const char *>> rows)
    {
        ImportSheet s;
        s.captions = QStringList{"商品编号", "数量"};
        for (const auto &[code, qty] : rows)
            s.rows.append({QString::fromUtf8(code), QString::fromUtf8(qty)});
        return s;
    }
};

// JXC_IMPORT_FILES has to be defined by the build as a string literal, because it is joined with
// "/" at compile time.
QString fixture(const QString &name) { return QStringLiteral(JXC_IMPORT_FILES "/") + name; }

}  // namespace

TEST_F(Bom, ComponentsAreRefusedForTheProductItselfRepeatsUnknownGoodsAndQuantitiesNotAboveZero)
{
    ASSERT_TRUE(succeeded(addBomComponent("P1", "C2", d("2"), "admin")));
    struct Case {
        const char *component;
        const char *qty;
        QString refusal;
    };
    // The cases run while P1 already holds C2, which is what makes the second one a repeat.
    const Case cases[] = {
        {"P1", "1", kBomSelfText},     // a product cannot contain itself
        {"C2", "1", kBomRepeatText},   // one component twice
        {"ZZ", "1", kBomNoGoodsText},  // no such goods item
        {"C3", "0", kBomQtyNotPositiveText}, {"C3", "-1", kBomQtyNotPositiveText},
    };
    // Taken after the first component was added, so the comparison below covers the refused calls
    // alone.
    const auto before = snapshot();
    for (const Case &c : cases)
        EXPECT_EQ(addBomComponent("P1", QString::fromLatin1(c.component), d(c.qty), "admin").message(), c.refusal)
            << c.component << " " << c.qty;
    EXPECT_EQ(snapshot(), before) << "a refusal writes nothing";

    // The same component in another product, and a fractional quantity.
    EXPECT_TRUE(succeeded(addBomComponent("C3", "C2", d("0.25"), "admin")));
    // C3 has a component of its own by now and is still accepted in P1. The repeat check works per
    // product: C2 stands in the bills of both P1 and C3.
    EXPECT_TRUE(succeeded(addBomComponent("P1", "C3", d("2.5"), "admin")));
    EXPECT_EQ(bomOf("P1"), (QStringList{"C2:2", "C3:2.5"}));
    EXPECT_EQ(value("select a_name from jxc_plxx where g_sn='P1' and pl_gsn='C3'"), "admin");
}

TEST_F(Bom, QuantityChangeDeleteAndCopyFromAnotherProduct)
{
    ASSERT_TRUE(succeeded(addBomComponent("P1", "C2", d("2"), "admin")));
    // The row is addressed by its id from here on. P1 has a single row at this point, so the query
    // cannot pick another one.
    const qint64 id = value("select id from jxc_plxx where g_sn='P1'").toLongLong();
    EXPECT_EQ(changeBomQuantity(id, d("0")).message(), kBomQtyNotPositiveText);
    EXPECT_TRUE(succeeded(changeBomQuantity(id, d("3.5"))));
    EXPECT_EQ(bomOf("P1"), QStringList{"C2:3.5"});
    // An id without a row, as after a deletion by someone else, is reported and does not pass as a
    // successful change.
    EXPECT_EQ(changeBomQuantity(id + 1000, d("1")).message(), kBomRowGoneText);

    // C7's bill holds P1 itself and C2, which P1 has: only C3 and C4 come over,
    // in C7's order, with their notes.
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,pl_note) values ('C7','C4',4,'n4'),('C7','P1',1,''),"
            "('C7','C2',9,''),('C7','C3',3,'n3')");
    // The result counts the rows written: four in C7's bill, less P1 as the owner itself and C2 as
    // already present, makes 2. C2 keeps its quantity 3.5 and does not take over the 9.
    EXPECT_EQ(copyBomComponents("P1", "C7", "op2"), 2);
    EXPECT_EQ(bomOf("P1"), (QStringList{"C2:3.5", "C4:4", "C3:3"}));
    // The note comes from the source row, but a_name is the operator who copies. C2 is left out
    // because admin added it directly.
    EXPECT_EQ(column("select pl_note || ':' || a_name from jxc_plxx where g_sn='P1' and pl_gsn<>'C2' order by id"),
              (QStringList{"n4:op2", "n3:op2"}));

    // The id read at the start still names the C2 row after the quantity change and the copy, so
    // the two copied rows remain.
    deleteBomComponent(id);
    EXPECT_EQ(bomOf("P1"), (QStringList{"C4:4", "C3:3"}));
}

TEST_F(Bom, PickListsLeaveOutTheOwnerItsComponentsAndDisabledGoods)
{
    ASSERT_TRUE(succeeded(addBomComponent("P1", "C2", d("1"), "admin")));
    execSql("update jxc_goods set g_jy=1 where g_sn='C5'");
    execSql("update jxc_goods set g_tssp=1 where g_sn in ('C6','C7')");
    // C7 is now both composite and disabled, C6 composite only and C5 disabled only, so the two
    // lists below can tell the conditions apart.
    execSql("update jxc_goods set g_jy=1 where g_sn='C7'");
    const auto codes = [](QSqlQuery q) {
        QStringList list;
        while (q.next())
            list << q.value("g_sn").toString();
        return list;
    };
    // Of the eight goods, P1 drops out as the owner, C2 as its component, and C5 and C7 as
    // disabled. C6 stays: a product with components of its own may be a component too.
    EXPECT_EQ(codes(openBomCandidates("P1")), (QStringList{"007", "C3", "C4", "C6"}));
    // P1, C6 and C7 carry g_tssp=1. The owner and the disabled C7 are left out, which leaves C6.
    EXPECT_EQ(codes(openBomSources("P1")), QStringList{"C6"});
}

TEST_F(Bom, ImportPreviewGivesEachRowItsStatusAndReason)
{
    ASSERT_TRUE(succeeded(addBomComponent("P1", "C4", d("1"), "admin")));
    // The order of the rows matters, since a row is judged against those above it: the first C2 is
    // accepted, and that makes the later C2 a repeat. C4 is refused because it is already stored
    // for P1.
    const QList<BomImportRow> rows = previewBomImport("P1", sheet({{"C2", "1"},
                                                                   {"C4", "2"},
                                                                   {"P1", "1"},
                                                                   {"C2", "3"},
                                                                   {"C3", "1O"},
                                                                   {"C3", "-2"},
                                                                   {" C5 ", " 2.5 "},
                                                                   {"", "1"},
                                                                   {"C6", ""}}));
    // One result per sheet row, in the same order, refused rows included. " C5 " comes back
    // without its spaces, and an empty code is treated like an unknown one.
    EXPECT_EQ(statuses(rows), (QStringList{
                                  "C2:0:" + kBomImportReadyText,
                                  "C4:2:" + kBomImportExistsText,
                                  "P1:2:" + kBomImportSelfText,
                                  "C2:2:" + kBomImportRepeatText,
                                  "C3:2:" + kBomImportQtyNotNumberText,
                                  // the earlier C3 was refused: this one is no repeat
                                  "C3:2:" + kBomImportQtyNotPositiveText,
                                  "C5:0:" + kBomImportReadyText,
                                  ":2:" + kBomImportNoGoodsText,
                                  "C6:2:" + kBomImportQtyEmptyText,
                              }));
    // Index 6 is the row " C5 "/" 2.5 ": spaces around a quantity do not make it unreadable.
    EXPECT_EQ(rows.at(6).qty, d("2.5"));
    // The sheet holds only code and quantity, so name and unit have to come from the goods item.
    EXPECT_EQ(rows.at(0).name, "物料C2");
    EXPECT_EQ(rows.at(0).unit, "个");
    EXPECT_EQ(bomOf("P1"), QStringList{"C4:1"}) << "the preview writes nothing";
}

TEST_F(Bom, ImportRefusesAFormulaWithoutResultAndATitledSheetAndAStopWritesNothing)
{
    ImportSheet s = sheet({{"C2", "1"}, {"C3", ""}});
    // The key is row and column counted from 0 below the captions: {1, 1} is the second data row
    // and second column, cell B3 on the worksheet. Without this entry the empty text would be
    // reported as a missing quantity, which tells the user nothing about the formula.
    s.uncomputed.insert({1, 1}, "B3");
    QList<BomImportRow> rows = previewBomImport("P1", s);
    EXPECT_EQ(statuses(rows), (QStringList{"C2:0:" + kBomImportReadyText, "C3:2:" + uncomputedCellText("B3")}));
    // Here the title row was taken for the captions and the real captions slid into rows[0], which
    // is row 2 of the worksheet. The refusal names that row so that the user knows what to delete.
    EXPECT_EQ(bomSheetRefusal(ImportSheet{{"配料表", "F2"}, {{"商品编号", "数量"}, {"C2", "1"}}}),
              "工作表第1行的列标题中没有“商品编号”，不能进行导入操作！\r\n\r\n"
              "“商品编号”在第2行：请删除它上面的行（例如合并单元格的表头），使列标题位于第一行后再导入。");
    // An empty text means that the sheet is accepted. The uncomputed cell does not change that, as
    // it concerns its own row only.
    EXPECT_EQ(bomSheetRefusal(s), "");

    // The progress callback stops the import by returning false. C2 is ready to be written, yet it
    // must not be stored.
    const BomImportResult stopped = importBomRows("P1", rows, "admin", [](int, int) { return false; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.summary(), kImportCancelledText);
    EXPECT_TRUE(bomOf("P1").isEmpty());
    // The same preview rows can be imported after a stop: C2 is still ready and is written now,
    // while the refused C3 is passed over.
    EXPECT_EQ(importBomRows("P1", rows, "admin").imported, 1);
    EXPECT_EQ(bomOf("P1"), QStringList{"C2:1"});
}

TEST_F(Bom, ImportOfLibreOfficeWorkbooksWritesTheGoodRowsAndReportsTheBadOnes)
{
    // Both file formats hold the same rows and must give the same results.
    for (const QString file : {"bom_import.xlsx", "bom_import.xls"}) {
        SCOPED_TRACE(file.toStdString());
        // SetUp runs once for the test and not for each file, so the rows of the first pass would
        // turn up as existing components in the second.
        execSql("delete from jxc_plxx");
        messages::Script script;
        TF_Spxxgl_PlImport dialog;
        ExchangeValue owner(&Runtime::dialogResult, "P1");
        dialog.activate();
        EXPECT_FALSE(dialog.btnNext->isEnabled());
        ASSERT_TRUE(dialog.readFile(fixture(file)));
        EXPECT_TRUE(dialog.btnNext->isEnabled());
        // Only the first worksheet ("配料清单", not "Sheet1"), codes with
        // their leading zeros, a date and a word where a number belongs.
        EXPECT_EQ(statuses(dialog.preview()), (QStringList{
                                                  "007:0:" + kBomImportReadyText,
                                                  "C2:0:" + kBomImportReadyText,
                                                  "C3:2:" + kBomImportQtyNotNumberText,
                                                  "C4:2:" + kBomImportQtyEmptyText,
                                                  "X9:2:" + kBomImportNoGoodsText,
                                                  "C5:2:" + kBomImportQtyNotPositiveText,
                                                  "C2:2:" + kBomImportRepeatText,
                                                  "C6:2:" + kBomImportQtyNotNumberText,
                                                  "C7:0:" + kBomImportReadyText,
                                              }));
        dialog.showPreview();
        // Refused rows are shown too, so the user sees nine rows and not just the three that are
        // ready.
        EXPECT_EQ(dialog.grid->rowCount(), 9);
        // Row 7 is C6, whose quantity cell holds a date. The grid shows it as readable text
        // although the row is refused as not being a number.
        EXPECT_EQ(dialog.grid->value(7, "ts_sl").toString(), "2024-03-01");
        // Meanwhile another operator gives P1 the component C7.
        ASSERT_TRUE(succeeded(addBomComponent("P1", "C7", d("8"), "other")));
        // The dialog has to be visible first, or the check at the end that the import closes it
        // would prove nothing.
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_F5);
        // The preview had three ready rows: 007, C2 and C7. C7 has been added by the other
        // operator since, so 2 are imported and the 6 refused rows plus C7 make 7 failures.
        EXPECT_EQ(script.texts(), QStringList{"导入完毕\r\n\r\n共9条记录\r\n\r\n成功导入2条\r\n\r\n失败7条"});
        EXPECT_EQ(bomOf("P1"), (QStringList{"C7:8", "007:2", "C2:1.5"}));
        // The import checks against the stored rows again and writes the new reason into the
        // preview row, which was ready before.
        EXPECT_EQ(dialog.preview().at(8).note, kBomImportExistsText);
        EXPECT_EQ(column("select distinct a_name from jxc_plxx where g_sn='P1' and pl_gsn<>'C7'"), QStringList{"admin"});
        EXPECT_FALSE(dialog.isVisible()) << "the import closes the wizard";
    }
}

TEST_F(Bom, ImportRefusesWhatIsNoWorkbookAndAnEmptyRead)
{
    messages::Script script;
    TF_Spxxgl_PlImport dialog;
    ExchangeValue owner(&Runtime::dialogResult, "P1");
    dialog.activate();
    // No file has been read yet. Calling the import directly goes round the disabled button and
    // must still end in a message.
    dialog.importRows();
    EXPECT_EQ(script.lastText(), kImportNoDataText);
    // The file exists but is a shell script, so the refusal is about its content and not about a
    // missing file.
    EXPECT_FALSE(dialog.readFile(fixture("make-bom-fixtures.sh")));
    EXPECT_EQ(script.lastText(), QStringLiteral("无法读取Excel文件“%1”：文件不是有效的Excel工作簿。")
                                     .arg(QDir::toNativeSeparators(fixture("make-bom-fixtures.sh"))));
    EXPECT_FALSE(dialog.btnNext->isEnabled());
    // The shipped template reads as the import reads it, without rows.
    ASSERT_TRUE(dialog.readFile(QStringLiteral(JXC_TEMPLATE_DIR "/配料模板.xlsx")));
    EXPECT_TRUE(dialog.preview().isEmpty());
    EXPECT_EQ(excel::readFirstSheet(QStringLiteral(JXC_TEMPLATE_DIR "/配料模板.xlsx")).captions(),
              (QStringList{"商品编号", "数量"}));
    dialog.importRows();
    EXPECT_EQ(script.lastText(), kImportNoDataText);
    // Two messages about missing data and one about the unreadable file: reading the template
    // successfully adds none.
    EXPECT_EQ(script.texts().size(), 3);
    EXPECT_TRUE(bomOf("P1").isEmpty());
}

TEST_F(Bom, LineDialogAddsWithQuantityOneAndKeepsAStoredQuantityWhenConfirmed)
{
    messages::Script script;
    TF_Spxxgl_Sele dialog;
    {
        ExchangeValue owner(&Runtime::dialogResult, "P1");
        ExchangeValue goods(&Runtime::curGoodsSn, "C2");
        ExchangeValue mode(&Runtime::lineDialogMode, "add");
        ASSERT_TRUE(dialog.activate());
        EXPECT_EQ(dialog.windowTitle(), "添加配料");
        EXPECT_EQ(dialog.lblName->text(), "物料C2");
        EXPECT_EQ(dialog.tsl->value(), d("1"));
        dialog.tsl->setValue(d("0"));
        // The refused save leaves the dialog usable, so the quantity can be corrected and saved
        // without activating it again.
        dialog.save();
        EXPECT_EQ(script.lastText(), kBomQtyNotPositiveText);
        dialog.tsl->setValue(d("2.5"));
        dialog.save();
        EXPECT_EQ(bomOf("P1"), QStringList{"C2:2.5"});
        // The same component again is refused and the dialog stays.
        ASSERT_TRUE(dialog.activate());
        // Activated anew, the dialog is saved with the quantity it proposes. The refusal comes
        // from the component already being there and not from the number.
        dialog.save();
        EXPECT_EQ(script.lastText(), kBomRepeatText);
    }
    {
        ExchangeValue owner(&Runtime::dialogResult, "P1");
        ExchangeValue goods(&Runtime::curGoodsSn, "P1");
        ExchangeValue mode(&Runtime::lineDialogMode, "add");
        ASSERT_TRUE(dialog.activate());
        // The product itself passes activate() and is refused on saving.
        dialog.save();
        EXPECT_EQ(script.lastText(), kBomSelfText);
    }
    {
        // The refused saves wrote nothing, so P1 still has exactly one row, the one to be changed.
        const qint64 id = value("select id from jxc_plxx where g_sn='P1'").toLongLong();
        ExchangeValue owner(&Runtime::dialogResult, "P1");
        ExchangeValue goods(&Runtime::curGoodsSn, "C2");
        ExchangeValue mode(&Runtime::lineDialogMode, "modi");
        ASSERT_TRUE(dialog.activate(id, d("2.5")));
        EXPECT_EQ(dialog.windowTitle(), "修改配料");
        EXPECT_EQ(dialog.tsl->value(), d("2.5"));
        dialog.show();
        // F5 confirms without the quantity being touched. The stored 2.5 must survive, and the
        // proposal of 1 for new components must not replace it.
        QTest::keyClick(&dialog, Qt::Key_F5);
        EXPECT_EQ(bomOf("P1"), QStringList{"C2:2.5"});
    }
}

TEST_F(Bom, GoodsDialogPicksCopiesAndDeletesComponents)
{
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('C7','C3',3),('C7','C4',4)");
    // Without this flag C7 would be missing from the list that pickCopySource() offers.
    execSql("update jxc_goods set g_tssp=1 where g_sn='C7'");
    messages::Script script;
    QWidget owner;
    TF_Spxxgl_Modi dialog(&owner);
    ASSERT_TRUE(dialog.activate(goodsId("P1")));
    // The dialog is never shown here, so isVisible() would be false for the group as well.
    // isVisibleTo() asks whether it would appear together with the dialog.
    ASSERT_TRUE(dialog.bomGroup->isVisibleTo(&dialog));
    for (QWidget *w : {static_cast<QWidget *>(dialog.btnBomAdd), static_cast<QWidget *>(dialog.btnBomImport),
                       static_cast<QWidget *>(dialog.btnBomCopy), static_cast<QWidget *>(dialog.tspbh)})
        EXPECT_TRUE(w->isEnabled());

    // Pick C2 through the panel; the line dialog confirms one.
    dialog.pickComponent();
    ASSERT_TRUE(dialog.goodsGrid->locate("g_sn", "C2"));
    EXPECT_FALSE(dialog.goodsGrid->locate("g_sn", "P1")) << "the product is no component of itself";
    // Makes C2 the current row again for confirmGoodsPanel(), whatever the failed search for P1
    // did to it.
    ASSERT_TRUE(dialog.goodsGrid->locate("g_sn", "C2"));
    // Must be queued before confirmGoodsPanel(), which opens the line dialog modally and does not
    // return until it is closed. The timer fires in the event loop of that dialog and presses OK.
    QTimer::singleShot(0, [] {
        auto *line = qobject_cast<TF_Spxxgl_Sele *>(QApplication::activeModalWidget());
        ASSERT_NE(line, nullptr);
        line->btnOk->click();
    });
    dialog.confirmGoodsPanel();
    EXPECT_EQ(bomOf("P1"), QStringList{"C2:1"});
    EXPECT_EQ(dialog.bomGrid->rowCount(), 1);

    // Copy C7's components.
    dialog.pickCopySource();
    ASSERT_TRUE(dialog.goodsGrid->locate("g_sn", "C7"));
    dialog.confirmGoodsPanel();
    EXPECT_EQ(bomOf("P1"), (QStringList{"C2:1", "C3:3", "C4:4"}));
    EXPECT_EQ(dialog.bomGrid->rowCount(), 3);

    // Delete the current row after the question.
    ASSERT_TRUE(dialog.bomGrid->locate("pl_gsn", "C3"));
    // The answer has to be set before the question appears. After "No" the three rows remain and
    // C3 stays current, so the second call needs no new locate().
    script.answer(messages::Answer::No);
    dialog.deleteComponent();
    EXPECT_EQ(bomOf("P1").size(), 3);
    script.answer(messages::Answer::Yes);
    dialog.deleteComponent();
    EXPECT_EQ(script.texts(), (QStringList{kBomDeleteQuestion, kBomDeleteQuestion}));
    EXPECT_EQ(bomOf("P1"), (QStringList{"C2:1", "C4:4"}));
    dialog.reject();
}

TEST_F(Bom, ComponentsImportedWhileAddingAnItemMoveToItsCodeWhenSaved)
{
    // An item being added has no saved code yet, so its components are stored under a scratch
    // owner that depends on the operator.
    const QString scratch = scratchGoodsOwner("admin");
    QList<BomImportRow> rows = previewBomImport(scratch, sheet({{"C2", "2"}, {"C3", "1.5"}}));
    const BomImportResult r = importBomRows(scratch, rows, "admin");
    EXPECT_EQ(r.summary(), "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条");
    // Another operator's item being added keeps its own staged rows.
    ASSERT_TRUE(succeeded(addBomComponent(scratchGoodsOwner("op2"), "C4", d("1"), "op2")));

    GoodsInput in;
    in.classSn = "1000";
    // Class code and class number are taken from the same class row, so that the two belong
    // together.
    in.classCid = value("select gc_cid from jxc_goodsclass where gc_sn='1000'").toInt();
    in.code = "N1";
    in.name = "新套装";
    in.unit = "个";
    in.composite = true;
    // The scratch owner is not passed in. Saving as admin has to find the staged rows by itself
    // and put them under N1.
    ASSERT_TRUE(succeeded(addGoodsItem(in, "100001", "主仓库").outcome));
    EXPECT_EQ(bomOf("N1"), (QStringList{"C2:2", "C3:1.5"}));
    // The rows are moved and not copied. Leftovers would turn up in the next item this operator
    // adds.
    EXPECT_TRUE(bomOf(scratch).isEmpty());
    EXPECT_EQ(bomOf(scratchGoodsOwner("op2")), QStringList{"C4:1"});
}
