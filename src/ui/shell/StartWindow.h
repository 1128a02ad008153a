#pragma once

#include <QMainWindow>

class Tdm;

// The window shown after start-up until the full main window takes over.
class StartWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit StartWindow(Tdm &dm, QWidget *parent = nullptr);
};
