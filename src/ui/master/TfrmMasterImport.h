#pragma once

#include "domain/masterdata/MasterImport.h"
#include "ui/framework/TfrmBase.h"

#include <QHash>

#include <memory>

class QComboBox;
class QPushButton;
class QTableWidget;
class Tdm;

// The spreadsheet import every master kind shares: open a workbook, choose
// the sheet, map its columns to the kind's columns, import all or nothing.
// The kinds differ only by their ImportSpec.
class TfrmMasterImport : public TfrmBase
{
    Q_OBJECT
public:
    TfrmMasterImport(Tdm &dm, const MasterData::ImportSpec &spec, const QString &objectName, QWidget *parent = nullptr);

    QPushButton *btnExcel = nullptr, *btnMoudle = nullptr, *btnYes = nullptr, *btnHelp = nullptr,
                *btnClose = nullptr;
    QComboBox *cbbSheet = nullptr;
    QTableWidget *DBGrid = nullptr;
    QComboBox *classBox = nullptr, *stateBox = nullptr, *sexBox = nullptr;

    // Opens a workbook (as "打开要导入的EXCEL文件" does after the file dialog);
    // false after a message.
    bool openFile(const QString &path);
    // The combo box mapping a kind's column (by the column's control name).
    QComboBox *columnBox(const QString &control) const;
    // "开始导入"; true when the rows were stored.
    bool btnYesClick();
    QString strExcel;

protected:
    virtual QString chooseFile();

private:
    void chooseSheet(int index);

    Tdm &m_dm;
    const MasterData::ImportSpec &m_spec;
    std::shared_ptr<Spreadsheet::Workbook> m_book;
    QStringList m_headings;
    QHash<QString, QComboBox *> m_boxes; // master column -> its combo box
};

class TfrmExcelToSp : public TfrmMasterImport
{
    Q_OBJECT
public:
    explicit TfrmExcelToSp(Tdm &dm, QWidget *parent = nullptr);
};

class TfrmExcelToCustom : public TfrmMasterImport
{
    Q_OBJECT
public:
    explicit TfrmExcelToCustom(Tdm &dm, QWidget *parent = nullptr);
};

class TfrmExceltoEmp : public TfrmMasterImport
{
    Q_OBJECT
public:
    explicit TfrmExceltoEmp(Tdm &dm, QWidget *parent = nullptr);
};
