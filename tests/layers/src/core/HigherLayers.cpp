// Includes the core layer may not have.
#include "core/Money.h"
#include <QString>
#include "../ui/MainWindow.h"
  #  include "domain/documents/DocumentService.h"
#include <QApplication>
#include <QtGui>
// #include <QWidget> (a comment, not an include)
