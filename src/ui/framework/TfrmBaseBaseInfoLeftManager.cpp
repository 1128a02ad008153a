/*
 * Adds a class tree on the left and a search bar above the grid to the master-data list page.
 * Choosing a tree node refreshes the grid through RefreshRecord with a condition on the selected
 * class ids; the root shows every row. The search bar builds a condition from the chosen field,
 * the key and the exact flag, and refreshes the grid with it. setClassTree supplies the tables and
 * column that firstShow, classChanged and the class commands use. The field list is rebuilt every
 * time it drops down.
 */
#include "ui/framework/TfrmBaseBaseInfoLeftManager.h"

#include "data/Tdm.h"
#include "data/classtree/ClassTree.h"
#include "ui/classtree/ClassTreeView.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/GridLayoutAdapter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The search field list: refilled by the page each time it drops down;
// typed keys are swallowed (a field can only be chosen from the list).
class FieldCombo : public QComboBox
{
public:
    FieldCombo(std::function<void()> fill, QWidget *parent) : QComboBox(parent), m_fill(std::move(fill)) {}

    void showPopup() override
    {
        const QString current = currentText();
        m_fill();
        // After the refill, the item with the previous text is chosen again. If that text is gone,
        // the refill's own current item stays.
        const int i = findText(current);
        if (i >= 0)
            setCurrentIndex(i);
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Only Alt+Down and F4, which open the list, reach QComboBox. Every other key is accepted
        // and dropped, so typing cannot change the choice.
        if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))
            return QComboBox::keyPressEvent(e);
        if (e->key() == Qt::Key_F4)
            return QComboBox::keyPressEvent(e);
        e->accept();
    }

private:
    std::function<void()> m_fill;
};

} // namespace

TfrmBaseBaseInfoLeftManager::TfrmBaseBaseInfoLeftManager(Tdm &dm, QWidget *parent) : TfrmBaseBaseInfoManager(dm, parent)
{
    tvClass = new ClassTreeView(this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N16 = PopupMenu1->addAction(QStringLiteral("刷新类别"));
    N16->setObjectName(QStringLiteral("N16"));
    connect(N16, &QAction::triggered, this, [this] {
        // Refreshing does nothing until setClassTree has named a class table.
        if (!m_classTable.isEmpty())
            tvClass->LoadClassTree(m_dm, m_classTable);
    });
    connect(tvClass, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(tvClass->viewport()->mapToGlobal(pos)); });
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] { classChanged(); });

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *lblField = new QLabel(QStringLiteral("查询字段 "), Panel2);
    cbbField = new FieldCombo([this] { refillFields(); }, Panel2);
    cbbField->setObjectName(QStringLiteral("cbbField"));
    cbbField->setMinimumWidth(120);
    auto *lblKey = new QLabel(QStringLiteral("查询内容"), Panel2);
    edtKey = new QLineEdit(Panel2);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setMinimumWidth(160);
    lblKey->setBuddy(edtKey);
    cbxLike = new QCheckBox(QStringLiteral("精确查询"), Panel2);
    cbxLike->setObjectName(QStringLiteral("cbxLike"));
    btnSearch = new QPushButton(QStringLiteral("查找(&S)"), Panel2);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmBaseBaseInfoLeftManager::btnSearchClick);
    auto *bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(lblField);
    bar->addWidget(cbbField);
    bar->addSpacing(8);
    bar->addWidget(lblKey);
    bar->addWidget(edtKey);
    bar->addWidget(cbxLike);
    bar->addWidget(btnSearch);
    bar->addStretch();

    // Tree | (search bar over the grid)
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // Panel1 is taken out of the page layout and placed under the search bar in the right column.
    // That column then goes into the splitter beside the tree.
    pageLayout()->removeWidget(Panel1);
    rightLayout->addWidget(Panel2);
    rightLayout->addWidget(Panel1, 1);
    BaseLeft = new QSplitter(Qt::Horizontal, this);
    BaseLeft->setObjectName(QStringLiteral("BaseLeft"));
    BaseLeft->addWidget(tvClass);
    BaseLeft->addWidget(right);
    // Only the right side grows with the window; 180 and 800 are the starting widths.
    BaseLeft->setStretchFactor(1, 1);
    BaseLeft->setSizes({180, 800});
    pageLayout()->addWidget(BaseLeft, 1);
}

void TfrmBaseBaseInfoLeftManager::setClassTree(const QString &classTable, const QString &masterTable,
                                               const QString &classColumn)
{
    m_classTable = classTable;
    m_masterTable = masterTable;
    m_classColumn = classColumn;
}

