#pragma once

#include "ui/documents/TfrmStockBillInput.h"

// The entry forms of the four warehouse documents: the base with each
// kind's texts.
class TfrmSPRKBill : public TfrmStockBillInput
{
    Q_OBJECT
public:
    explicit TfrmSPRKBill(Tdm &dm, QWidget *parent = nullptr);
};

class TfrmSPCKBill : public TfrmStockBillInput
{
    Q_OBJECT
public:
    explicit TfrmSPCKBill(Tdm &dm, QWidget *parent = nullptr);
};

class TfrmKCPDBill : public TfrmStockBillInput
{
    Q_OBJECT
public:
    explicit TfrmKCPDBill(Tdm &dm, QWidget *parent = nullptr);
};

class TfrmCKDBBill : public TfrmStockBillInput
{
    Q_OBJECT
public:
    explicit TfrmCKDBBill(Tdm &dm, QWidget *parent = nullptr);
};
