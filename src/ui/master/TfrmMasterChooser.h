#pragma once

#include "domain/masterdata/ChooserQuery.h"
#include "ui/framework/TfrmBase.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class ClassTreeView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ListModel;
class QTableView;
class Tdm;

// The chooser every master kind shares: class tree on the left, a key line
// that searches as it is typed, the grid of records in use (the lazy
// ListModel: windows of rows as the grid reaches them, the count from the
// database), "确定", "取消" and the "new record" button. What differs between
// goods, partners and employees is the data below (ChooserSpec); the three
// choosers only add their own results.
struct ChooserColumn
{
    QString field;
    QString caption;
    bool price = false; // shown with Settings.PriceSet
    int width = 90;
    bool visible = true;
};

struct ChooserSpec
{
    QString objectName, title, hint;
    QString classTable;
    QString keyName, placeholder;         // edtSpKey / edtCustom
    QString addName, addCaption;          // btnAddSp "新商品录入(&A)"
    QString selectCaption = QStringLiteral("确定(&Y)");
    QString outName = QStringLiteral("btnOut"), outCaption = QStringLiteral("取消(&C)");
    QString addRightsPage;                // mmSpInfo: its btnAdd governs the add button
    QString emptyMessage;                 // "没有商品信息。"
    QString loadFailedPrefix;             // before the database's error when the list cannot be read
    QString codeField;                    // SpCode
    QList<ChooserColumn> columns;
    bool multiSelect = false;
    QStringList searchFields;             // employees: the captions of "查询字段"
    QString defaultSearchField;
    QString findCaption;                  // employees: btnFind "查询(&F)" beside the key
    // What is listed for a typed key (`field`: the chosen search field).
    std::function<MasterData::ChooserList(const Dialect &, const QString &field, const QString &key,
                                          const QList<int> &classIds)>
        list;
};

class TfrmMasterChooser : public TfrmBase
{
    Q_OBJECT
public:
    TfrmMasterChooser(Tdm &dm, ChooserSpec spec, QWidget *parent = nullptr);

    ClassTreeView *trvClass = nullptr;
    QLineEdit *edtKey = nullptr;     // objectName the pages have always used
    QComboBox *cbbField = nullptr;   // only for kinds with search fields
    QTableView *gdGrid = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnOut = nullptr;
    QPushButton *btnAdd = nullptr;   // btnAddSp / btnAddUnit
    QLabel *lbCount = nullptr;
    QPushButton *btnFind = nullptr;  // only for kinds with a find caption

    const ChooserSpec &spec() const { return m_spec; }

    // Types `key` into the key line (which searches).
    void search(const QString &key);
    // Lists again with the current key and class.
    void refresh();
    // Rows listed so far (all of them once the count is known).
    int rowCount() const;
    // Every column of row `i` (its window is read when needed).
    QVariantMap row(int i) const;
    ListModel *model() const { return m_model; }
    // The selected rows, in grid order (the current row when none is marked).
    QList<QVariantMap> selectedRows() const;

    // "确定": the current row's record; a warning without rows.
    void btnSelectClick();
    // Lists by the chosen field and key; warns when either is missing.
    void btnFindClick();
    bool findable();
    void btnOutClick();
    void btnAddClick();

    bool enterPressed(QWidget *focus) override;
    // Saves the grid layout (GridDB/<objectName>.db) however the chooser closes.
    void done(int r) override;
    // Closing without a choice (the cancel button, Escape, the close box)
    // leaves no result.
    void reject() override;

    // Runs the kind's edit dialog in add mode (set by the concrete chooser).
    std::function<void(QWidget *parent)> addDialog;

protected:
    // The record picked: fill the results; false keeps the chooser open.
    virtual bool picked(const QVariantMap &row) = 0;
    virtual void cleared() = 0;
    // The current row changed (an empty map: the list is empty).
    virtual void rowChanged(const QVariantMap &) {}
    // True: the first show lists nothing (a scanned key is searched instead).
    virtual bool skipInitialListing() const { return false; }
    void setColumnShown(const QString &field, bool shown);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Tdm &m_dm;

private:
    void load();
    // After each listing: the first row current, the count shown.
    void listed();
    void showCount();
    int columnOf(const QString &field) const;
    // The saved layout: column order, widths, shown columns.
    void loadLayout();
    void saveLayout();

    ChooserSpec m_spec;
    ListModel *m_model = nullptr;
    QStringList m_fields;     // the model's columns: the shown ones, then the rest of the row
    QHash<int, int> m_widths; // last width of hidden columns
    int m_orderColumn = -1;   // a clicked title's column; -1: code order
    bool m_orderDescending = false;
    bool m_shown = false; // typing and class clicks list
    bool m_setUp = false; // the first show has run
};
