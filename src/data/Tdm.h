#pragma once

#include "core/AppState.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "core/Status.h"
#include "data/Connection.h"
#include "data/gridlayout/GridLayout.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

#include <array>
#include <functional>

// The data module: the one connection to the open account set, the program's
// settings and state records, and the shared operations pages call. It never
// shows a window; long steps report through the progress callback, which the
// ui layer turns into the "下载数据" notice.
class Tdm
{
public:
    Tdm() = default;
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // Connects to the account set. The message of a failure is the one the
    // start-up shows in the error dialog.
    Status ConnToAccount(const ConnectionConfig &config);
    void close() { m_con.close(); }

    // Loads the settings record (creating SysSet.ini on a first run) and the
    // company details.
    Status InitVar();

    // Compacts a SQLite account-set file: VACUUM INTO a temporary file beside
    // it, then an atomic rename over the original. The connection is open
    // again afterwards in every case; a failure leaves the file untouched.
    Status CompressDB();

    bool isOpen() const { return m_con.isOpen(); }
    QSqlDatabase ADOCon() const { return m_con.database(); }
    Dialect dialect() const { return m_con.dialect(); }
    const ConnectionConfig &connectionConfig() const { return m_con.config(); }
    // A query on the account set's connection.
    QSqlQuery query() const { return QSqlQuery(m_con.database()); }

    Settings &settings() { return m_settings; }
    const Settings &settings() const { return m_settings; }
    AppState &appState() { return m_state; }
    const AppState &appState() const { return m_state; }

    using ProgressFn = std::function<void(const QString &text)>;
    void setProgressNotice(ProgressFn show, std::function<void()> hide)
    {
        m_showProgress = std::move(show);
        m_hideProgress = std::move(hide);
    }
    void showProgress(const QString &text) const { if (m_showProgress) m_showProgress(text); }
    void hideProgress() const { if (m_hideProgress) m_hideProgress(); }

    // ---- Numbering, lookups and grid helpers --------------------------------
    // Table and column arguments are checked against the schema description;
    // values are bound. Failures come back as values for the ui to show.
    // (src/data/numbering/, src/data/lookups/)

    // Document numbers: prefix + yyyymmdd + "-" + five digits, restarting at
    // 00001 every day, at most 99999 per prefix and day.
    // The next number for today, to show on a new form. Empty (success) when
    // an argument is blank. It is not reserved: saves allocate their own with
    // InsertWithNewBillCode.
    Result<QString> GetBillCode(const QString &table, const QString &column, const QString &prefix) const;
    // The next number after the highest stored one of `prefix` on `date`; an
    // error, never a malformed number, once 99999 numbers of the day are used.
    Result<QString> NextBillCode(const QString &table, const QString &prefix, const QDate &date,
                                 const QString &column = QStringLiteral("BillCode")) const;
    // Allocation inside a save. Contract: call it inside the save's open
    // Transaction, on this Tdm's connection. `insert` writes the header row
    // under the number it is given, with the query it is handed (prepare,
    // bind, exec), and returns what exec returned. When the insert meets a
    // duplicate key (another workstation saved that number first) it is
    // undone to a savepoint and run again with the next number, so
    // workstations saving at once all succeed with different numbers. Returns
    // the number the header was stored under; any other error comes back as
    // it is, with the transaction still usable (the caller rolls it back).
    using BillInsertFn = std::function<bool(QSqlQuery &query, const QString &billCode)>;
    Result<QString> InsertWithNewBillCode(const QString &table, const QString &prefix, const QDate &date,
                                          const BillInsertFn &insert,
                                          const QString &column = QStringLiteral("BillCode"));
    // True for a unique or primary key violation on either engine.
    static bool isDuplicateKey(const QSqlError &error);

    // Master-data codes: prefix + five digits ("S00012"). Empty (success) when
    // an argument is blank. A stored code of the prefix that is not five
    // digits gives the message "获取自动编码失败，请在【系统管理--参数设置】界面把相关的
    // 自动编码选项的勾去掉。"; after 99999 there is no next code (an error too).
    Result<QString> GetAutoCode(const QString &table, const QString &column, const QString &prefix) const;

