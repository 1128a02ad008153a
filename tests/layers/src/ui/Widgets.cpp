// The ui includes every layer and prints.
#include "core/Money.h"
#include "data/Tdm.h"
#include "reports/binding/ReportBinding.h"
#include <QPrinter>
#include <QWidget>
#include <QtWidgets/QDialog>
