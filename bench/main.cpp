// qinghe-bench: prints every performance figure the program is held to.
#include "BenchCase.h"
#include "core/Formats.h"

#include <QCoreApplication>
#include <QApplication>
#include <QElapsedTimer>

#include <libpq-fe.h>

namespace {

// PostgreSQL figures taken on a server with fsync=off would look better than
// any real server gives (the test server runs so). Such a server is refused
// for every case, which then skips PostgreSQL, unless the run allows it
// with --allow-fsync-off; then every figure is labelled.
void refuseUndurableServer(const QStringList &args, QTextStream &out)
{
    const QByteArray conninfo = qgetenv("QINGHE_TEST_PG");
    if (conninfo.isEmpty())
        return;
    PGconn *conn = PQconnectdb(conninfo.constData());
    bool off = false;
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult *r = PQexec(conn, "SHOW fsync");
        off = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && qstrcmp(PQgetvalue(r, 0, 0), "off") == 0;
        PQclear(r);
    }
    PQfinish(conn);
    if (!off) {
        out << "(PostgreSQL server: fsync on)\n";
        return;
    }
    if (args.contains(QLatin1String("--allow-fsync-off"))) {
        out << "NOTE: the PostgreSQL server runs with fsync=off (allowed by --allow-fsync-off):"
               " its commits cost no flush, its figures are flattered\n";
        return;
    }
    out << "PostgreSQL refused: the server of QINGHE_TEST_PG runs with fsync=off, which flatters every figure;"
           " use a server with fsync on, or --allow-fsync-off. PostgreSQL cases are skipped.\n";
    qunsetenv("QINGHE_TEST_PG");
}

QList<const BenchCase *> &registry()
{
    static QList<const BenchCase *> cases;
    return cases;
}
} // namespace

BenchCase::BenchCase(const char *n, const char *w, Run r) : name(n), what(w), run(std::move(r))
{
    registry().append(this);
}

const QList<const BenchCase *> &BenchCase::all()
{
    return registry();
}

int main(int argc, char *argv[])
{
    // The printing benchmarks lay text out with fonts and the chooser case
    // shows a window: a widget application, offscreen unless a platform is named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Formats::fixForRun();
    QTextStream out(stdout);
    const QStringList wanted = app.arguments().mid(1);
    if (wanted.contains(QLatin1String("--list"))) {
        for (const BenchCase *c : BenchCase::all())
            out << c->name << "\t" << c->what << "\n";
        return 0;
    }
    refuseUndurableServer(wanted, out);
    for (const BenchCase *c : BenchCase::all()) {
        if (!wanted.isEmpty() && !wanted.contains(QLatin1String(c->name)))
            continue;
        out << "== " << c->name << ": " << c->what << "\n";
        out.flush();
        QElapsedTimer t;
        t.start();
        c->run(out, wanted);
        out << "   (" << t.elapsed() << " ms)\n";
        out.flush();
    }
    return 0;
}
