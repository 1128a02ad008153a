#pragma once

#include "ui/query/TfrmBaseQuery.h"

#include <QDate>
#include <optional>

// "操作日志": the log page, with "清除日志" for the administrator, which asks
// for a date, offers a backup and removes the rows before that date
// (OperLogPurge, which logs the removal itself).
class TfrmOperLog : public TfrmBaseQueryLeftManager
{
    Q_OBJECT
public:
    explicit TfrmOperLog(Tdm &dm, QWidget *parent = nullptr);

    QAction *btnPurge = nullptr;

    void btnPurgeClick();

    // The date asked for: the rows before it go; nullopt when cancelled.
    static std::optional<QDate> askDate(QWidget *parent, const QDate &proposed);

protected:
    void applyRights() override;
};
