// Includes the tool may not have, and those it may.
#include "reports/binding/ReportBinding.h"
#include "printing/ReportEngine.h"
#include <QGuiApplication>
#include "ui/MainWindow.h"
#include <QPrintDialog>
