#pragma once

#include <QDialog>

class QTableWidget;
class Tdm;

// "单据历史": what the operation log holds of one document, newest first,
// each changed value with its old and new value side by side. Read only.
class TfrmDocHistory : public QDialog
{
    Q_OBJECT
public:
    TfrmDocHistory(Tdm &dm, const QString &billCode, QWidget *parent = nullptr);

    // Shows the history of `billCode`; a warning when no document is chosen.
    static void showFor(Tdm &dm, const QString &billCode, QWidget *parent);

    QTableWidget *grdHistory = nullptr;

private:
    void load(Tdm &dm, const QString &billCode);
};