    // Warehouses: the trimmed name, the id-and-name text ("3)主仓库"), and the
    // id-and-name text of the warehouse named Settings.DefaultCK. Empty when none.
    Result<QString> GetCKName(int id) const;
    Result<QString> GetCKInfo(int id) const;
    Result<QString> GetDefaultCK() const;
    // The id-and-name text of a class (ZlSpClass, ZlCustomClass, ZlEmployeeClass).
    Result<QString> GetZlClassCodeAndName(const QString &classTable, int id) const;
    // The average cost price (StockInfo.SpMoney) of the goods in the
    // warehouse; 0 when it was never stocked there.
    Result<Money> GetCosPrice(const QString &spCode, int ckId) const;
    // (Whether lines take more than the stock on hand: DocumentService::stockShortages.)
    // True when some row of `table` has `value` (a text trimmed) in `column`;
    // the one existence check (MasterData::Store::exists calls it).
    Result<bool> HaveValue(const QString &table, const QString &column, const QVariant &value) const;

    // Goods below a non-zero lower limit or above a non-zero upper limit in
    // any warehouse. True when there are any; `rows` (optional) receives the
    // executed, scrollable query for the stock-warning window's model.
    Result<bool> IfShowStockWarning(QSqlQuery *rows = nullptr) const;
    static QString stockWarningSql();
    // Audited orders not fully delivered: kind 1 purchase orders (CKJHD), 2
    // sales orders (SXCHD), of one partner when `partnerCode` is not blank.
    // Columns are captioned 订货单号, 业务日期, … as the order chooser shows them.
    Result<bool> ShowDBill(const QString &partnerCode, int kind, QSqlQuery *rows = nullptr) const;

    // The sixteen reminder counts of the main window, in this order.
    enum SysTip {
        tipSXCHUnaudited, tipSXTHUnaudited, tipCKDBUnaudited, tipCKJHUnaudited, tipCKTHUnaudited,
        tipSPRKUnaudited, tipSPCKUnaudited, tipKCPDUnaudited, tipSXSKUnaudited, tipJHFKUnaudited,
        tipSXCHUnsettled, tipSXCHDUnaudited, tipCKJHDUnaudited, tipSXTHUnsettled, tipCKJHUnsettled,
        tipCKTHUnsettled, SysTipCount
    };
    std::array<int, SysTipCount> SysTipCounts{};
    // Fills SysTipCounts, showing "正在载入系统提醒信息，请稍后..." meanwhile.
    // On failure the counts keep their previous values.
    Status GetSysTip();
    // The statement of one count; its "?" (IsSH), where it has one, is bound to 0.
    static QString sysTipSql(int tip);

    // Calculated money fields of trade documents (CKJH, CKTH, SXCH, SXTH):
    // GetPay = BillMoney - NotGetMoney, NoPay = GetPay - GetedMoney; empty
    // values count as 0.
    struct PayFields
    {
        Money GetPay;
        Money NoPay;
    };
    static PayFields CaleField(Money billMoney, Money notGetMoney, Money getedMoney);
    static PayFields CaleField(const QSqlRecord &record);

    // Footer totals, summed by the database with the statement a list's
    // footer runs (ListQuery::totals): one sum per named column, in order. `sql` is the page's statement (program text, positional "?"
    // values in `binds`); the columns are its result fields (names or
    // captions, compared without regard to case). The table form sums
    // columns of one table.
    Result<QList<Money>> DBGridEhSum(const QString &sql, const QVariantList &binds, const QStringList &columns) const;
    Result<QList<Money>> DBGridEhSum(const QString &table, const QStringList &columns) const;

    // Grid layouts (GridDB/<form name>.db): saving replaces the file's
    // section; restoring gives the layout to apply to a grid showing
    // `fields` (every column 100 pixels wide when no layout was saved).
    Status SaveDBGridCol(const QString &formName, const QList<GridColumnLayout> &columns) const;
    QList<GridColumnLayout> GetDBGridCol(const QString &formName, const QStringList &fields) const;
    // ---- end of numbering, lookups and grid helpers --------------------------

private:
    Connection m_con;
    Settings m_settings;
    AppState m_state;
    ProgressFn m_showProgress;
    std::function<void()> m_hideProgress;
};
