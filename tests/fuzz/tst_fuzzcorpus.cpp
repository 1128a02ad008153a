// Every input kept in tests/fuzz/corpus/<target>/ (files that once crashed
// or hung a reader, and a few ordinary ones) run through the same entry
// points as the fuzz targets: none may crash, and each must finish.
#include "FuzzEntries.h"
#include "SourceTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

namespace {

QString corpusDir()
{
    return SourceTree::path(QStringLiteral("tests/fuzz/corpus"));
}

} // namespace

class TestFuzzCorpus : public QObject
{
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        const auto &targets = FuzzEntries::targets();
        for (int t = 0; t < targets.size(); ++t) {
            const QString dir = corpusDir() + u'/' + QLatin1String(targets.at(t).name);
            QVERIFY2(QFileInfo(dir).isDir(), qPrintable(dir));
            QStringList files;
            QDirIterator it(dir, QDir::Files);
            while (it.hasNext())
                files << it.next();
            QVERIFY2(!files.isEmpty(), qPrintable(dir));
            files.sort();
            for (const QString &f : files)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(targets.at(t).name), QFileInfo(f).fileName())))
                    << t << f;
        }
    }

    void replay()
    {
        QFETCH(int, target);
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray input = f.readAll();
        const int rc = FuzzEntries::targets().at(target).entry(reinterpret_cast<const uint8_t *>(input.constData()),
                                                               size_t(input.size()));
        QCOMPARE(rc, 0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
