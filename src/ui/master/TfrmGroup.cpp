/*
 * Runs a modal, single-column dialog over one name dictionary chosen by table type. load fills the
 * grid from Dictionary::names. The add, modify and delete buttons call the matching Dictionary
 * function and reload on success. Select stores the trimmed current name and accepts. ShowME
 * clears the stored name before loading, so a dialog closed without choosing reports an empty
 * name. Names are typed through one prompt function that every instance shares and that setPrompt
 * can replace.
 */
#include "ui/master/TfrmGroup.h"

#include "data/Tdm.h"
#include "domain/masterdata/SmallMasters.h"
#include "ui/common/MsgDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace MasterData;

namespace {
// A function-local static holds the prompt. By default it wraps QInputDialog::getText and returns
// nullopt when the user cancels. Text confirmed with OK, even if empty, is returned as it is, and
// callers reject blank names themselves.
TfrmGroup::Prompt &prompt()
{
    static TfrmGroup::Prompt p = [](QWidget *parent, const QString &title, const QString &label,
                                    const QString &text) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        if (!ok)
            return std::nullopt;
        return t;
    };
    return p;
}
} // namespace

void TfrmGroup::setPrompt(Prompt p)
{
    // Replaces the prompt for every TfrmGroup opened after this call, not just one instance.
    prompt() = std::move(p);
}

TfrmGroup::TfrmGroup(Tdm &dm, QWidget *parent) : TfrmBase(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmGroup"));
    setModal(true);
    resize(380, 420);
    DBGrid = new QTableWidget(0, 1, this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("名称")});
    DBGrid->setColumnWidth(0, 225);
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->setDefaultSectionSize(20);
    // A double-click selects exactly as the select button does.
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, &TfrmGroup::btnSelectClick);

    auto *buttons = new QVBoxLayout;
    // Each entry pairs the address of a button member with its object name and UTF-8 caption. The
    // loop creates the buttons in this order. autoDefault is off, so Enter does not press any of
    // them.
    const std::pair<QPushButton **, std::pair<const char *, const char *>> defs[] = {
        {&btnAdd, {"btnAdd", "新增(&A)"}},        {&btnMod, {"btnMod", "修改(&M)"}},
        {&btnDel, {"btnDel", "删除(&D)"}},        {&btnSelect, {"btnSelect", "选择(&S)"}},
        {&btnClose, {"btnClose", "关闭(&C)"}}};
    for (const auto &[slot, names] : defs) {
        *slot = new QPushButton(QString::fromUtf8(names.second), this);
        (*slot)->setObjectName(QLatin1String(names.first));
        (*slot)->setAutoDefault(false);
        buttons->addWidget(*slot);
    }
    buttons->addStretch();
    auto *h = new QHBoxLayout(this);
    h->addWidget(DBGrid, 1);
    h->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmGroup::btnAddClick);
    connect(btnMod, &QPushButton::clicked, this, &TfrmGroup::btnModClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmGroup::btnDelClick);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmGroup::btnSelectClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// An unknown type returns false with nothing changed. FTableType and the title are set before the
// query, so a failed query leaves the new type in place with the old rows still showing. On
// success the grid is rebuilt and the first row, if any, becomes current.
bool TfrmGroup::load(int tableType)
{
    const Dictionary::Type *t = Dictionary::type(tableType);
    if (!t)
        return false;
    FTableType = tableType;
    setWindowTitle(t->caption);
    const auto names = Dictionary::names(m_dm, tableType);
    if (!names.ok()) {
        ShowError(names.error());
        return false;
    }
    DBGrid->setRowCount(int(names->size()));
    for (int i = 0; i < names->size(); ++i)
        DBGrid->setItem(i, 0, new QTableWidgetItem(names->at(i)));
    if (!names->isEmpty())
        DBGrid->setCurrentCell(0, 0);
    return true;
}

int TfrmGroup::ShowME(int tableType)
{
    m_name.clear();
    if (!load(tableType))
        return QDialog::Rejected;
    return exec();
}

QString TfrmGroup::currentName() const
{
    const int r = DBGrid->currentRow();
    return r >= 0 && DBGrid->item(r, 0) ? DBGrid->item(r, 0)->text() : QString();
}

void TfrmGroup::btnAddClick()
{
    const Dictionary::Type *t = Dictionary::type(FTableType);
    if (!t)
        return;
    const auto name = prompt()(this, QStringLiteral("新增记录"), t->addPrompt, QString());
    // Cancel or a blank name does nothing.
    if (!name || name->trimmed().isEmpty())
        return;
    // A name already there is an error like any failed post.
    if (Status s = Dictionary::add(m_dm, FTableType, *name); !s) {
        ShowError(s.error());
        return;
    }
    // After reloading, the first row is current again, not the added name.
    load(FTableType);
}

void TfrmGroup::btnModClick()
{
    const Dictionary::Type *t = Dictionary::type(FTableType);
    const QString old = currentName();
    // Needs a known type and a selected name. The current name is the default text of the prompt.
    if (!t || old.isEmpty())
        return;
    const auto name = prompt()(this, QStringLiteral("修改记录"), t->modifyPrompt, old);
    if (!name || name->trimmed().isEmpty())
        return;
    if (Status s = Dictionary::rename(m_dm, FTableType, old, *name); !s) {
        ShowError(s.error());
        return;
    }
    load(FTableType);
}

void TfrmGroup::btnDelClick()
{
    const QString old = currentName();
    if (old.isEmpty() || !AskYesNo(QStringLiteral("确定要删除吗？")))
        return;
    // Deletes by name, not by row.
    if (Status s = Dictionary::remove(m_dm, FTableType, old); !s) {
        ShowError(s.error());
        return;
    }
    load(FTableType);
}

// Trailing and leading spaces are removed before the name is kept. A blank row neither stores a
// name nor closes the dialog.
void TfrmGroup::btnSelectClick()
{
    const QString name = currentName().trimmed();
    if (name.isEmpty())
        return;
    m_name = name;
    accept();
}
