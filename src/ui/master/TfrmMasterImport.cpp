/*
 * Builds the modal spreadsheet import dialog that goods, partners and employees share, and carries
 * a workbook from the file to MasterImport. openFile loads the workbook and fills the sheet list.
 * chooseSheet runs on every sheet change: it previews the sheet's first rows and refills each
 * column's combo box with a blank entry plus the sheet's headings, preselecting guessed matches.
 * btnYesClick gathers those mappings, together with the one class, state and sex for all rows,
 * into an ImportChoice. It has MasterImport check that choice, then hands it to MasterImport::run
 * behind a progress dialog. The three subclasses only pick the spec and the object name.
 */
#include "ui/master/TfrmMasterImport.h"

#include "data/Tdm.h"
#include "data/classtree/ClassTree.h"
#include "domain/masterdata/SampleWorkbooks.h"
#include "ui/common/MsgDialog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace MasterData;

namespace {

// Row count requested from readTable for the grid preview; MasterImport::run is given the workbook
// itself, not this preview.
constexpr int kPreviewRows = 200;

// A choice from the list only: typing is swallowed.
QComboBox *listOnly(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(120);
    return c;
}

} // namespace

TfrmMasterImport::TfrmMasterImport(Tdm &dm, const ImportSpec &spec, const QString &objectName, QWidget *parent)
    : TfrmBase(parent), m_dm(dm), m_spec(spec)
{
    setObjectName(objectName);
    setWindowTitle(spec.title);
    setModal(true);
    resize(900, 600);

    auto *top = new QHBoxLayout;
    btnExcel = new QPushButton(QStringLiteral("打开要导入的EXCEL文件"), this);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    cbbSheet = listOnly(this, QStringLiteral("cbbSheet"));
    top->addWidget(btnExcel);
    top->addWidget(new QLabel(QStringLiteral("工作表"), this));
    top->addWidget(cbbSheet);
    top->addStretch();

    DBGrid = new QTableWidget(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->setDefaultSectionSize(20);

    auto *group = new QGroupBox(QStringLiteral("请选择与系统商品表对应的字段"), this);
    auto *grid = new QGridLayout(group);
    int i = 0;
    // Lays the caption/box pairs four to a grid row: pair i goes to row i / 4, its label to column
    // (i % 4) * 2 and its box just right of it; for i = 5 that is row 1, columns 2 and 3.
    auto place = [&](const QString &caption, QComboBox *box) {
        auto *l = new QLabel(caption, group);
        l->setBuddy(box);
        grid->addWidget(l, i / 4, (i % 4) * 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(box, i / 4, (i % 4) * 2 + 1);
        ++i;
    };
    for (const ImportColumn &c : spec.columns) {
        auto *box = listOnly(group, c.control);
        m_boxes.insert(c.column, box);
        place(c.caption, box);
        // These extra boxes are not in m_boxes, so chooseSheet leaves their choice alone when the
        // sheet changes.
        if (c.column == spec.columns.at(1).column) {
            // After the name: the class, the state (and the sex), one value for all rows.
            classBox = listOnly(group, spec.classControl);
            place(QStringLiteral("所属类别"), classBox);
            stateBox = listOnly(group, spec.stateControl);
            stateBox->addItems(spec.states);
            place(QStringLiteral("使用状态"), stateBox);
            if (!spec.sexControl.isEmpty()) {
                sexBox = listOnly(group, spec.sexControl);
                sexBox->addItems(spec.sexes);
                place(QStringLiteral("姓别"), sexBox);
            }
        }
    }
    // When the class tree cannot be read, the class box stays empty. Each item's data is the
    // class's MainID.
    const auto classes = ClassTree::LoadClassTree(dm, spec.kind->classTable);
    if (classes.ok())
        for (const ClassRow &r : *classes)
            classBox->addItem(ClassTree::classRef(r.MainID, r.ClassName), r.MainID);
    // No class is preselected; an index of -1 becomes classId -1 in btnYesClick.
    classBox->setCurrentIndex(-1);

    auto *buttons = new QHBoxLayout;
    btnMoudle = new QPushButton(QStringLiteral("打开导入模板"), this);
    btnMoudle->setObjectName(QStringLiteral("btnMoudle"));
    btnYes = new QPushButton(QStringLiteral("开始导入"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnHelp = new QPushButton(QStringLiteral("导入帮助"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnMoudle);
    buttons->addStretch();
    for (QPushButton *b : {btnYes, btnHelp, btnClose})
        buttons->addWidget(b);
    // Without auto-default, pressing Enter does not click whichever of these buttons has focus.
    for (QPushButton *b : {btnExcel, btnMoudle, btnYes, btnHelp, btnClose})
        b->setAutoDefault(false);

    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(DBGrid, 1);
    v->addWidget(group);
    v->addLayout(buttons);

    // Cancelling the file dialog gives an empty path and leaves the open workbook in place.
    connect(btnExcel, &QPushButton::clicked, this, [this] {
        const QString f = chooseFile();
        if (!f.isEmpty())
            openFile(f);
    });
    connect(cbbSheet, &QComboBox::currentIndexChanged, this, &TfrmMasterImport::chooseSheet);
    connect(btnYes, &QPushButton::clicked, this, &TfrmMasterImport::btnYesClick);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowInfo(m_spec.helpText); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Opens the kind's template workbook from the Excel directory with the system's handler for
    // that file.
    connect(btnMoudle, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_dm.appState().excelDir() + m_spec.templateFile));
    });
}

QString TfrmMasterImport::chooseFile()
{
    return QFileDialog::getOpenFileName(this, QStringLiteral("打开要导入的EXCEL文件"), m_dm.appState().excelDir(),
                                        QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
}

QComboBox *TfrmMasterImport::columnBox(const QString &control) const
{
    // Linear search by object name, i.e. the column's control name; nullptr when no mapped column
    // uses that name.
    for (QComboBox *b : m_boxes)
        if (b->objectName() == control)
            return b;
    return nullptr;
}

bool TfrmMasterImport::openFile(const QString &path)
{
    auto book = Spreadsheet::Workbook::open(path);
    // On failure, the workbook opened before, its sheet list and its preview stay as they were.
    if (!book.ok()) {
        ShowError(QStringLiteral("错误，") + book.error());
        return false;
    }
    m_book = *book;
    strExcel = path;
    // Blocked so that clearing and refilling the sheet list does not run chooseSheet for each
    // intermediate index; it is called once, explicitly, below.
    const QSignalBlocker block(cbbSheet);
    cbbSheet->clear();
    cbbSheet->addItems(m_book->sheetNames());
    cbbSheet->setCurrentIndex(0);
    chooseSheet(0);
    return true;
}

void TfrmMasterImport::chooseSheet(int index)
{
    // index is -1 while cbbSheet is empty, and nothing can be read before a workbook is open.
    if (!m_book || index < 0)
        return;
    const auto table = m_book->readTable(index, kPreviewRows);
    // A sheet that cannot be read keeps the previous sheet's preview and mappings.
    if (!table.ok()) {
        ShowError(QStringLiteral("错误，") + table.error());
        return;
    }
    m_headings = table->headings;
    DBGrid->clear();
    DBGrid->setColumnCount(int(m_headings.size()));
    DBGrid->setHorizontalHeaderLabels(m_headings);
    DBGrid->setRowCount(int(table->rows.size()));
    // Cells past the last heading are dropped, so every shown cell has a column title.
    for (int r = 0; r < table->rows.size(); ++r)
        for (int c = 0; c < table->rows.at(r).size() && c < m_headings.size(); ++c)
            DBGrid->setItem(r, c, new QTableWidgetItem(table->rows.at(r).at(c).toText()));
    DBGrid->resizeColumnsToContents();
    // The column lists: blank (not mapped) and the sheet's headings; the
    // headings named as a column are chosen already.
    const QHash<QString, int> guess = SampleWorkbooks::guessColumns(m_spec, m_headings);
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        QComboBox *b = it.value();
        b->clear();
        b->addItem(QString(), -1);
        for (int c = 0; c < m_headings.size(); ++c)
            b->addItem(m_headings.at(c), c);
        // Item 0 is the blank entry (data -1), so heading c sits at item c + 1: a guess of heading
        // 2 selects item 3, and an unguessed column stays blank. Every sheet change resets the
        // mappings this way.
        b->setCurrentIndex(guess.contains(it.key()) ? guess.value(it.key()) + 1 : 0);
    }
}

bool TfrmMasterImport::btnYesClick()
{
    ImportChoice choice;
    // qMax gives sheet 0 when the sheet list is empty (index -1).
    choice.sheet = qMax(0, cbbSheet->currentIndex());
    // Only columns given a heading go into sheetColumn; the stored value is the heading's sheet
    // column index, not the combo box index.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (it.value()->currentIndex() > 0)
            choice.sheetColumn.insert(it.key(), it.value()->currentData().toInt());
    choice.classId = classBox->currentIndex() >= 0 ? classBox->currentData().toInt() : -1;
    choice.state = stateBox->currentText();
    if (sexBox)
        choice.sex = sexBox->currentText();
    // The choice is checked before the workbook's presence. A problem names a combo box by object
    // name; when that box exists it is focused and opened so the user can correct it at once.
    if (const auto problem = MasterImport::checkChoice(m_spec, choice)) {
        ShowWarning(problem->message);
        if (QComboBox *b = findChild<QComboBox *>(problem->field)) {
            b->setFocus();
            b->showPopup();
        }
        return false;
    }
    if (!m_book) {
        ShowWarning(QStringLiteral("请先打开要导入的EXCEL文件。"));
        return false;
    }
    // A 0..0 range shows a busy indicator, and the dialog appears only if the import lasts longer
    // than 500 ms.
    QProgressDialog progress(QStringLiteral("正在导入..."), QStringLiteral("取消"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const auto outcome = MasterImport::run(m_dm, m_spec, *m_book, choice, [&progress](int rows) {
        // The label shows the row count every 200th row. setValue on this window-modal dialog lets
        // Qt process events, which keeps 取消 clickable. The callback returns false once 取消 has been
        // pressed.
        if (rows % 200 == 0) {
            progress.setLabelText(QStringLiteral("正在导入...已读 %1 行").arg(rows));
            progress.setValue(0);
        }
        return !progress.wasCanceled();
    });
    progress.close();
    // On failure the dialog stays open with its mappings intact, so the user can adjust them and
    // start again.
    if (!outcome.ok()) {
        ShowError(outcome.error());
        return false;
    }
    ShowInfo(m_spec.successMessage);
    accept();
    return true;
}

// The kinds differ only by spec and object name; because m_spec is a reference, the spec returned
// here must live at least as long as the dialog.
TfrmExcelToSp::TfrmExcelToSp(Tdm &dm, QWidget *parent)
    : TfrmMasterImport(dm, goodsImport(), QStringLiteral("frmExcelToSp"), parent)
{
}

TfrmExcelToCustom::TfrmExcelToCustom(Tdm &dm, QWidget *parent)
    : TfrmMasterImport(dm, partnerImport(), QStringLiteral("frmExcelToCustom"), parent)
{
}

TfrmExceltoEmp::TfrmExceltoEmp(Tdm &dm, QWidget *parent)
    : TfrmMasterImport(dm, employeeImport(), QStringLiteral("frmExceltoEmp"), parent)
{
}
