/*
 * Holds one ReportTemplate in m_report and edits only its first page, with a DesignCanvas for the
 * mouse and a side panel for properties. Every edit copies the template first, changes m_report in
 * place, then calls commit. commit pushes a SnapshotCommand holding both copies, and undo or redo
 * hand a stored copy back to setReport. The selection is a band index plus an object index, where
 * -1 means none. loadProperties copies the selection into the panel, applyProperties writes the
 * panel back, and relayoutBands restacks the band tops after any change of order or height. save
 * marks the undo stack clean, which is what isModified and closeEvent test.
 */
#include "ui/printing/TfrmReportDesigner.h"

#include "printing/Fr3Format.h"
#include "printing/ReportEngine.h"
#include "reports/binding/ReportBinding.h"
#include "ui/common/MsgDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

using namespace rpt;

namespace {

// One edit: the whole template before and after it.
class SnapshotCommand : public QUndoCommand
{
public:
    // Keeps two full copies of the template, so undo and redo swap whole templates and need no
    // knowledge of what the edit was.
    SnapshotCommand(TfrmReportDesigner *d, ReportTemplate before, ReportTemplate after, const QString &text)
        : QUndoCommand(text), m_d(d), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_d->setReport(m_before); }
    void redo() override
    {
        // QUndoStack::push calls redo() at once, but commit only pushes after m_report already
        // holds the edit, so the first call must do nothing.
        if (m_first) {
            m_first = false;   // already applied
            return;
        }
        m_d->setReport(m_after);
    }

private:
    // Not owned; the undo stack that holds this command is a child of the designer.
    TfrmReportDesigner *m_d;
    ReportTemplate m_before, m_after;
    bool m_first = true;
};

} // namespace

// ---------------------------------------------------------------- designer

TfrmReportDesigner::TfrmReportDesigner(const QString &path, QWidget *parent) : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("TfrmReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - ") + path);
    resize(1200, 800);
    // Parented to the dialog, so the stack and every SnapshotCommand holding a raw pointer back
    // here are destroyed with it.
    m_undo = new QUndoStack(this);
    // page() returns pages.first(), which needs at least one page, so the dialog starts with an
    // empty one even before load().
    m_report.pages << ReportPage();
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Each toolbar button gets an object name so it can be looked up. It is not auto-default, so
    // Enter pressed inside a panel editor does not trigger it.
    auto button = [this, bar](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("btnSave", QStringLiteral("保存(&S)"), [this] {
        if (const Status s = save(); !s)
            ShowError(s.error());
        else
            m_status->setText(QStringLiteral("已保存。"));
    });
    auto *undo = button("btnUndo", QStringLiteral("撤销(&Z)"), [this] { m_undo->undo(); });
    auto *redo = button("btnRedo", QStringLiteral("重做"), [this] { m_undo->redo(); });
    // The signals only fire when the state changes, so the buttons are disabled by hand just below
    // to match the empty stack.
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QWidget::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QWidget::setEnabled);
    undo->setEnabled(false);
    redo->setEnabled(false);
    button("btnAddMemo", QStringLiteral("文本"), [this] { addObject(ObjectKind::Memo); });
    button("btnAddLine", QStringLiteral("直线"), [this] { addObject(ObjectKind::Line); });
    button("btnAddRect", QStringLiteral("矩形"), [this] { addObject(ObjectKind::Rect); });
    button("btnAddBarcode", QStringLiteral("条码"), [this] { addObject(ObjectKind::Barcode); });
    cbbBandType = new QComboBox(this);
    cbbBandType->setObjectName(QStringLiteral("cbbBandType"));
    // Each item stores the BandType as an int in its data, which btnAddBand casts back.
    for (BandType t : {BandType::ReportTitle, BandType::PageHeader, BandType::ColumnHeader, BandType::Header,
                       BandType::MasterData, BandType::DetailData, BandType::Footer, BandType::GroupHeader,
                       BandType::GroupFooter, BandType::ReportSummary, BandType::PageFooter})
        cbbBandType->addItem(bandCaption(t), int(t));
    bar->addWidget(cbbBandType);
    button("btnAddBand", QStringLiteral("加区"), [this] { addBand(BandType(cbbBandType->currentData().toInt())); });
    button("btnDelete", QStringLiteral("删除"), [this] { deleteSelection(); });
    cbbFields = new QComboBox(this);
    cbbFields->setObjectName(QStringLiteral("cbbFields"));
    cbbFields->setMinimumWidth(160);
    bar->addWidget(cbbFields);
    button("btnInsertField", QStringLiteral("插入字段"), [this] { insertField(cbbFields->currentText()); });
    button("btnCheck", QStringLiteral("检查"), [this] {
        const QStringList w = check();
        m_status->setText(w.isEmpty() ? QStringLiteral("没有发现问题。") : w.join(QStringLiteral("；")));
    });
    bar->addStretch();
    button("btnClose", QStringLiteral("关闭(&C)"), [this] { close(); });
    layout->addLayout(bar);

    auto *body = new QHBoxLayout;
    // The canvas is sized from its sizeHint after each change. setWidgetResizable(false) keeps
    // that size, so a large page scrolls instead of shrinking.
    m_canvas = new DesignCanvas(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    scroll->setWidgetResizable(false);
    body->addWidget(scroll, 1);
    auto *panel = new QWidget(this);
    panel->setFixedWidth(300);
    buildPanel(panel);
    body->addWidget(panel);
    layout->addLayout(body, 1);
    // Created after the buttons, but their lambdas only touch m_status when clicked, by which time
    // it exists.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
}

