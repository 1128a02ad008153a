/*
 * Implements the line-item grid of the entry forms as a model, a delegate and a view.
 * EntryLinesModel shows an EntryLines object through the columns it was given. It reads and writes
 * each cell as text through text and setText with the shared Settings, and emits linesEdited after
 * each change it makes. EntryCellDelegate paints the cells and edits them with a QLineEdit.
 * Numeric cells push each keystroke into the model through typed. When such a cell is committed,
 * text that EntryLines::cellProblem rejects is rolled back and reported through refused. EntryGrid
 * installs the delegate and opens an editor as the current cell moves. It also places two "..."
 * buttons over the current cell, for the goods chooser and the price query, and repositions them
 * after each move, scroll, resize or enable change.
 */
#include "ui/documents/EntryGrid.h"

#include "ui/common/MsgDialog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

// ---- model ------------------------------------------------------------------

EntryLinesModel::EntryLinesModel(EntryLines &lines, QList<EntryColumn> columns, const Settings &settings,
                                 QObject *parent)
    : QAbstractTableModel(parent), m_lines(lines), m_columns(std::move(columns)), m_settings(settings)
{
}

// A linear scan over the columns; -1 means the field is not shown.
int EntryLinesModel::columnOf(EntryField field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).field == field)
            return c;
    return -1;
}

// Nothing changes between begin and end: the lines were changed outside the model. The reset makes
// views reread the row count and every cell.
void EntryLinesModel::reload()
{
    beginResetModel();
    endResetModel();
    emit linesEdited();
}

// Each listed row is refreshed across all its columns, so every number in rows must be a valid row
// index.
void EntryLinesModel::rowsChanged(const QList<int> &rows)
{
    for (int r : rows)
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    emit linesEdited();
}

// Called on each keystroke in a numeric editor. For example, an edit in column 3 of 8 refreshes
// columns 0–2 and 4–7 of that row.
void EntryLinesModel::typed(int row, int column, const QString &text)
{
    // A read-only model, a row out of range or a non-editable column makes the call do nothing.
    if (m_readOnly || row < 0 || row >= rowCount() || !m_columns.value(column).editable)
        return;
    m_lines.setText(row, fieldAt(column), text, m_settings);
    // The other cells of the row; the edited cell keeps its editor's text.
    if (column > 0)
        emit dataChanged(index(row, 0), index(row, column - 1));
    if (column + 1 < columnCount())
        emit dataChanged(index(row, column + 1), index(row, columnCount() - 1));
    emit linesEdited();
}

int EntryLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.rowCount();
}

int EntryLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant EntryLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const EntryField f = fieldAt(index.column());
    // The display text and the editor's starting text are the same string.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_lines.text(index.row(), f, m_settings);
    if (role == Qt::TextAlignmentRole) {
        // Amount and SH are right-aligned even when their column is not marked numeric.
        const bool number = m_columns.at(index.column()).numeric || f == EntryField::Amount || f == EntryField::SH;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

bool EntryLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_readOnly || !m_columns.at(index.column()).editable)
        return false;
    m_lines.setText(index.row(), fieldAt(index.column()), value.toString(), m_settings);
    // The whole row is refreshed, as in typed, but the edited cell is included here.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit linesEdited();
    return true;
}

QVariant EntryLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // An out-of-range section gets a default-constructed column, so its title is empty.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EntryLinesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_readOnly && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

// ---- delegate ---------------------------------------------------------------

void EntryCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    // Rows 0, 2, 4… get the grey stripe, and the others stay white.
    const bool odd = (index.row() + 1) % 2 == 1;
    QColor back = odd ? QColor(245, 245, 245) : QColor(Qt::white);
    // The focused cell's blue replaces the stripe colour.
    if (option.state & QStyle::State_HasFocus)
        back = QColor(204, 228, 247);
    painter->fillRect(option.rect, back);
    painter->setPen(Qt::black);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int align = index.data(Qt::TextAlignmentRole).toInt();
    const auto *grid = qobject_cast<const EntryGrid *>(parent());
    // The text area shrinks by the button width, so text does not run under the "..." button. In a
    // 24-pixel row the button is 22 pixels wide.
    const int button = grid ? grid->buttonWidthAt(index) : 0;
    painter->drawText(option.rect.adjusted(2, 2, -3 - button, -2), align, text);
    painter->setPen(QColor(215, 215, 215));
    // The view's grid is turned off, so the cell lines are drawn here.
    painter->drawRect(option.rect.adjusted(-1, -1, 0, 0));
    painter->restore();
}

