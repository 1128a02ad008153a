#pragma once

#include "core/Status.h"
#include "printing/ReportDataSource.h"
#include "printing/ReportTemplate.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QUndoStack;
class TfrmReportDesigner;

// The page of the designer: bands one under another with their captions,
// objects that can be selected, moved and resized with the mouse.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignCanvas(TfrmReportDesigner *designer);

    static constexpr double Gap = 6;   // mm above each band for its caption
    double scale() const;              // pixels per mm
    QPointF toMm(const QPointF &px) const;
    QRectF objectRectPx(int band, int object) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TfrmReportDesigner *m_d;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPointF m_pressMm;
    QRectF m_startRect;
    rpt::ReportTemplate m_before;
};

// "报表设计": opens a template file, edits its bands and objects, saves it.
class TfrmReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReportDesigner(const QString &path, QWidget *parent = nullptr);

    // Fields offered by "插入字段" come from these sources.
    void setDataSources(const rpt::DataSourcePtr &master, const rpt::DataSourcePtr &detail);
    Status load();
    Status save();

    rpt::ReportTemplate &report() { return m_report; }
    rpt::ReportPage &page() { return m_report.pages.first(); }
    bool isModified() const;
    QUndoStack *undoStack() const { return m_undo; }
    DesignCanvas *canvas() const { return m_canvas; }

    // Selection: a band, and an object in it (-1: the band itself).
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    void select(int band, int object);

    // Every change goes through here, so it can be undone.
    void commit(const rpt::ReportTemplate &before, const QString &what);
    void setReport(const rpt::ReportTemplate &report);   // undo/redo

    void addObject(rpt::ObjectKind kind);
    void addBand(rpt::BandType type);
    void deleteSelection();
    void insertField(const QString &field);
    void applyProperties();
    // Unknown fields, variables and functions of the template's expressions.
    QStringList check();
    // Band tops laid one under another in their order.
    void relayoutBands();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPanel(QWidget *panel);
    void loadProperties();

    QString m_path;
    rpt::ReportTemplate m_report;
    rpt::DataSourcePtr m_master, m_detail;
    QUndoStack *m_undo = nullptr;
    DesignCanvas *m_canvas = nullptr;
    int m_band = -1;
    int m_object = -1;
    int m_counter = 0;

    QLabel *m_selection = nullptr;
    QPlainTextEdit *edtText = nullptr;
    QFontComboBox *cbbFont = nullptr;
    QDoubleSpinBox *edtSize = nullptr;
    QCheckBox *chkBold = nullptr;
    QCheckBox *chkFrame = nullptr;
    QComboBox *cbbAlign = nullptr;
    QComboBox *cbbFormat = nullptr;
    QLineEdit *edtFormat = nullptr;
    QComboBox *cbbBarType = nullptr;
    QDoubleSpinBox *edtLeft = nullptr, *edtTop = nullptr, *edtWidth = nullptr, *edtHeight = nullptr;
    QDoubleSpinBox *edtBandHeight = nullptr;
    QComboBox *cbbDataSet = nullptr;
    QCheckBox *chkReprint = nullptr;
    QComboBox *cbbFields = nullptr;
    QComboBox *cbbBandType = nullptr;
    QLabel *m_status = nullptr;
};
