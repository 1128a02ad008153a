#pragma once

#include "ui/framework/TfrmBase.h"

#include <QList>
#include <QVariantMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Tdm;

// The choosers the entry forms open: goods (TfrmSelectSp, several rows may
// be picked), partners (TfrmSelectCustom) and employees (TfrmSelectEmp).
// A search line over a grid; Enter in the line searches, Enter or a double
// click in the grid picks, "确定(&S)" picks the selected rows.
class DocChooser : public TfrmBase
{
    Q_OBJECT
public:
    enum Kind { Goods, Partner, Employee };

    DocChooser(Tdm &dm, Kind kind, QWidget *parent = nullptr);

    // Goods chooser fields: the goods kind of the form ("SX", "JH"…), the
    // document's warehouse and whether it was opened by a typed key.
    QString BillType;
    int FCKID = -1;
    bool bIsSnScan = false;

    QLineEdit *edtKey = nullptr;
    QTableWidget *DBGrid = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lbCount = nullptr;

    Kind kind() const { return m_kind; }
    // Runs the search for `key` (shown in the search line).
    void search(const QString &key);
    // The picked rows (column -> value), in grid order; empty when cancelled.
    QList<QVariantMap> picked() const { return m_picked; }
    // The code of the first picked row.
    QString code() const;
    int rowCount() const;

    // Picks the selected rows and closes; nothing when no row is selected.
    void pick();

    bool enterPressed(QWidget *focus) override;

private:
    Tdm &m_dm;
    Kind m_kind;
    QList<QVariantMap> m_rows;
    QList<QVariantMap> m_picked;
    QStringList m_fields;
};
