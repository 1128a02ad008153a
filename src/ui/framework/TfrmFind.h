#pragma once

#include "ui/framework/TfrmBase.h"

#include <QPointer>

class ListGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The grid's find dialog "查找": a text looked for in one shown column (the
// current one at first) or in "全部列", from the current row on, with
// "查找下一个" and "查找上一个". Enter in the text finds the next row. The
// grid's current row moves to each row found while the dialog stays open;
// F3 and Shift+F3 on the grid repeat the last search afterwards.
class TfrmFind : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmFind(ListGrid *grid, QWidget *parent = nullptr);
    ~TfrmFind() override;

    QComboBox *cbbField = nullptr;
    QLineEdit *edtKey = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnPrior = nullptr;
    QPushButton *btnClose = nullptr;
    QLabel *lblState = nullptr; // says when a search went on from the other end

    static QString allColumnsCaption() { return QStringLiteral("全部列"); }

    bool enterPressed(QWidget *focus) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void find(bool forward);

    ListGrid *m_grid;
    QPointer<QWidget> m_layer;
};
