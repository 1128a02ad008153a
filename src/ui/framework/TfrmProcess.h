#pragma once

#include "ui/framework/TfrmBase.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The small wait window "下载数据" shown during long steps. For steps that
// count (exports) it also shows a progress bar and a "取消" button.
class TfrmProcess : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmProcess(const QString &text = QStringLiteral("正在获取数据...请稍后！"), QWidget *parent = nullptr);

    void setText(const QString &text);
    // Shows the bar and the cancel button.
    void setProgress(qint64 done, qint64 total);
    bool cancelled() const { return m_cancelled; }

    // Shows the window and paints it before the long step starts.
    void showNow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
};
