#pragma once

class QComboBox;
class QWidget;
class Tdm;

// A dictionary field as the forms show it: the editable list of names with
// a "..." button beside it that opens the dictionary dialog (TfrmGroup) of
// `tableType`, where names can also be added or renamed; the name chosen
// there fills the field. Returns the box holding both (its focus goes to
// the list).
QWidget *withDictionaryButton(Tdm &dm, QComboBox *names, int tableType, QWidget *parent);
