#pragma once

#include <QComboBox>

#include <functional>

// A combo box that asks for its items each time it drops down (printers,
// search fields, settlement types: lists that may have changed meanwhile).
class RefillCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;

    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};
