#pragma once

#include "ui/documents/TfrmTradeDataManager.h"

// The list pages of the four warehouse documents, entirely from their
// descriptors, each opening its entry form.
class TfrmSPRK : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmSPRK(Tdm &dm, QWidget *parent = nullptr);
};

class TfrmSPCK : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmSPCK(Tdm &dm, QWidget *parent = nullptr);
};

class TfrmKCPD : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmKCPD(Tdm &dm, QWidget *parent = nullptr);
};

class TfrmCKDB : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmCKDB(Tdm &dm, QWidget *parent = nullptr);
};
