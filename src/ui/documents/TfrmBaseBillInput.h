#pragma once

#include "ui/documents/DocKindInclude.h"
#include "ui/framework/TfrmBaseInput.h"

#include <memory>

class EntryGrid;
class EntryLinesModel;
class QAction;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

// The modal entry form of one document: header, lines grid, totals panel,
// and "开单(&A)", "保存(&S)", "审核(&Y)", "打印(&P)", "关闭(&C)". The base
// runs the form's mode, the save-then-audit flow and its messages, the grid
// mechanics (Enter, rows, copy, goods from the chooser and from a barcode),
// and keeps the window and column sizes in GridDB/<form>.ini. A kind
// supplies its header, formDocument and the operations InitGrid, NewBill,
// CheckBill, ConfirBill and loadDocument; saving through the document
// service and printing the stored document are the base's unless the kind
// stores otherwise (receipts and payments).
class TfrmBaseBillInput : public TfrmBaseInput
{
    Q_OBJECT
protected:
    // The document the form builds (first: m_lines refers into it).
    EntryDraft m_draft;

public:
    enum TOpType { otAdd, otEdit, otView };

    TfrmBaseBillInput(Tdm &dm, const DocumentKind &kind, QWidget *parent = nullptr);
    ~TfrmBaseBillInput() override;

    const DocumentKind &kind() const { return m_kind; }

    TOpType FOpt = otAdd;
    bool FIfSave = false;
    bool FisSh = false;

    QLabel *lbTitle = nullptr;
    QLabel *Label1 = nullptr;
    QDateEdit *dDate = nullptr;
    QLabel *lbEmp = nullptr;
    QLineEdit *edtEmp = nullptr;
    QToolButton *btnEmp = nullptr;
    QLineEdit *edtRemark = nullptr;
    QLineEdit *edtFpCode = nullptr;
    QLineEdit *edtSn = nullptr;
    EntryGrid *strGrid = nullptr;
    QLabel *imgNo = nullptr;
    QLabel *imgYes = nullptr;
    QWidget *pnlSn = nullptr;
    QPushButton *btnSh = nullptr;
    QPushButton *btnPrint = nullptr;
    QMenu *pMenu = nullptr;
    QAction *mmAddSp = nullptr, *mmPrint = nullptr, *mmDel = nullptr, *N2 = nullptr, *mmAddRow = nullptr,
            *mmClean = nullptr;

    EntryDraft &draft() { return m_draft; }
    EntryLines &lines() { return m_lines; }
    EntryLinesModel *linesModel() const { return m_model; }

    // Opened by the list page; each shows the form modally and returns when
    // it closes.
    int AddRecord();
    int EditRecord(const QString &billCode);
    int ViewRecord(const QString &billCode);
    // The same without showing the form: the mode set up and the document
    // loaded; false when it cannot be opened.
    virtual bool prepareAdd();
    virtual bool prepareEdit(const QString &billCode);
    virtual bool prepareView(const QString &billCode);

    // Buttons.
    void btnSaveClick();
    void btnShClick();
    void btnAddClick();
    void btnPrintClick() { PrintBill(); }

    // Window and column sizes (GridDB/<form>.ini).
    void SaveFormInfo();
    void GetFormInfo();
    QString formInfoPath() const;

    // SaveCusInfo: the partner's address, phone, contact and discount rate
    // into the draft; nothing changes when the partner is not found.
    void SaveCusInfo(const QString &code);
    // FillCKInfo: the warehouses as "ID)name".
    void FillCKInfo(QComboBox *combo);
    // FillSpToGrid / FillSpToGrid_Sn (warehouse: the document's, for the
    // average cost as reference price; -1 none).
    void FillSpToGrid(const QList<GoodsPick> &picked, const QString &goodsKind, int warehouse);
    void FillSpToGrid_Sn(const QString &barcode, const QString &goodsKind, int warehouse);
    // "删除选中行": the line leaves the grid; a stored line leaves the
    // database with the next save (closing without saving keeps it).
    void DeleteDetailInfo(int row);

    // Grid menu.
    void mmAddRowClick();
    void mmCleanClick();
    void N2Click(); // copy

    bool enterPressed(QWidget *focus) override;

    // The document as the form holds it: header fields and lines.
    virtual Document formDocument() const = 0;

    // The number of the stored document (empty before the first save).
    QString storedBillCode() const { return m_storedCode; }
    // Whether anything was stored through this form (the list reloads).
    bool changedData() const { return m_changed; }

protected:
    virtual void InitGrid() {}
    virtual bool ConfirBill();
    // "保存" of a new document: stored through the service, its number shown.
    virtual bool AppendBill();
    // "保存" of a stored one: the stored number, whatever the header shows.
    virtual bool UpdateBill();
    // What a kind keeps of the document it just stored.
    virtual void documentSaved(const Document &stored) { Q_UNUSED(stored); }
    // The stored document through its kind's print template.
    virtual void PrintBill();
    // Asks about every line that would take stock below zero; false when
    // one is answered "no" or the stock cannot be read (the error shown).
    bool askStockShortages(const Document &d);
    // False when the save is abandoned (the warning was shown).
    virtual bool CheckBill() { return true; }
    virtual bool NewBill();
    // Fills the form from a stored document; false when not found.
    virtual bool loadDocument(const QString &billCode) { Q_UNUSED(billCode); return false; }
    // The goods search of a typed key in the code column (Enter).
    virtual void searchGoods(const QString &key) { Q_UNUSED(key); }
    // The goods chooser of "..." / double click / "增加信息".
    virtual void chooseGoods() {}
    virtual void queryPrice() {}
    virtual void scanBarcode() {}
    // Header controls that are frozen once the document is saved.
    virtual QList<QWidget *> headerControls() const;
    // The totals panel after a change of the lines.
    virtual void updateTotals() {}
    // The field chain Enter follows through the header, the last one leading
    // into the grid.
    virtual QList<QWidget *> enterChain() const;
    // The line fields Enter walks through, in order; Enter in the last one
    // goes to the next row (or saves on the last row).
    virtual QList<EntryField> enterFields() const;

    // Places a caption and a control in the header grid (row, pair column 0..2).
    void placeField(int row, int column, QLabel *caption, QWidget *control, int span = 1);
    QLabel *caption(const char *name, const QString &text);
    // A line edit with a "..." button beside it, as one header cell.
    QWidget *withButton(QWidget *edit, QToolButton *button);
    QGridLayout *header() const { return m_header; }
    QHBoxLayout *totalsLayout() const { return m_totals; }

    void setHeaderFrozen(bool frozen);
    void showStamp(bool audited);
    void setColumns(const QList<EntryColumn> &columns);
    void gridEnter();

    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool saveBeforeClose() override;
    bool tracksChanges() const override { return FOpt != otView; }
    // After a save or an audit the controls that had the focus are frozen:
    // the keyboard goes on at the next step's button.
    void focusNextStep();

    const DocumentKind &m_kind;
    DocumentService m_service;
    EntryLines &m_lines;
    EntryLinesModel *m_model = nullptr;
    QString m_storedCode;
    bool m_changed = false;

private:
    void gridMenu(const QPoint &pos);

    QGridLayout *m_header = nullptr;
    QHBoxLayout *m_totals = nullptr;
    bool m_shownOnce = false;
};