QWidget *EntryCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    auto *model = qobject_cast<const EntryLinesModel *>(index.model());
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    // The value the cell held when the editor opened; setModelData puts it back when the typed
    // text is refused.
    edit->setProperty("qhOriginal", index.data(Qt::EditRole));
    if (const auto *grid = qobject_cast<const EntryGrid *>(this->parent()))
        edit->setTextMargins(0, 0, grid->buttonWidthAt(index), 0);
    if (model && model->entryColumns().value(index.column()).numeric) {
        // What can be typed is a number or the start of one.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // index.model() gives a const model, but typed has to change the lines.
        auto *writable = const_cast<EntryLinesModel *>(model);
        const int row = index.row();
        const int column = index.column();
        // textEdited fires only on user edits, not on setText, so each keystroke reaches the lines
        // without echoing back from the refresh.
        connect(edit, &QLineEdit::textEdited, writable,
                [writable, row, column](const QString &text) { writable->typed(row, column, text); });
    }
    Q_UNUSED(option);
    return edit;
}

void EntryCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return QStyledItemDelegate::setEditorData(editor, index);
    const QString text = index.data(Qt::EditRole).toString();
    // setText would move the cursor to the end, so the editor is left alone when a row refresh
    // brings back the text it already shows.
    if (edit->text() != text)
        edit->setText(text);
}

void EntryCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    auto *lines = qobject_cast<EntryLinesModel *>(model);
    // Only numeric columns are checked here. Other columns commit as typed through the base class.
    if (edit && lines && lines->entryColumns().value(index.column()).numeric) {
        const QString problem = EntryLines::cellProblem(lines->fieldAt(index.column()), edit->text());
        if (!problem.isEmpty()) {
            // The typed text went into the row as it was typed: put back
            // what the cell held when the editor opened.
            const QString original = edit->property("qhOriginal").toString();
            // setData's default role is EditRole, so this restores the lines and refreshes the
            // row.
            lines->setData(index, original);
            edit->setText(original);
            emit refused(EntryLines::cellMessage(index.row(), lines->entryColumns().value(index.column()).title, problem),
                         index);
            return;
        }
    }
    // The base class writes the editor's text into the model through setData.
    QStyledItemDelegate::setModelData(editor, model, index);
}

// ---- view -------------------------------------------------------------------

EntryGrid::EntryGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("strGrid"));
    auto *delegate = new EntryCellDelegate(this);
    setItemDelegate(delegate);
    // The refusal is shown once the editor has closed, then the cell is
    // opened again for the correction.
    connect(delegate, &EntryCellDelegate::refused, this, [this](const QString &message, const QModelIndex &index) {
        // Only row and column are copied into the deferred call, not the index itself.
        const int row = index.row(), column = index.column();
        QTimer::singleShot(0, this, [this, message, row, column] {
            ShowWarning(message);
            goTo(row, column);
        });
    });
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // CurrentChanged opens an editor as soon as a cell becomes current, so moving with Tab or the
    // arrow keys edits straight away.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setFixedHeight(30);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: rgb(218,236,249); padding-left: 6px; border: 0px;"
        " border-right: 1px solid rgb(215,215,215); border-bottom: 1px solid rgb(215,215,215); }"));
    // The delegate draws the cell lines itself.
    setShowGrid(false);
    setCornerButtonEnabled(false);

    // The buttons are children of the viewport, so visualRect coordinates place them directly.
    // NoFocus keeps a click from taking the focus from the open editor.
    btnSelectSP = new QToolButton(viewport());
    btnSelectSP->setObjectName(QStringLiteral("btnSelectSP"));
    btnSelectSP->setText(QStringLiteral("..."));
    btnSelectSP->setFocusPolicy(Qt::NoFocus);
    btnSelectSP->hide();
    btnQueryPrice = new QToolButton(viewport());
    btnQueryPrice->setObjectName(QStringLiteral("btnQueryPrice"));
    btnQueryPrice->setText(QStringLiteral("..."));
    btnQueryPrice->setFocusPolicy(Qt::NoFocus);
    btnQueryPrice->hide();
    connect(btnSelectSP, &QToolButton::clicked, this, &EntryGrid::chooserRequested);
    connect(btnQueryPrice, &QToolButton::clicked, this, &EntryGrid::queryPriceRequested);
}

