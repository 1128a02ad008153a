// Includes the printing layer may not have.
#pragma once

#include "core/Money.h"
#include "printing/ReportEngine.h"
#include <QPainter>
#include <QWidget>
#include <QtWidgets/QDialog>
#include "data/Tdm.h"
#include <QSqlQuery>
#include <QPrinter>
