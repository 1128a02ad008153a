/*
 * A modal class chooser. load stores the table name, enables the three class-edit buttons
 * according to the operator's rights on the matching class page, and loads the tree; ShowMe then
 * runs exec. Choosing, by button, double click or Enter in the tree, stores a class reference in
 * FClass through ClassTree::classRef and accepts. Closing clears FClass and rejects. The edit
 * buttons run the ClassTreeUi commands on the chooser's own tree.
 */
#include "ui/classtree/TfrmClassSelect.h"

#include "data/Tdm.h"
#include "domain/operators/RightsService.h"
#include "ui/classtree/ClassTreeView.h"
#include "ui/common/MsgDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmClassSelect::TfrmClassSelect(Tdm &dm, QWidget *parent) : TfrmBase(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmClassSelect"));
    setWindowTitle(QStringLiteral("类别选择"));
    // A dialog window with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    TreeView1 = new ClassTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    btnYes = new QPushButton(QStringLiteral("选入分类"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnNo = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    BitBtn1 = new QPushButton(QStringLiteral("新增同级分类"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("新增下级分类"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("修改选中分类"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Auto-default is off so Enter does not press a button; Enter in the tree is handled by
    // enterPressed instead.
    for (QPushButton *b : {btnYes, btnNo, BitBtn1, BitBtn2, BitBtn3})
        b->setAutoDefault(false);

    connect(btnYes, &QPushButton::clicked, this, &TfrmClassSelect::btnYesClick);
    connect(btnNo, &QPushButton::clicked, this, &TfrmClassSelect::btnNoClick);
    // A double click on any item, the root included, goes through the same checks as the choose
    // button.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TfrmClassSelect::btnYesClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ClassTreeUi::AddSameLevelClass(m_dm, TreeView1, this); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ClassTreeUi::AddSubClass(m_dm, TreeView1, this); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ClassTreeUi::RenameClass(m_dm, TreeView1, this); });

    auto *side = new QVBoxLayout;
    side->addWidget(BitBtn1);
    side->addWidget(BitBtn2);
    side->addWidget(BitBtn3);
    side->addStretch();
    side->addWidget(btnYes);
    side->addWidget(btnNo);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(side);
    resize(420, 380);
    TreeView1->setFocus();
}

QString TfrmClassSelect::rightsPageOf(const QString &table)
{
    // Matches the table name trimmed and lower-cased, so " ZlSpClass" maps to mmSpClass; any other
    // table gives an empty page name.
    const QString t = table.trimmed().toLower();
    if (t == QLatin1String("zlspclass"))
        return QStringLiteral("mmSpClass");
    if (t == QLatin1String("zlcustomclass"))
        return QStringLiteral("mmCustomClass");
    if (t == QLatin1String("zlemployeeclass"))
        return QStringLiteral("mmEmpClass");
    return {};
}

void TfrmClassSelect::applyRights()
{
    // Adding and renaming here follow the rights of the class pages.
    const RightsService rights(m_dm);
    // For an unmapped table the page is empty, and the result then depends on what mayUseControl
    // returns for it.
    const QString page = rightsPageOf(FTableName);
    const QString op = m_dm.appState().OperatorCode;
    const bool mayAdd = rights.mayUseControl(op, page, QStringLiteral("btnAdd"));
    const bool mayAddSub = rights.mayUseControl(op, page, QStringLiteral("btnAddSub"));
    const bool mayMod = rights.mayUseControl(op, page, QStringLiteral("btnMod"));
    BitBtn1->setEnabled(mayAdd);
    BitBtn2->setEnabled(mayAddSub);
    BitBtn3->setEnabled(mayMod);
}

void TfrmClassSelect::load(const QString &table)
{
    FTableName = table;
    // Rights are applied before the tree loads, so the buttons are set even if the load fails.
    applyRights();
    if (Status s = TreeView1->LoadClassTree(m_dm, table); !s)
        ShowError(s.error());
    TreeView1->setFocus();
}

int TfrmClassSelect::ShowMe(const QString &table)
{
    load(table);
    return exec();
}

void TfrmClassSelect::btnYesClick()
{
    const QTreeWidgetItem *item = TreeView1->currentItem();
    // No current item, or an item with empty text, is refused with a prompt to choose.
    if (!item || item->text(0).isEmpty()) {
        ShowInfo(QStringLiteral("请选择。"));
        return;
    }
    // The root is not a class and cannot be chosen.
    if (item == TreeView1->rootItem()) {
        ShowInfo(QStringLiteral("顶级分类不能选择。"));
        return;
    }
    // After LoadClassTree every non-root item carries a note, so this holds a value here.
    const auto note = ClassTreeView::note(item);
    FClass = ClassTree::classRef(note->MainID, note->ClassName);
    accept();
}

void TfrmClassSelect::btnNoClick()
{
    // Cleared so GetClass returns empty after closing without a choice.
    FClass.clear();
    reject();
}

bool TfrmClassSelect::enterPressed(QWidget *focus)
{
    // Enter in the tree chooses the current item; Enter anywhere else gets the base handling.
    if (focus == TreeView1) {
        btnYesClick();
        return true;
    }
    return TfrmBase::enterPressed(focus);
}
