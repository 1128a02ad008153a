#pragma once

#include <QDialog>
#include <QPointer>
#include <QPoint>

class QLabel;
class QPushButton;

// The program's one message dialog: a borderless box with a title bar that
// can be dragged, the message (selectable, so error texts can be copied),
// and "是" / "否". Enter answers "是", Escape, "否" and "X" answer "否".
// The three-way question adds "取消" (result Cancelled), which Escape and
// "X" then answer.
class TfrmMsgDialog : public QDialog
{
    Q_OBJECT
public:
    enum { Cancelled = 2 };
    TfrmMsgDialog(const QString &message, const QString &title, bool withNo, QWidget *parent = nullptr,
                  bool withCancel = false);

    ~TfrmMsgDialog() override;

    static constexpr int MinWidth = 399;
    static constexpr int MinHeight = 187;

protected:
    // The main window is dimmed behind the message while it is open.
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPoint m_dragOffset;
    bool m_withCancel = false;
    QPointer<QWidget> m_layer;
};

// Wrappers; each creates the dialog, shows it modally and destroys it.
void ShowInfo(const QString &message, const QString &title = QStringLiteral("友情提示"));
void ShowWarning(const QString &message, const QString &title = QStringLiteral("系统警告"));
void ShowError(const QString &message, const QString &title = QStringLiteral("错误提示"));
bool AskYesNo(const QString &message, const QString &title = QStringLiteral("系统询问"));
void ShowNotice(const QString &message, const QString &title = QStringLiteral("友情提示"));

// "是" / "否" / "取消" (Escape: 取消), e.g. "数据已修改，是否保存？".
enum class YesNoCancel { Yes, No, Cancel };
YesNoCancel AskYesNoCancel(const QString &message, const QString &title = QStringLiteral("系统询问"));
