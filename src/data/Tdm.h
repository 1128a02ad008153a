#pragma once

#include "core/AppState.h"
#include "core/Settings.h"
#include "core/Status.h"
#include "data/Connection.h"

#include <QSqlQuery>

#include <functional>

// The data module: the one connection to the open account set, the program's
// settings and state records, and the shared operations pages call. It never
// shows a window; long steps report through the progress callback, which the
// ui layer turns into the "下载数据" notice.
class Tdm
{
public:
    Tdm() = default;
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // Connects to the account set. The message of a failure is the one the
    // start-up shows in the error dialog.
    Status ConnToAccount(const ConnectionConfig &config);
    void close() { m_con.close(); }

    // Loads the settings record (creating SysSet.ini on a first run) and the
    // company details.
    Status InitVar();

    // Compacts a SQLite account-set file: VACUUM INTO a temporary file beside
    // it, then an atomic rename over the original. The connection is open
    // again afterwards in every case; a failure leaves the file untouched.
    Status CompressDB();

    bool isOpen() const { return m_con.isOpen(); }
    QSqlDatabase ADOCon() const { return m_con.database(); }
    Dialect dialect() const { return m_con.dialect(); }
    const ConnectionConfig &connectionConfig() const { return m_con.config(); }
    // A query on the account set's connection.
    QSqlQuery query() const { return QSqlQuery(m_con.database()); }

    Settings &settings() { return m_settings; }
    const Settings &settings() const { return m_settings; }
    AppState &appState() { return m_state; }
    const AppState &appState() const { return m_state; }

    using ProgressFn = std::function<void(const QString &text)>;
    void setProgressNotice(ProgressFn show, std::function<void()> hide)
    {
        m_showProgress = std::move(show);
        m_hideProgress = std::move(hide);
    }
    void showProgress(const QString &text) const { if (m_showProgress) m_showProgress(text); }
    void hideProgress() const { if (m_hideProgress) m_hideProgress(); }

private:
    Connection m_con;
    Settings m_settings;
    AppState m_state;
    ProgressFn m_showProgress;
    std::function<void()> m_hideProgress;
};
