// The PDF engine is loaded when the first page area is asked for, not before: this executable
// links no Qt Pdf of its own and reaches the pages through the module, as the app does.
#include "kit/ui/documents/DocumentPages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>
#include <QtTest>

namespace {

// Whether a shared object whose file name contains `name` is mapped into this process.
bool isMapped(const QByteArray &name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// A real PDF of `pages` pages, made in memory.
QByteArray pdfBytes(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(100, 100), QString::number(page + 1));
    }
    painter.end();
    return bytes;
}

// Loads `bytes` and waits for the outcome: whether the pages show.
bool shows(kit::DocumentPages &pages, const QByteArray &bytes) {
    std::optional<bool> settled;
    switch (pages.load(bytes, [&settled](bool shown) { settled = shown; })) {
    case kit::DocumentPages::Status::Ready:
        return true;
    case kit::DocumentPages::Status::Unreadable:
        return false;
    case kit::DocumentPages::Status::Loading:
        break;
    }
    if (!QTest::qWaitFor([&settled] { return settled.has_value(); }))
        return false;
    return *settled;
}

} // namespace

class DocumentModuleTest final : public QObject {
    Q_OBJECT

private slots:
    void theEngineLoadsWithTheFirstPageArea() {
        QVERIFY(!isMapped("libQt6Pdf"));
        QWidget parent;
        auto pages = kit::DocumentPages::make(&parent);
        QVERIFY(pages);
        QVERIFY(isMapped("libQt6Pdf"));
        QCOMPARE(pages->widget()->parentWidget(), &parent);
        QCOMPARE(pages->pageCount(), 0);

        QVERIFY(shows(*pages, pdfBytes(2)));
        QCOMPARE(pages->pageCount(), 2);
        // A document in place of another replaces it, and one that cannot be read shows nothing.
        QVERIFY(shows(*pages, pdfBytes(3)));
        QCOMPARE(pages->pageCount(), 3);
        QVERIFY(!shows(*pages, QByteArrayLiteral("%PDF-1.4\nnot really a document")));
        QCOMPARE(pages->pageCount(), 0);

        // Ending the pages ends their area.
        QPointer<QWidget> area = pages->widget();
        pages.reset();
        QVERIFY(!area);
    }

    void withoutTheModuleThereAreNoPages() {
        const QString missing =
            QCoreApplication::applicationDirPath() + u"/no-such-document-module.so"_qs;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^The document module could not be loaded"_qs));
        QWidget parent;
        QVERIFY(!kit::DocumentPages::make(&parent, missing));
        // Tried once: asking again neither loads nor says so again.
        QVERIFY(!kit::DocumentPages::make(&parent, missing));
        QVERIFY(parent.children().isEmpty());
    }
};

QTEST_MAIN(DocumentModuleTest)
#include "tst_documentmodule.moc"