void TfrmBaseBaseInfoLeftManager::addSearchField(const TFieldObj &field)
{
    m_fields.append(field);
    // The list item carries FEnName as its data, and btnSearchClick passes that on as the field
    // name.
    cbbField->addItem(field.FChName, field.FEnName);
}

void TfrmBaseBaseInfoLeftManager::refillFields()
{
    cbbField->clear();
    // Both are emptied together, so the list and m_fields stay in step while addSearchField
    // appends to each.
    m_fields.clear();
    FillComboBoxField();
}

void TfrmBaseBaseInfoLeftManager::addClassCommands()
{
    PopupMenu1->insertSeparator(N16);
    struct Command
    {
        const char *name;
        QString caption;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"N17", QStringLiteral("新增同级类别"), [this] { ClassTreeUi::AddSameLevelClass(m_dm, tvClass, this); }},
        {"N18", QStringLiteral("新增下级类别"), [this] { ClassTreeUi::AddSubClass(m_dm, tvClass, this); }},
        {"N19", QStringLiteral("修改当前类别"), [this] { ClassTreeUi::RenameClass(m_dm, tvClass, this); }},
        {"N20", QStringLiteral("删除当前类别"), [this] { ClassTreeUi::DeleteClass(m_dm, tvClass, m_masterTable, this); }},
    };
    for (const Command &c : commands) {
        auto *a = new QAction(c.caption, PopupMenu1);
        a->setObjectName(QLatin1String(c.name));
        connect(a, &QAction::triggered, this, c.run);
        // Each command goes before the second-to-last action. With only N16 in the menu, the
        // separator makes the order separator, N16. N17 then goes before the separator, then N18
        // does, and so on, giving N17, N18, N19, N20, separator, N16.
        PopupMenu1->insertAction(PopupMenu1->actions().at(PopupMenu1->actions().size() - 2), a);
    }
}

void TfrmBaseBaseInfoLeftManager::classChanged()
{
    // With no class column set, a tree change does not touch the grid.
    if (m_classColumn.isEmpty())
        return;
    const QList<int> ids = tvClass->selectedSubtreeIds();
    if (ids.isEmpty())
        RefreshRecord({}); // the root: all rows
    else
        RefreshRecord(ClassTree::classCondition(m_classColumn, ids));
}

void TfrmBaseBaseInfoLeftManager::firstShow()
{
    // A search needs a field: one is chosen from the start.
    refillFields();
    if (cbbField->count() > 0) {
        // The default field is matched against the item data (FEnName). If it is unset or not
        // found, the first field is taken.
        const int i = m_defaultField.isEmpty() ? -1 : cbbField->findData(m_defaultField);
        cbbField->setCurrentIndex(i >= 0 ? i : 0);
    }
    if (m_classTable.isEmpty()) {
        TfrmBaseBaseInfoManager::firstShow();
        return;
    }
    // Loading selects the root, which shows all rows.
    if (Status s = tvClass->LoadClassTree(m_dm, m_classTable); !s)
        ShowError(s.error());
    GridLayoutAdapter::GetDBGridCol(m_dm, objectName(), DBGrid);
}

void TfrmBaseBaseInfoLeftManager::btnSearchClick()
{
    // With no field chosen, the user is told to choose one and the list opens instead of a search.
    if (cbbField->currentText().isEmpty()) {
        ShowInfo(QStringLiteral("请选择查询字段。"));
        cbbField->showPopup();
        return;
    }
    // Both the field name and the key are trimmed; the checked box asks for an exact match.
    SearchRecord(cbbField->currentData().toString().trimmed(), edtKey->text().trimmed(), cbxLike->isChecked());
}

void TfrmBaseBaseInfoLeftManager::SearchRecord(const QString &fieldName, const QString &key, bool exact)
{
    const TSearchObj search(m_fields, m_searchTable);
    const Result<SqlCondition> cond = search.SearchCondition(fieldName, key, exact, m_dm.dialect());
    // A condition that cannot be built is shown as a warning, and the grid stays as it was.
    if (!cond.ok()) {
        ShowWarning(cond.error());
        return;
    }
    RefreshRecord(*cond);
}

bool TfrmBaseBaseInfoLeftManager::enterPressed(QWidget *focus)
{
    // Enter in the field list moves on to the key, and Enter in the key runs the search. Any other
    // control gets the base behaviour, which moves the focus on.
    if (focus == cbbField) {
        edtKey->setFocus();
        return true;
    }
    if (focus == edtKey) {
        btnSearchClick();
        return true;
    }
    return TfrmBaseBaseInfoManager::enterPressed(focus);
}
