// qinghe-bench: prints every performance figure the program is held to.
#include "BenchCase.h"
#include "core/Formats.h"

#include <QCoreApplication>
#include <QApplication>
#include <QElapsedTimer>

namespace {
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