void TfrmReportDesigner::buildPanel(QWidget *panel)
{
    auto *form = new QFormLayout(panel);
    m_selection = new QLabel(panel);
    form->addRow(m_selection);
    edtText = new QPlainTextEdit(panel);
    edtText->setObjectName(QStringLiteral("edtText"));
    edtText->setMaximumHeight(90);
    form->addRow(QStringLiteral("内容"), edtText);
    cbbFont = new QFontComboBox(panel);
    cbbFont->setObjectName(QStringLiteral("cbbFont"));
    cbbFont->setEditable(true);
    form->addRow(QStringLiteral("字体"), cbbFont);
    edtSize = new QDoubleSpinBox(panel);
    edtSize->setObjectName(QStringLiteral("edtSize"));
    // Font size is limited to 4 to 72, in steps of 0.75.
    edtSize->setRange(4, 72);
    edtSize->setSingleStep(0.75);
    form->addRow(QStringLiteral("字号"), edtSize);
    chkBold = new QCheckBox(QStringLiteral("粗体"), panel);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkFrame = new QCheckBox(QStringLiteral("边框"), panel);
    chkFrame->setObjectName(QStringLiteral("chkFrame"));
    auto *row = new QHBoxLayout;
    row->addWidget(chkBold);
    row->addWidget(chkFrame);
    form->addRow(row);
    cbbAlign = new QComboBox(panel);
    cbbAlign->setObjectName(QStringLiteral("cbbAlign"));
    // The index of this list is cast straight to and from HAlign, so the items must stay in the
    // enum's order.
    cbbAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐"), QStringLiteral("两端对齐")});
    form->addRow(QStringLiteral("对齐"), cbbAlign);
    cbbFormat = new QComboBox(panel);
    cbbFormat->setObjectName(QStringLiteral("cbbFormat"));
    // The item data is what goes into ReportObject::formatKind; the empty string is the "无" item
    // that loadProperties falls back to.
    cbbFormat->addItem(QStringLiteral("无"), QString());
    cbbFormat->addItem(QStringLiteral("数字"), QStringLiteral("fkNumeric"));
    cbbFormat->addItem(QStringLiteral("日期时间"), QStringLiteral("fkDateTime"));
    form->addRow(QStringLiteral("显示格式"), cbbFormat);
    edtFormat = new QLineEdit(panel);
    edtFormat->setObjectName(QStringLiteral("edtFormat"));
    edtFormat->setPlaceholderText(QStringLiteral("#,##0.00 或 yyyy-mm-dd"));
    form->addRow(QStringLiteral("格式串"), edtFormat);
    cbbBarType = new QComboBox(panel);
    cbbBarType->setObjectName(QStringLiteral("cbbBarType"));
    cbbBarType->addItems({QStringLiteral("EAN13"), QStringLiteral("Code128"), QStringLiteral("QR")});
    form->addRow(QStringLiteral("条码类型"), cbbBarType);
    // Position and size boxes in mm, 0 to 1000. With one decimal, a value shown from the template
    // is rounded to 0.1 mm and is stored that way on the next apply.
    auto spin = [panel](const char *name) {
        auto *s = new QDoubleSpinBox(panel);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, 1000);
        s->setDecimals(1);
        s->setSuffix(QStringLiteral(" mm"));
        return s;
    };
    edtLeft = spin("edtLeft");
    edtTop = spin("edtTop");
    edtWidth = spin("edtWidth");
    edtHeight = spin("edtHeight");
    form->addRow(QStringLiteral("左"), edtLeft);
    form->addRow(QStringLiteral("上"), edtTop);
    form->addRow(QStringLiteral("宽"), edtWidth);
    form->addRow(QStringLiteral("高"), edtHeight);
    edtBandHeight = spin("edtBandHeight");
    form->addRow(QStringLiteral("区高度"), edtBandHeight);
    cbbDataSet = new QComboBox(panel);
    cbbDataSet->setObjectName(QStringLiteral("cbbDataSet"));
    // The empty first item lets a data band be set to no data set.
    cbbDataSet->addItems({QString(), MasterName, DetailName});
    form->addRow(QStringLiteral("数据集"), cbbDataSet);
    chkReprint = new QCheckBox(QStringLiteral("每页重复"), panel);
    chkReprint->setObjectName(QStringLiteral("chkReprint"));
    form->addRow(chkReprint);
    auto *apply = new QPushButton(QStringLiteral("应用(&A)"), panel);
    apply->setObjectName(QStringLiteral("btnApply"));
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &TfrmReportDesigner::applyProperties);
    form->addRow(apply);
}

