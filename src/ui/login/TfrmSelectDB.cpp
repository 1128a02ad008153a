/*
 * Lists the account sets and lets the user open one or, where the list can be managed, create,
 * delete or re-password one. Each action reads the selected name through currentName and lets
 * AccountSetList judge it, showing its error as a warning or an error depending on which known
 * error it is. The constructor leaves the grid empty; rows appear only once loadList has run.
 * Opening a set stores the chosen value and accepts the dialog.
 */
#include "ui/login/TfrmSelectDB.h"

#include "ui/common/MsgDialog.h"
#include "ui/login/TfrmAddDB.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A masked password box of the set's own title; false when cancelled.
bool askPassword(QWidget *parent, const QString &prompt, QString *typed)
{
    QInputDialog box(parent);
    box.setWindowTitle(QStringLiteral("账套密码"));
    box.setLabelText(prompt);
    box.setTextEchoMode(QLineEdit::Password);
    box.setMinimumWidth(340);
    // The text is written even on cancel; callers look only at the returned flag.
    const bool ok = box.exec() == QDialog::Accepted;
    *typed = box.textValue();
    return ok;
}

} // namespace

TfrmSelectDB::TfrmSelectDB(AccountSetList list, QWidget *parent) : QDialog(parent), m_list(std::move(list))
{
    setObjectName(QStringLiteral("TfrmSelectDB"));
    setWindowTitle(QStringLiteral("账套文件管理"));
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("账套名称"), QStringLiteral("建立时间"), QStringLiteral("账套说明")});
    DBGrid1->setColumnWidth(0, 120);
    DBGrid1->setColumnWidth(1, 150);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only and selects one whole row at a time, so currentName reads the name
    // from column 0 of that row.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(DBGrid1);

    auto *buttons = new QHBoxLayout;
    btnIn = new QPushButton(QStringLiteral("登陆当前账套"), this);
    btnIn->setObjectName(QStringLiteral("btnIn"));
    // As the default button, it takes Enter pressed in the grid.
    btnIn->setDefault(true);
    btnNew = new QPushButton(QStringLiteral("建立新的账套"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnDel = new QPushButton(QStringLiteral("删除选中账套"), this);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnMod = new QPushButton(QStringLiteral("修改账套密码"), this);
    btnMod->setObjectName(QStringLiteral("btnMod"));
    for (QPushButton *b : {btnIn, btnNew, btnDel, btnMod})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // The network edition's list is kept on the server; here it is only read.
    for (QPushButton *b : {btnNew, btnDel, btnMod})
        b->setVisible(m_list.canManage());
    resize(560, 340);
    DBGrid1->setFocus(); // arrows choose, Enter opens

    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnInClick(); });
    connect(btnIn, &QPushButton::clicked, this, &TfrmSelectDB::btnInClick);
    connect(btnNew, &QPushButton::clicked, this, &TfrmSelectDB::btnNewClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmSelectDB::btnDelClick);
    connect(btnMod, &QPushButton::clicked, this, &TfrmSelectDB::btnModClick);
}

bool TfrmSelectDB::loadList()
{
    const Result<QList<AccountSetList::Entry>> rows = m_list.load();
    // On failure the old rows stay in the grid.
    if (!rows) {
        ShowError(rows.status().error());
        return false;
    }
    const QString before = currentName();
    DBGrid1->setRowCount(0);
    for (const AccountSetList::Entry &e : *rows) {
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        DBGrid1->setItem(r, 0, new QTableWidgetItem(e.name));
        DBGrid1->setItem(r, 1, new QTableWidgetItem(e.created));
        DBGrid1->setItem(r, 2, new QTableWidgetItem(e.note));
        // Row 0 is selected first, and a later row with the previous name replaces it. With rows
        // A, B, C and B selected before, B ends up selected; if B is gone, A.
        if (e.name == before || r == 0)
            DBGrid1->selectRow(r);
    }
    return true;
}

QString TfrmSelectDB::currentName() const
{
    const QModelIndexList selected = DBGrid1->selectionModel()->selectedRows();
    // With no selected row the current row is used; with neither, an empty name goes on to the
    // checks.
    const int r = selected.isEmpty() ? DBGrid1->currentRow() : selected.constFirst().row();
    const QTableWidgetItem *item = r >= 0 ? DBGrid1->item(r, 0) : nullptr;
    return item ? item->text().trimmed() : QString();
}

void TfrmSelectDB::btnInClick()
{
    const Result<QString> chosen = m_list.choose(currentName(), DBGrid1->rowCount());
    if (!chosen) {
        // Only the ChooseOne error is a warning; any other is an error.
        if (chosen.status().error() == AccountSetList::ChooseOne)
            ShowWarning(chosen.status().error());
        else
            ShowError(chosen.status().error());
        return;
    }
    m_chosen = *chosen;
    m_canLogin = true;
    accept();
}

void TfrmSelectDB::btnNewClick()
{
    TfrmAddDB add(m_list, this);
    if (add.exec() != QDialog::Accepted)
        return;
    // The result of loadList is not checked; if it fails, the old rows stay and the new name may
    // not be found.
    loadList();
    // The new set is the one the user will most likely open next.
    const QList<QTableWidgetItem *> made = DBGrid1->findItems(add.edtName->text().trimmed(), Qt::MatchExactly);
    if (!made.isEmpty())
        DBGrid1->selectRow(made.constFirst()->row());
    // Back from two dialogs on top: some window managers give the focus to
    // no window at all.
    activateWindow();
    DBGrid1->setFocus();
}

void TfrmSelectDB::btnDelClick()
{
    const QString name = currentName();
    if (Status s = m_list.checkDeletable(name, DBGrid1->rowCount()); !s) {
        ShowWarning(s.error());
        return;
    }
    // Deletion goes in order: the list's own check, the user's confirmation, then the set's
    // password. Any cancel stops it before remove is called.
    if (!AskYesNo(QStringLiteral("是否真的要删除当前选中的账套文件：[ %1 ]").arg(name)))
        return;
    QString password;
    if (!askPassword(this, QStringLiteral("输入账套密码:"), &password))
        return;
    if (Status s = m_list.remove(name, password); !s) {
        // A wrong password is a warning the user can retry; other failures are errors.
        if (s.error() == AccountSetList::WrongDeletePassword)
            ShowWarning(s.error());
        else
            ShowError(s.error());
        return;
    }
    ShowInfo(QStringLiteral("该账套已删除。"));
    loadList();
    activateWindow();
    DBGrid1->setFocus();
}

void TfrmSelectDB::btnModClick()
{
    const QString name = currentName();
    if (Status s = m_list.checkPasswordChangeable(name, DBGrid1->rowCount()); !s) {
        // A missing file is an error; any other refusal is a warning.
        if (s.error() == AccountSetList::FileMissing)
            ShowError(s.error());
        else
            ShowWarning(s.error());
        return;
    }
    QString old, next, again;
    // The prompts stop at the first cancel, so a later one is not shown.
    if (!askPassword(this, QStringLiteral("请输入旧密码："), &old) || !askPassword(this, QStringLiteral("请输入新密码："), &next)
        || !askPassword(this, QStringLiteral("请再次输入新密码："), &again))
        return;
    if (Status s = m_list.changePassword(name, old, next, again); !s) {
        if (s.error().startsWith(AccountSetList::ChangeFailed))
            ShowError(s.error());
        else
            ShowWarning(s.error());
        return;
    }
    // The grid is not reloaded, as no shown column changes.
    ShowInfo(QStringLiteral("该账套的新密码修改成功，请记住新密码。"));
}
