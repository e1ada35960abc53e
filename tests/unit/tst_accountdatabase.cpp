// The per-account SQLite file: where it lives, who may read it, what happens to a file that is
// not ours or is broken, and that a process killed mid-transaction leaves the last commit behind.
#include "AccountDatabase.h"
#include "SessionStore.h"
#include "kit/core/Environment.h"
#include "kit/core/UserDefaults.h"
#include "kit/testing/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QFileDevice::Permissions modeOf(const QString &path) {
    // Only the bits that matter to other users; Qt also reports the user's own copies.
    return QFileInfo(path).permissions() &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

bool exec(QSqlDatabase db, const QString &statement) {
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        qWarning() << statement << query.lastError().text();
        return false;
    }
    return true;
}

QStringList column(QSqlDatabase db, const QString &statement) {
    QStringList values;
    QSqlQuery query(db);
    if (!query.exec(statement))
        return {u"<error: "_s + query.lastError().text() + u'>'};
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// Writes a SQLite file by hand, outside the store, with the given header id and a table.
void writeForeignDatabase(const QString &file, int applicationId) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"foreign"_s);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QVERIFY(exec(db, u"PRAGMA application_id = %1"_s.arg(applicationId)));
        QVERIFY(exec(db, u"CREATE TABLE theirs (x TEXT)"_s));
        QVERIFY(exec(db, u"INSERT INTO theirs VALUES ('not for us')"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"foreign"_s);
}

// The child of the interrupted-transaction case: commits one row, then writes far more than the
// page cache holds inside a second transaction (so SQLite puts those pages into the file's log),
// says so, and waits to be killed.
int runInterruptedWriter(const QString &dataDirectory, const QString &account) {
    kit::EnvironmentOverride scope{[&](kit::Environment &e) {
        e.files.dataDirectory = dataDirectory;
        e.defaults = std::make_shared<kit::MemoryUserDefaults>();
    }};
    QSqlDatabase db = AccountDatabase::database(account);
    if (!db.isValid() || !exec(db, u"CREATE TABLE IF NOT EXISTS rows (name TEXT, body BLOB)"_s) ||
        !db.transaction() || !exec(db, u"INSERT INTO rows VALUES ('committed', NULL)"_s) ||
        !db.commit() || !db.transaction())
        return 2;
    QSqlQuery insert(db);
    insert.prepare(u"INSERT INTO rows VALUES ('unfinished', ?)"_s);
    for (int i = 0; i < 200; ++i) {
        insert.bindValue(0, QByteArray(64 * 1024, char('a' + i % 26)));
        if (!insert.exec())
            return 3;
    }
    std::fputs("written\n", stdout);
    std::fflush(stdout);
    std::getchar(); // killed here
    return 4;
}

} // namespace

class AccountDatabaseTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> data;
    std::unique_ptr<kit::EnvironmentOverride> scope;
    std::shared_ptr<kit::ManualClock> clock;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        data = std::make_unique<QTemporaryDir>();
        QVERIFY(data->isValid());
        clock = std::make_shared<kit::ManualClock>();
        scope = std::make_unique<kit::EnvironmentOverride>([this](kit::Environment &e) {
            e.files.dataDirectory = data->filePath(u"app"_s);
            e.defaults = std::make_shared<kit::MemoryUserDefaults>();
            e.clock = clock;
        });
    }

    void cleanup() {
        for (const QString &account : {u"user-a"_s, u"user-b"_s})
            AccountDatabase::close(account);
        scope.reset();
        data.reset();
    }

    // What is written is read back after the connection was closed; the folders made on the way
    // and the file (and the log beside it) are the owner's alone.
    void keepsWhatWasWrittenOwnerOnly() {
        QSqlDatabase db = AccountDatabase::database(u"user-a"_s);
        QVERIFY(db.isValid() && db.isOpen());
        QCOMPARE(db.databaseName(), AccountDatabase::path(u"user-a"_s));
        QCOMPARE(AccountDatabase::path(u"user-a"_s),
                 SessionStore::accountFolder(u"user-a"_s) + u"/store.sqlite"_s);
        QVERIFY(exec(db, u"CREATE TABLE kept (x TEXT)"_s));
        QVERIFY(db.transaction());
        QVERIFY(exec(db, u"INSERT INTO kept VALUES ('Žabica')"_s));
        QVERIFY(db.commit());

        const QString file = AccountDatabase::path(u"user-a"_s);
        QCOMPARE(modeOf(file), ownerOnlyFile);
        QVERIFY(QFileInfo::exists(file + u"-wal"_s));
        QCOMPARE(modeOf(file + u"-wal"_s), ownerOnlyFile);
        for (QString folder = QFileInfo(file).absolutePath(); folder != data->path();
             folder = QFileInfo(folder).absolutePath())
            QCOMPARE(modeOf(folder), ownerOnlyFolder);

        db = {};
        AccountDatabase::close(u"user-a"_s);
        QCOMPARE(column(AccountDatabase::database(u"user-a"_s), u"SELECT x FROM kept"_s),
                 QStringList{u"Žabica"_s});
        QCOMPARE(column(AccountDatabase::database(u"user-a"_s), u"PRAGMA application_id"_s),
                 QStringList{QString::number(AccountDatabase::applicationId)});
    }

    void noDataFolderNoDatabase() {
        kit::EnvironmentOverride none{[](kit::Environment &e) { e.files.dataDirectory.clear(); }};
        QVERIFY(AccountDatabase::path(u"user-a"_s).isEmpty());
        QVERIFY(!AccountDatabase::database(u"user-a"_s).isValid());
    }

    // Each account has its own file and connection; closing or forgetting one leaves the other.
    void accountsAreKeptApart() {
        QVERIFY(exec(AccountDatabase::database(u"user-a"_s), u"CREATE TABLE a_only (x)"_s));
        QVERIFY(AccountDatabase::path(u"user-a"_s) != AccountDatabase::path(u"user-b"_s));
        QSqlDatabase b = AccountDatabase::database(u"user-b"_s);
        QVERIFY(b.isOpen());
        QVERIFY(!b.tables().contains(u"a_only"_s));
        QVERIFY(exec(b, u"CREATE TABLE b_only (x)"_s));

        SessionStore::forgetAccountData(u"user-a"_s);
        QVERIFY(!QFileInfo::exists(AccountDatabase::path(u"user-a"_s)));
        QVERIFY(b.isOpen());
        QCOMPARE(b.tables(), QStringList{u"b_only"_s});
        // The forgotten account starts again from nothing.
        QVERIFY(AccountDatabase::database(u"user-a"_s).tables().isEmpty());
    }

    // A file that cannot be ours is moved aside whole (so nothing is lost that someone may want)
    // and the account gets a new, empty store.
    void fileNotOursIsSetAside_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not SQLite") << u"garbage"_s;
        QTest::newRow("another program's SQLite") << u"foreign"_s;
        QTest::newRow("another application id") << u"other-id"_s;
        QTest::newRow("damaged pages") << u"damaged"_s;
    }

    void fileNotOursIsSetAside() {
        QFETCH(QString, kind);
        const QString file = AccountDatabase::path(u"user-a"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        if (kind == u"garbage"_s) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray("this is not a database at all ").repeated(200));
        } else if (kind == u"foreign"_s) {
            writeForeignDatabase(file, 0);
        } else if (kind == u"other-id"_s) {
            writeForeignDatabase(file, 0x12345678);
        } else {
            QSqlDatabase db = AccountDatabase::database(u"user-a"_s);
            QVERIFY(exec(db, u"PRAGMA journal_mode = DELETE"_s));
            QVERIFY(exec(db, u"CREATE TABLE big (x TEXT)"_s));
            QVERIFY(exec(db, u"CREATE INDEX big_x ON big (x)"_s));
            QVERIFY(db.transaction());
            for (int i = 0; i < 2000; ++i)
                QVERIFY(exec(db, u"INSERT INTO big VALUES ('row %1')"_s.arg(i)));
            QVERIFY(db.commit());
            db = {};
            AccountDatabase::close(u"user-a"_s);
            QFile out(file);
            QVERIFY(out.open(QIODevice::ReadWrite));
            QVERIFY(out.size() > 8 * 4096);
            out.seek(3 * 4096);
            out.write(QByteArray(3 * 4096, '\x5a'));
        }
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();

        QSqlDatabase db = AccountDatabase::database(u"user-a"_s);
        QVERIFY(db.isOpen());
        QVERIFY(db.tables().isEmpty());
        QCOMPARE(modeOf(file), ownerOnlyFile);
        const QStringList aside = QDir(QFileInfo(file).absolutePath())
                                      .entryList({u"store.sqlite.broken-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(aside.first(), u"store.sqlite.broken-"_s +
                                    clock->now().toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"));
        QFile kept(QFileInfo(file).absolutePath() + u'/' + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        // The new file is a sound store of ours.
        QVERIFY(exec(db, u"CREATE TABLE fresh (x)"_s));
        QCOMPARE(column(db, u"PRAGMA integrity_check"_s), QStringList{u"ok"_s});
    }

    // A process killed between writes: the committed row is there, nothing of the unfinished
    // transaction is, and the file is sound.
    void killedWriterLeavesTheLastCommit() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--interrupted-writer"_s, data->filePath(u"app"_s), u"user-a"_s});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(60000), child.readAllStandardError().constData());
        QCOMPARE(child.readAllStandardOutput(), QByteArray("written\n"));
        // Uncommitted pages did reach the disk, so the recovery is what is tested.
        QVERIFY(QFileInfo(AccountDatabase::path(u"user-a"_s) + u"-wal"_s).size() > 1024 * 1024);
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QSqlDatabase db = AccountDatabase::database(u"user-a"_s);
        QCOMPARE(column(db, u"PRAGMA integrity_check"_s), QStringList{u"ok"_s});
        QCOMPARE(column(db, u"SELECT name FROM rows"_s), QStringList{u"committed"_s});
        const QStringList aside =
            QDir(SessionStore::accountFolder(u"user-a"_s)).entryList({u"*broken*"_s}, QDir::Files);
        QVERIFY(aside.isEmpty());
    }
};

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == u"--interrupted-writer"_s)
        return runInterruptedWriter(arguments.at(2), arguments.at(3));
    AccountDatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accountdatabase.moc"