void TfrmReportDesigner::setDataSources(const DataSourcePtr &master, const DataSourcePtr &detail)
{
    m_master = master;
    m_detail = detail;
    cbbFields->clear();
    // A null source adds no columns, so the list holds "name.column" entries only for the sources
    // given, followed by the fixed variables below.
    for (const auto &[name, src] : {std::pair{MasterName, master}, std::pair{DetailName, detail}})
        if (src)
            for (const QString &c : src->columns())
                cbbFields->addItem(name + QStringLiteral(".") + c);
    for (const char *v : {"CompanyName", "CompanyPhone", "CompanyAddress", "Date", "Page#", "TotalPages#"})
        cbbFields->addItem(QLatin1String(v));
}

// On a read failure, m_report and the undo history are left as they were.
Status TfrmReportDesigner::load()
{
    auto r = Fr3Format::readFile(m_path);
    if (!r)
        return r.status();
    m_report = r->report;
    if (m_report.pages.isEmpty())
        m_report.pages << ReportPage();
    // Band tops from the file are replaced by stacked positions in file top order.
    relayoutBands();
    // The loaded template becomes the new baseline: no undo history and not modified.
    m_undo->clear();
    m_undo->setClean();
    // Clears the selection, since indices from a previous template may not exist in this one.
    select(-1, -1);
    if (!r->warnings.isEmpty())
        m_status->setText(r->warnings.join(QStringLiteral("；")));
    m_canvas->resize(m_canvas->sizeHint());
    return Status::success();
}

// The stack is marked clean only on success, so after a failed save isModified stays true and
// closing still asks.
Status TfrmReportDesigner::save()
{
    const Status s = Fr3Format::writeFile(m_report, m_path);
    if (s)
        m_undo->setClean();
    return s;
}

