#pragma once
// The stock card TF_Jxcmx ("进销存明细表"): every ledger row of the chosen
// goods and warehouse in a date range, with its kind in words, what went in
// or out, the stock before and after it, read a page at a time with its
// footer from the same rows. From its rows the approval of a purchase,
// production, requisition, stocktaking or transfer document can be
// cancelled. The stock query opens it for one goods item.

#include <memory>
#include <optional>
#include <vector>

#include "keyeddialog.h"
#include "reportlayouts.h"
#include "stockcard.h"

class CategoryPanel;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace report {
class Report;
}

class TF_Jxcmx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Jxcmx(QWidget *parent = nullptr);
    ~TF_Jxcmx() override;

    // Before every showing: the filters reset (to the goods item handed
    // over in jxcmxGoodsSn, if any), this month, the warehouses, the
    // category root, the layout and the formats; then the query.
    void activate();
    // "查询(F2)": the card for the filters shown, or the refusal.
    void search();
    StockCardFilter filter() const;
    // "取消审核" on the focused row's document; the card is read again
    // once the approval was cancelled.
    void cancelApproval();
    std::unique_ptr<report::Report> listReport();
    // The footer of a card follows its first page (kept from the last
    // opening, or summed in a thread while the page shows); this waits
    // for it.
    void waitForTotals();
    bool totalsPending() const { return bool(m_totalsJob); }
    // How often the card's rows were counted and summed so far (its
    // footer, or again to bring it up to date).
    int counts() const { return m_counts; }
    // The footers of cards no longer shown (each stopped) whose threads
    // may not have ended yet, the last one stopped last.
    const std::vector<std::unique_ptr<StockCardTotalsJob>> &stoppedTotals() const { return m_oldJobs; }
    // The footer and the card's length as the database has them now (before
    // Ctrl+End, the export and the print): where anything was committed
    // since the card was counted it is counted and summed again, and read
    // again where that changed anything (another workstation posted,
    // cancelled), so that every row shows once and the footer agrees.
    // readAgain: the card is read again even where its count is the same
    // (a page came short of what the count promised).
    void bringUpToDate(bool readAgain = false);
    // Closing stops a footer still being summed, without waiting for it.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:

    QDateEdit *dateFrom = nullptr;
    QDateEdit *dateTo = nullptr;
    QLineEdit *editClass = nullptr;
    QLineEdit *editKey = nullptr;
    QCheckBox *chkExact = nullptr;
    QComboBox *comCk = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnUnChk = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnExit = nullptr;
    DataGrid *grid = nullptr;
    CategoryPanel *classPanel = nullptr;

private:
    void chooseCategory();
    void load(const StockCardFilter &filter);
    void showTotals(const StockCardTotals &totals);
    // The card with its footer known, counted at the database's mark.
    void showCard(const StockCardFilter &filter, const StockCardTotals &totals, const QString &mark);
    // The footer and the card's length known, counted at the mark;
    // rowsAsCounted: the rows read so far are those the count saw.
    void setCounted(const StockCardTotals &totals, const QString &mark, bool rowsAsCounted = true);
    // The footer being summed is not wanted any more: its statement stops.
    void stopTotals();
    // The sums of the job are in: the footer, and the card's length.
    void takeTotals();
    // Starts the footer's thread for the job of that opening, unless a
    // later one replaced it or its sums were taken already.
    void startTotals(int opening);
    // Before rows not read yet show: the card brought up to date where its
    // mark moved since it was counted.
    void checkBeforeReading();
    // The card counted again at its current mark, in a thread beside the
    // window; null where the user stopped it.
    std::unique_ptr<StockCardTotalsJob> countAgain();
    void applyFormats();
    void print();
    void copyNumber();

    // The goods item the card was opened for; it stays while the key
    // field shows its code with "精确查询" ticked.
    QString m_goodsSn;
    StockCardFilter m_shown;                          // what the grid lists
    KeyedStatement m_list;                            // its statement
    std::unique_ptr<StockCardTotalsJob> m_totalsJob;  // summing the footer shown
    int m_opening = 0;                                // the openings so far
    // The footer shown and the database's mark it was counted at; none
    // while it is summed.
    std::optional<StockCardTotals> m_counted;
    QString m_countedMark;
    // Whether the rows read so far are those counted: not where something
    // was committed between the first page and its footer's sum.
    bool m_rowsAsCounted = true;
    // Whether the card shown reads its later pages by offset, once its
    // count told (stockCardList); asked of the database until then.
    std::shared_ptr<std::optional<bool>> m_pagesByOffset = std::make_shared<std::optional<bool>>();
    // Bringing the card up to date: the scrolling it causes checks nothing.
    bool m_bringing = false;
    int m_counts = 0;
    // Jobs of cards no longer shown, kept until their threads end.
    std::vector<std::unique_ptr<StockCardTotalsJob>> m_oldJobs;
};

void registerStockCardScreen();

// The card's print where its template is missing: its columns, widths
// following what they hold.
report::Layout stockCardPrintLayout();
