#pragma once

#include "core/Status.h"
#include "domain/masterdata/MasterStore.h"
#include "ui/framework/TfrmBaseBaseInfoInput.h"

#include <QHash>
#include <QVariantMap>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
struct Settings;

// The edit dialog every master kind (goods, partners, employees) shares:
// what differs is the list of fields and the service behind them
// (EditSpec). A record travels between the dialog and the service as
// column -> value (texts as typed, ClassID as int, dates as QDate).
struct EditField
{
    enum Type {
        Text,     // a line edit
        Number,   // digits, ".", "-" only
        Choice,   // a fixed list, typing blocked
        Dict,     // a dictionary list (Dictionary type in `dict`), typing allowed
        Class,    // read-only class name "食品" with the class chooser (the value is "12)食品")
        Date,
        IMCode,   // read-only, greyed; follows the name
        Price,    // a number shown as a price (Settings.PriceSet)
        Memo,     // a few lines of free text
    };
    QString name;    // objectName: edtName, cbbState …
    QString caption; // "商品名称"
    QString column;  // SpName
    Type type = Text;
    QStringList items; // Choice
    int dict = 0;      // Dict
    int row = -1, col = 0;
    QString hint; // a grey note beside the field: what its value means
};

struct EditSpec
{
    QString objectName, title;
    QString table, codeCaption, codeColumn, nameColumn;
    QString classTable;
    QList<EditField> fields;
    QString defaultCaption; // "设为默认经手人": a check box btnDefault (value "__default")
    std::function<bool(const Settings &)> autoCode;
    std::function<Result<QString>(Tdm &)> nextCode;
    std::function<MasterData::CheckResult(Tdm &, QVariantMap &, MasterData::EditMode)> check;
    std::function<Result<QString>(Tdm &, const QVariantMap &)> insert;
    std::function<Status(Tdm &, const QVariantMap &)> update;
    std::function<Result<QVariantMap>(Tdm &, const QString &code)> load;
    std::function<Status(Tdm &, const QString &oldCode, const QString &newCode)> changeCode;
    std::function<bool(const Settings &, const QVariantMap &)> isDefault;
    QString changedMessage; // "编码更新成功。将关闭该窗口"
};

class TfrmMasterEdit : public TfrmBaseBaseInfoInput
{
    Q_OBJECT
public:
    TfrmMasterEdit(Tdm &dm, EditSpec spec, QWidget *parent = nullptr);

    QToolButton *btn1 = nullptr;       // code change, modify mode only
    QCheckBox *btnDefault = nullptr;   // only with a default caption
    QLineEdit *edtIMCode = nullptr;

    using TfrmBaseBaseInfoInput::AddRecord;
    using TfrmBaseBaseInfoInput::EditRecord;
    using TfrmBaseBaseInfoInput::ViewRecord;

    QWidget *field(const QString &name) const { return m_widgets.value(name); }
    // The record as the fields hold it.
    QVariantMap values() const;
    void setValues(const QVariantMap &values);
    // "..." : asks for the new code and rewrites it everywhere.
    void btn1Click();
    // The class of the record as "id)name" (the field shows the name).
    void setClass(const QString &ref);
    // The code stored by the last successful insert.
    QString lastSavedCode() const { return m_lastCode; }
    // The class a new record starts in (the one chosen in the page's tree);
    // negative: none.
    void presetClass(int classId) { m_presetClass = classId; }

    // The input box of the code change (tests replace it).
    using CodePrompt = std::function<std::optional<QString>(QWidget *parent)>;
    static void setCodePrompt(CodePrompt prompt);

protected:
    void AddRecord() override;
    bool EditRecord(const QString &code) override;
    bool ViewRecord(const QString &code) override;
    bool CheckRecord() override;
    WriteResult InsertRecord() override;
    WriteResult UpdateRecord() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool fill(const QString &code);
    void chooseClass(QLineEdit *edit);
    static void setClassRef(QLineEdit *edit, const QString &ref);

    EditSpec m_spec;
    QHash<QString, QWidget *> m_widgets;
    QString m_lastCode;
    int m_presetClass = -1;
};

// The goods, partner and employee dialogs.
class TfrmEditSp : public TfrmMasterEdit
{
    Q_OBJECT
public:
    explicit TfrmEditSp(Tdm &dm, QWidget *parent = nullptr);
    static EditSpec goodsSpec();
};

class TfrmEditCustom : public TfrmMasterEdit
{
    Q_OBJECT
public:
    explicit TfrmEditCustom(Tdm &dm, QWidget *parent = nullptr);
    static EditSpec partnerSpec();
};

class TfrmEditEmployee : public TfrmMasterEdit
{
    Q_OBJECT
public:
    explicit TfrmEditEmployee(Tdm &dm, QWidget *parent = nullptr);
    static EditSpec employeeSpec();
};

namespace MasterEditors {
enum Kind { Goods, Partner, Employee };
// Creates the kind's dialog; the caller shows it.
TfrmMasterEdit *create(Tdm &dm, Kind kind, QWidget *parent);
// The kind's dialog in add mode, modally.
int runAdd(Tdm &dm, Kind kind, QWidget *parent);
} // namespace MasterEditors