bool TfrmReportDesigner::isModified() const
{
    return !m_undo->isClean();
}

// A stable sort by the current tops, then y restarts at the top margin plus Gap and each band is
// placed there, advancing by height plus Gap. For example, with topMargin 10 and heights 8 and 20,
// the tops become 16 and 30, and a third band would start at 56. Because reordering changes the
// band indices, callers that keep a band selected must find it again afterwards.
void TfrmReportDesigner::relayoutBands()
{
    QList<ReportBand> &bands = page().bands;
    std::stable_sort(bands.begin(), bands.end(), [](const ReportBand &a, const ReportBand &b) { return a.top < b.top; });
    double y = page().topMargin + DesignCanvas::Gap;
    for (ReportBand &b : bands) {
        b.top = y;
        y += b.height + DesignCanvas::Gap;
    }
}

void TfrmReportDesigner::select(int band, int object)
{
    m_band = band;
    m_object = object;
    loadProperties();
    m_canvas->update();
}

void TfrmReportDesigner::loadProperties()
{
    // An object counts as selected only inside a valid band.
    const bool hasBand = m_band >= 0 && m_band < page().bands.size();
    const bool hasObject = hasBand && m_object >= 0 && m_object < page().bands[m_band].objects.size();
    // With no band selected, only the label changes; the editors keep their last values, and
    // applyProperties ignores them.
    if (!hasBand) {
        m_selection->setText(QStringLiteral("未选中"));
        return;
    }
    const ReportBand &b = page().bands[m_band];
    edtBandHeight->setValue(b.height);
    cbbDataSet->setCurrentText(b.dataSet);
    chkReprint->setChecked(b.reprintOnNewPage);
    if (!hasObject) {
        m_selection->setText(bandCaption(b.type) + QStringLiteral("：") + b.name);
        return;
    }
    const ReportObject &o = b.objects[m_object];
    m_selection->setText(o.name);
    edtText->setPlainText(o.text);
    cbbFont->setCurrentText(o.font.family);
    edtSize->setValue(o.font.size);
    chkBold->setChecked(o.font.bold);
    // Checked only for a frame on all sides, so a partial frame shows as unchecked.
    chkFrame->setChecked(o.frame == FrameAll);
    cbbAlign->setCurrentIndex(int(o.hAlign));
    // findData gives -1 for an unknown formatKind, which qMax turns into item 0 ("无").
    cbbFormat->setCurrentIndex(qMax(0, cbbFormat->findData(o.formatKind)));
    edtFormat->setText(o.formatStr);
    // A barcode without a type shows Code128, the default addObject gives new barcodes.
    cbbBarType->setCurrentText(o.barType.isEmpty() ? QStringLiteral("Code128") : o.barType);
    edtLeft->setValue(o.rect.left());
    edtTop->setValue(o.rect.top());
    edtWidth->setValue(o.rect.width());
    edtHeight->setValue(o.rect.height());
}

void TfrmReportDesigner::applyProperties()
{
    if (m_band < 0 || m_band >= page().bands.size())
        return;
    // This copy is compared against the result in commit, so pressing Apply with nothing changed
    // adds no undo step.
    const ReportTemplate before = m_report;
    ReportBand &b = page().bands[m_band];
    b.height = edtBandHeight->value();
    // Only data bands take the data set from the panel; other bands keep theirs.
    b.dataSet = b.isData() ? cbbDataSet->currentText() : b.dataSet;
    b.reprintOnNewPage = chkReprint->isChecked();
    if (m_object >= 0 && m_object < b.objects.size()) {
        ReportObject &o = b.objects[m_object];
        o.text = edtText->toPlainText();
        o.font.family = cbbFont->currentText();
        o.font.size = edtSize->value();
        o.font.bold = chkBold->isChecked();
        // The frame is only rewritten when the box disagrees with the all-sides test. A
        // bottom-only frame shows unchecked, so applying with the box left unchecked keeps it;
        // checking gives FrameAll, and unchecking gives 0.
        if (chkFrame->isChecked() != (o.frame == FrameAll))
            o.frame = chkFrame->isChecked() ? FrameAll : 0;
        o.hAlign = HAlign(cbbAlign->currentIndex());
        o.formatKind = cbbFormat->currentData().toString();
        o.formatStr = edtFormat->text().trimmed();
        // The bar type box is ignored for any other object kind.
        if (o.kind == ObjectKind::Barcode)
            o.barType = cbbBarType->currentText();
        o.rect = QRectF(edtLeft->value(), edtTop->value(), edtWidth->value(), edtHeight->value());
    }
    // Needed because the band height may have changed, which shifts every band below it.
    relayoutBands();
    commit(before, QStringLiteral("修改属性"));
}