void EntryGrid::setLinesModel(EntryLinesModel *model)
{
    m_model = model;
    setModel(model);
    // The first 12 columns get these widths, and any later column gets 80. The model must not be
    // null, since it is used right away.
    static const int widths[] = {40, 100, 140, 60, 90, 50, 70, 80, 60, 80, 90, 120};
    for (int c = 0; c < model->columnCount(); ++c)
        setColumnWidth(c, c < 12 ? widths[c] : 80);
}

void EntryGrid::goTo(int row, int column)
{
    // An index out of range, or no model, makes the call do nothing.
    if (!m_model || row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return;
    setFocus();
    const QModelIndex i = m_model->index(row, column);
    // Going to the current cell again does nothing when it cannot be edited.
    if (currentIndex() == i && !(m_model->flags(i) & Qt::ItemIsEditable))
        return;
    setCurrentIndex(i);
    scrollTo(i);
    // A second edit call while an editor is open would fail, so the call is skipped in that state.
    if ((m_model->flags(i) & Qt::ItemIsEditable) && state() != QAbstractItemView::EditingState)
        edit(i);
}

void EntryGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The visible line edit in the viewport is the open editor. commitData sends its text to
    // setModelData, which may refuse it.
    for (QLineEdit *e : viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            commitData(e);
}

QString EntryGrid::currentText() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return {};
    if (state() == QAbstractItemView::EditingState) {
        // While editing, the editor's text is returned even though it is not yet committed.
        for (QLineEdit *e : viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e->text();
    }
    return i.data(Qt::EditRole).toString();
}

int EntryGrid::buttonWidthAt(const QModelIndex &index) const
{
    // Only the current cell of an editable, enabled grid carries a button. paint and createEditor
    // use this width to keep their text clear of it.
    if (viewOnly || !m_model || index != currentIndex())
        return 0;
    const EntryField f = m_model->fieldAt(index.column());
    const bool hasButton = f == EntryField::SpCode || f == EntryField::SpName
                           || (f == EntryField::Price && queryPriceColumn);
    // The button is square: the cell height minus 2, but at least 16. A 24-pixel row gives 22.
    return hasButton ? qMax(16, visualRect(index).height() - 2) : 0;
}

void EntryGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    placeButtons();
}

void EntryGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeButtons();
}

void EntryGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeButtons();
}

void EntryGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // A saved or audited document's grid is disabled: no buttons on it.
    if (event->type() == QEvent::EnabledChange)
        placeButtons();
}

void EntryGrid::placeButtons()
{
    // Both buttons are hidden first, so moving to a cell without a button leaves none showing.
    btnSelectSP->hide();
    btnQueryPrice->hide();
    const QModelIndex i = currentIndex();
    if (viewOnly || !isEnabled() || !i.isValid() || !m_model)
        return;
    const QRect cell = visualRect(i);
    auto place = [&cell](QToolButton *b) {
        const int h = qMax(16, cell.height() - 2);
        // visualRect's right and bottom edges are inclusive, hence the +1 that puts the button
        // flush in the cell's bottom-right corner.
        b->setGeometry(cell.right() - h + 1, cell.bottom() - h + 1, h, h);
        b->show();
        b->raise();
    };
    const EntryField f = m_model->fieldAt(i.column());
    if (f == EntryField::SpCode || f == EntryField::SpName)
        place(btnSelectSP);
    else if (f == EntryField::Price && queryPriceColumn)
        place(btnQueryPrice);
}

// A double click on a goods code or name cell makes that cell current and asks for the chooser
// instead of opening an editor.
void EntryGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    if (!viewOnly && m_model && i.isValid()) {
        const EntryField f = m_model->fieldAt(i.column());
        if (f == EntryField::SpCode || f == EntryField::SpName) {
            setCurrentIndex(i);
            emit chooserRequested();
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}
