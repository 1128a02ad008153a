/*
 * A dialog where an operator types or loads SQL and runs it through SqlConsole against the data
 * module. With the first radio button the whole text is sent as one query, and its rows fill
 * m_result, the model behind the grid. With the second the text is treated as a script: the number
 * of statements is confirmed and it runs with runScript. Loading a file replaces the editor text,
 * and leaving clears the result model.
 */
#include "ui/admin/TfrmSQL.h"

#include "data/Tdm.h"
#include "domain/admin/SqlConsole.h"
#include "ui/common/MsgDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TfrmSQL::TfrmSQL(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmSQL"));
    setWindowTitle(QStringLiteral("SQL脚本维护工具"));
    resize(820, 560);

    mmSQL = new QPlainTextEdit(this);
    mmSQL->setObjectName(QStringLiteral("mmSQL"));
    mmSQL->setPlaceholderText(QStringLiteral("查询命令：一条 SELECT 语句。更新命令：每行一条语句，全部成功才生效。"));
    RadioButton1 = new QRadioButton(QStringLiteral("查询命令"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("更新命令"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Autodefault is turned off on these buttons so that pressing Enter does not trigger one of
    // them as the dialog's default button.
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("执行"));
    BitBtn2 = button("BitBtn2", QStringLiteral("载入SQL文件"));
    BitBtn4 = button("BitBtn4", QStringLiteral("清空命令"));
    BitBtn3 = button("BitBtn3", QStringLiteral("退出"));

    m_result = new QStandardItemModel(this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_result);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);

    auto *bar = new QHBoxLayout;
    bar->addWidget(RadioButton1);
    bar->addWidget(RadioButton2);
    bar->addStretch();
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn4, BitBtn3})
        bar->addWidget(b);
    auto *top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(mmSQL);
    topLayout->addLayout(bar);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(top);
    splitter->addWidget(DBGridEh1);
    // Extra height goes to the result grid rather than to the editor.
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSQL::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmSQL::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        mmSQL->clear();
        mmSQL->setFocus();
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        m_result->clear();
        reject();
    });
    mmSQL->setFocus();
}

void TfrmSQL::BitBtn1Click()
{
    // Surrounding whitespace is dropped, so text of only blanks or newlines counts as empty.
    const QString sql = mmSQL->toPlainText().trimmed();
    if (sql.isEmpty()) {
        ShowWarning(QStringLiteral("SQL命令不能为空。"));
        mmSQL->setFocus();
        return;
    }
    if (RadioButton1->isChecked())
        runQuery(sql);
    else if (RadioButton2->isChecked())
        runScript(sql);
}

void TfrmSQL::runQuery(const QString &sql)
{
    // The grid is cleared first, so a failed query leaves it empty rather than showing the
    // previous result.
    m_result->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<SqlConsole::QueryResult> result = SqlConsole::query(m_dm, sql);
    QApplication::restoreOverrideCursor();
    if (!result) {
        ShowWarning(QStringLiteral("查询失败：") + result.status().error());
        return;
    }
    // Columns take the result's header names. Each cell is shown as text, with an SQL NULL as an
    // empty cell.
    m_result->setColumnCount(int(result->columns.size()));
    m_result->setHorizontalHeaderLabels(result->columns);
    for (const QVariantList &row : result->rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row)
            items << new QStandardItem(v.isNull() ? QString() : v.toString());
        m_result->appendRow(items);
    }
    // When the result was cut at SqlConsole::MaxRows the user is told that only that many rows are
    // shown; the same number fills both %1.
    if (result->truncated)
        ShowInfo(QStringLiteral("结果超过 %1 行，只显示前 %1 行。").arg(SqlConsole::MaxRows));
}

void TfrmSQL::runScript(const QString &sql)
{
    // The statements are counted with scriptLines for the confirmation; declining runs nothing.
    const int count = int(SqlConsole::scriptLines(sql).size());
    if (!AskYesNo(QStringLiteral("将在一个事务中执行 %1 条更新命令，任何一条失败则全部不生效。\n确定要执行吗？").arg(count)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status s = SqlConsole::runScript(m_dm, sql);
    QApplication::restoreOverrideCursor();
    // The Status is true on success; on failure its error text is appended to the message.
    if (s)
        ShowInfo(QStringLiteral("更新成功。"));
    else
        ShowWarning(QStringLiteral("更新失败：") + s.error());
}

void TfrmSQL::BitBtn2Click()
{
    // Starts in the application folder and accepts only an existing file; the Qt dialog is used
    // rather than the native one.
    QFileDialog dlg(this, QStringLiteral("载入SQL文件"), m_dm.appState().AppPath,
                    QStringLiteral("SQL文件 (*.txt *.sql);;文本文件 (*.txt);;SQL脚本 (*.sql)"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    QFile f(dlg.selectedFiles().constFirst());
    if (!f.open(QIODevice::ReadOnly)) {
        ShowError(f.errorString());
        return;
    }
    // The file is read whole, decoded as UTF-8, and replaces anything already typed.
    mmSQL->setPlainText(QString::fromUtf8(f.readAll()));
}