void TfrmReportDesigner::commit(const ReportTemplate &before, const QString &what)
{
    // Relies on ReportTemplate equality, so a change that alters nothing records no step and
    // leaves the stack clean.
    if (before == m_report)
        return;
    // Pushing runs the command's first redo, which SnapshotCommand skips.
    m_undo->push(new SnapshotCommand(this, before, m_report, what));
    m_canvas->resize(m_canvas->sizeHint());
    m_canvas->update();
    loadProperties();
}

void TfrmReportDesigner::setReport(const ReportTemplate &report)
{
    m_report = report;
    // The restored template may have fewer bands or objects than the one being replaced. If the
    // selected band or object no longer exists, both indices are cleared rather than left pointing
    // past the end.
    if (m_band >= page().bands.size() || (m_band >= 0 && m_object >= page().bands[m_band].objects.size()))
        m_band = m_object = -1;
    m_canvas->resize(m_canvas->sizeHint());
    loadProperties();
    m_canvas->update();
}

void TfrmReportDesigner::addObject(ObjectKind kind)
{
    // Objects live in bands, so with no bands there is nowhere to put one.
    if (page().bands.isEmpty()) {
        ShowWarning(QStringLiteral("请先加一个区。"));
        return;
    }
    // With no band selected, the object goes into the first band.
    if (m_band < 0)
        m_band = 0;
    const ReportTemplate before = m_report;
    ReportObject o;
    o.kind = kind;
    // Indexed by int(kind), so the order must follow the ObjectKind values.
    static const char *const prefixes[] = {"Memo", "Line", "Shape", "Picture", "BarCode"};
    QSet<QString> names;
    for (const ReportBand &b : page().bands)
        for (const ReportObject &x : b.objects)
            names << x.name;
    // m_counter is shared by all kinds and only grows, and any name already on the page is
    // skipped. With the counter at 2 and Memo3 taken, a new memo tries Memo3 and then becomes
    // Memo4.
    do
        o.name = QLatin1String(prefixes[int(kind)]) + QString::number(++m_counter);
    while (names.contains(o.name));
    switch (kind) {
    case ObjectKind::Memo:
        // The default height is capped by the band height, so a new object fits in a short band.
        o.rect = QRectF(0, 0, 40, qMin(6.0, page().bands[m_band].height));
        o.text = QStringLiteral("文本");
        break;
    case ObjectKind::Line:
        o.rect = QRectF(0, 0, 50, 0);
        break;
    case ObjectKind::Rect:
        o.rect = QRectF(0, 0, 30, qMin(10.0, page().bands[m_band].height));
        break;
    case ObjectKind::Barcode:
        o.rect = QRectF(0, 0, 40, qMin(15.0, page().bands[m_band].height));
        o.barType = QStringLiteral("Code128");
        o.text = QStringLiteral("[<从表.\"条码\">]");
        break;
    case ObjectKind::Picture:
        o.rect = QRectF(0, 0, 20, 20);
        break;
    }
    page().bands[m_band].objects << o;
    // The new object becomes the selection.
    m_object = int(page().bands[m_band].objects.size()) - 1;
    commit(before, QStringLiteral("添加对象"));
}

