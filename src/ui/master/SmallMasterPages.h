#pragma once

#include "domain/masterdata/MasterStore.h"
#include "ui/framework/TfrmBaseBaseInfoInput.h"
#include "ui/framework/TfrmBaseBaseInfoManager.h"

#include <QVariantMap>

#include <functional>

class QCheckBox;
class QLineEdit;
struct Settings;

// Warehouses, bank accounts and fee items: a list page without class tree
// and a small edit dialog each. They share one page and one dialog; what
// differs is the data in SmallSpec. Records are keyed by their integer ID
// and read from the page's current row.
struct SmallField
{
    QString name, caption, column;
    bool number = false;      // digits, ".", "-" only
    bool chooseEmployee = false; // a "..." button opening the handler chooser
};

struct SmallSpec
{
    QString pageName, pageTitle, rightsModule, dialogName, dialogTitle;
    QString table, idColumn;
    ListColumns columns;
    QString codeCaption, codeColumn; // edtCode
    QList<SmallField> fields;
    QString defaultCaption;          // "设为默认仓库"
    QString notFoundMessage, deleteQuestion;
    QString modifyNotFoundMessage;   // when modify words it apart from view and delete
    std::function<MasterData::CheckResult(Tdm &, QVariantMap &, MasterData::EditMode)> check;
    std::function<Result<int>(Tdm &, const QVariantMap &)> insert;
    std::function<Status(Tdm &, const QVariantMap &)> update;
    std::function<Status(Tdm &, int id)> checkDelete; // refusal before asking; none: no check
    std::function<Status(Tdm &, int id)> remove;
    std::function<bool(const Settings &, const QVariantMap &)> isDefault;
};

class TfrmSmallEdit : public TfrmBaseBaseInfoInput
{
    Q_OBJECT
public:
    TfrmSmallEdit(Tdm &dm, const SmallSpec &spec, QWidget *parent = nullptr);
    QCheckBox *btnDefault = nullptr;
    QLineEdit *field(const QString &name) const;
    // Modify mode over a record read from the list.
    int showEditValues(const QVariantMap &values);
    QVariantMap values() const;

protected:
    bool CheckRecord() override;
    WriteResult InsertRecord() override;
    WriteResult UpdateRecord() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const SmallSpec &m_spec;
    int m_id = -1;
    QList<QLineEdit *> m_edits;
};

class TfrmSmallPage : public TfrmBaseBaseInfoNotLeftManager
{
    Q_OBJECT
public:
    TfrmSmallPage(Tdm &dm, SmallSpec spec, QWidget *parent = nullptr);
    void AddRecord() override;
    void EditRecord() override;
    void ViewRecord() override;
    void DelRecord() override;
    const SmallSpec &spec() const { return m_spec; }

protected:
    void applyRights() override;
    void firstShow() override;

private:
    QVariantMap currentValues() const;
    void editCurrent(const QString &notFound);
    SmallSpec m_spec;
};

class TfrmZlCKInfo : public TfrmSmallPage
{
    Q_OBJECT
public:
    explicit TfrmZlCKInfo(Tdm &dm, QWidget *parent = nullptr);
    static SmallSpec warehouseSpec();
};

class TfrmZlBank : public TfrmSmallPage
{
    Q_OBJECT
public:
    explicit TfrmZlBank(Tdm &dm, QWidget *parent = nullptr);
    static SmallSpec bankSpec();
};

class TfrmZlFeeClass : public TfrmSmallPage
{
    Q_OBJECT
public:
    explicit TfrmZlFeeClass(Tdm &dm, QWidget *parent = nullptr);
    static SmallSpec feeSpec();
};