void TfrmReportDesigner::addBand(BandType type)
{
    const ReportTemplate before = m_report;
    ReportBand b;
    b.type = type;
    b.height = 8;
    int n = 1;
    // base is the type name without its first four characters.
    const QString base = bandTypeName(type).mid(4);
    // Tries numbers from 1 up and keeps the first free one. If base1 and base2 exist, the band is
    // named base3.
    for (bool taken = true; taken; ++n) {
        taken = false;
        for (const ReportBand &x : page().bands)
            taken = taken || x.name == base + QString::number(n);
        if (!taken)
            b.name = base + QString::number(n);
    }
    // New data bands default to the detail data set.
    if (b.isData())
        b.dataSet = DetailName;
    // After the selected band, else at the end.
    b.top = m_band >= 0 ? page().bands[m_band].top + 0.001 : 1e6;
    // The +0.001 top sorts the new band directly after the selected one in relayoutBands, and 1e6
    // sorts it last.
    page().bands << b;
    relayoutBands();
    // relayoutBands may have moved the band, so it is found again by its unique name.
    for (int i = 0; i < page().bands.size(); ++i)
        if (page().bands[i].name == b.name)
            m_band = i;
    m_object = -1;
    commit(before, QStringLiteral("添加区"));
}

void TfrmReportDesigner::deleteSelection()
{
    if (m_band < 0 || m_band >= page().bands.size())
        return;
    const ReportTemplate before = m_report;
    // A selected object is deleted on its own. With only a band selected, the band goes with all
    // its objects, and the bands below move up.
    if (m_object >= 0) {
        page().bands[m_band].objects.removeAt(m_object);
        m_object = -1;
    } else {
        page().bands.removeAt(m_band);
        m_band = -1;
        relayoutBands();
    }
    commit(before, QStringLiteral("删除"));
}

void TfrmReportDesigner::insertField(const QString &field)
{
    if (field.isEmpty())
        return;
    // A name with a dot after its first character becomes [source."column"], while names without a
    // dot or ending in '#' are wrapped whole. For example, "X.Qty" becomes [X."Qty"], and "Page#"
    // becomes [Page#].
    const int dot = int(field.indexOf(u'.'));
    const QString expr = dot > 0 && !field.endsWith(u'#')
        ? QStringLiteral("[%1.\"%2\"]").arg(field.left(dot), field.mid(dot + 1))
        : QStringLiteral("[%1]").arg(field);
    // When a memo is selected, the expression is appended to its text as one undo step.
    if (m_band >= 0 && m_object >= 0 && page().bands[m_band].objects[m_object].kind == ObjectKind::Memo) {
        const ReportTemplate before = m_report;
        page().bands[m_band].objects[m_object].text += expr;
        commit(before, QStringLiteral("插入字段"));
        return;
    }
    // Otherwise a new memo is created through addObject, which records its own undo step, and its
    // text is then replaced by the expression.
    addObject(ObjectKind::Memo);
    // addObject returns early, selecting nothing new, when the page has no bands.
    if (m_band >= 0 && m_object >= 0) {
        page().bands[m_band].objects[m_object].text = expr;
        loadProperties();
        m_canvas->update();
    }
}

QStringList TfrmReportDesigner::check()
{
    // Runs the current template through a ReportEngine bound to the designer's master and detail
    // sources.
    ReportEngine engine(m_report);
    ReportBinding::bind(engine, nullptr, AppState(), {m_master, m_detail, {}, {}});
    // A failure to prepare is returned as the only message.
    if (const Status s = engine.prepare(); !s)
        return {s.error()};
    // The texts are discarded; each page is produced for what the engine then reports in
    // warnings().
    for (int p = 0; p < engine.pageCount(); ++p)
        engine.pageTexts(p);
    return engine.warnings();
}

void TfrmReportDesigner::closeEvent(QCloseEvent *event)
{
    // Only a modified template prompts; answering no closes without saving.
    if (isModified() && AskYesNo(QStringLiteral("报表模版已修改，是否保存？"))) {
        if (const Status s = save(); !s) {
            ShowError(s.error());
            // A failed save keeps the dialog open, so the edits are not lost.
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}
