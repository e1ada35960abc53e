/*
 * Checks how image views fetch remote pictures through the environment's picture network. It
 * covers which addresses send a request, the fade on a network load versus an instant cache hit,
 * refused replies and their cache entries, cancellation when a view is reused or destroyed, decode
 * sizes and the bound on kept decoded pictures, SVG sanitising, and cache folder permissions.
 * FakePictureNetwork answers from a table of CannedReply entries and stores every network reply in
 * a real QNetworkDiskCache. Each FakeReply delivers on the next event-loop turn. init() installs a
 * fresh network and a ManualClock, so fades move only when a test advances the clock, and settle()
 * waits on the network's finished count.
 */
#include "catalogue/BenefitTableViewCell.h"
#include "components/ImageViewExtensions.h"
#include "components/SvgSanitiser.h"
#include "support/Gzip.h"

#include "kit/core/Environment.h"
#include "kit/core/net/PictureNetwork.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/lists/TableView.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/PictureDecoding.h"
#include "support/JpegScans.h"

#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

namespace {

// A canned answer: the HTTP status, the body, and whether a Content-Length header is sent. Without
// that header the body arrives as a stream of unknown length.
struct CannedReply {
    int status = 200;
    QByteArray body;
    bool declareLength = true;
};

// A reply that finishes on the next turn of the event loop with a canned status and body.
class FakeReply final : public QNetworkReply {
public:
    // The reply is opened unbuffered, so every read goes through readData. Delivery is queued with
    // a zero-delay timer, so the loader can connect to the reply's signals before any of them
    // fires.
    FakeReply(const QNetworkRequest &request, const CannedReply &canned, bool fromCache,
              QObject *parent)
        : QNetworkReply(parent), canned(canned) {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setAttribute(QNetworkRequest::SourceIsFromCacheAttribute, fromCache);
        QTimer::singleShot(0, this, &FakeReply::deliver);
    }
    Q_DISABLE_COPY_MOVE(FakeReply)

    void abort() override { fail(); }
    // The canned bytes not yet read, plus whatever QIODevice itself still buffers.
    qint64 bytesAvailable() const override {
        return canned.body.size() - offset + QIODevice::bytesAvailable();
    }
    // Sequential: readers can neither seek nor rely on a total size.
    bool isSequential() const override { return true; }

protected:
    // Copies up to maxSize bytes from the read offset. Once the body is used up it returns 0 while
    // the reply is still running and -1 after it has finished or failed. A 10-byte body read 4
    // bytes at a time gives 4, 4, 2, then 0 or -1.
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 n = qMin(maxSize, qint64(canned.body.size()) - offset);
        if (n <= 0)
            return done ? -1 : 0;
        memcpy(data, canned.body.constData() + offset, size_t(n));
        offset += n;
        return n;
    }

private:
    // Follows the order of a real reply: status and length, then metaDataChanged, then data and
    // progress, then finished. After each emitted signal it checks done, because a slot may have
    // aborted the reply; fail() has then already emitted finished, and delivery stops.
    void deliver() {
        if (done)
            return;
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, canned.status);
        if (canned.declareLength)
            setHeader(QNetworkRequest::ContentLengthHeader, canned.body.size());
        emit metaDataChanged();
        if (done)
            return;
        emit readyRead();
        // The total is -1 when no length was declared, as for a streamed download.
        emit downloadProgress(canned.body.size(), canned.declareLength ? canned.body.size() : -1);
        if (done)
            return;
        // Only statuses of 400 or above are reported as errors; a 301 or a 200 finishes without
        // one.
        if (canned.status >= 400)
            setError(QNetworkReply::ContentNotFoundError, QStringLiteral("not found"));
        done = true;
        setFinished(true);
        emit finished();
    }

    // Runs at most once. The body is cleared so later reads return nothing. The cancellation error
    // it sets is what createRequest's counter recognises.
    void fail() {
        if (done)
            return;
        done = true;
        canned.body.clear();
        setError(QNetworkReply::OperationCanceledError, QStringLiteral("aborted"));
        setFinished(true);
        emit errorOccurred(QNetworkReply::OperationCanceledError);
        emit finished();
    }

    // The canned answer the reply delivers; fail() clears its body.
    CannedReply canned;
    // Read position in the canned body, advanced by readData.
    qint64 offset = 0;
    // Set once the reply has finished or failed; deliver() and fail() stop when they find it set.
    bool done = false;
};

// Answers picture requests from a table of canned replies and keeps a real disk cache the way
// the platform's network does: a request that may use the cache is answered from it, and every
// reply from the network is stored, whatever its status (the loader must clean up after bad ones).
class FakePictureNetwork final : public QNetworkAccessManager {
public:
    // The disk cache is parented to the manager and keeps its files in the given folder.
    explicit FakePictureNetwork(const QString &cacheFolder) {
        auto cache = new QNetworkDiskCache(this);
        cache->setCacheDirectory(cacheFolder);
        setCache(cache);
    }
    Q_DISABLE_COPY_MOVE(FakePictureNetwork)

    QHash<QUrl, CannedReply> replies;
    // Only requests that went past the cache, in the order they were made.
    QList<QUrl> networkRequests;
    // Counts every reply that finishes, whether from the cache or the network and whether or not
    // it was cancelled; settle() waits on it.
    int finishedCount = 0;
    int cancelledCount = 0;

    // Valid metadata means the disk cache holds an entry for the address.
    [[nodiscard]] bool isCached(const QUrl &url) const { return cache()->metaData(url).isValid(); }

protected:
    // A request not forced to the network, for an address the cache holds, is answered from the
    // cache with status 200 and the stored bytes, whatever status was stored. Any other request is
    // recorded and answered from the table, with unknown addresses getting 404 "missing". That
    // reply is stored in the cache before it is delivered, so the loader must remove entries for
    // replies it refuses.
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override {
        const QUrl url = request.url();
        const auto control = request.attribute(QNetworkRequest::CacheLoadControlAttribute);
        FakeReply *reply = nullptr;
        if (control.toInt() != QNetworkRequest::AlwaysNetwork && isCached(url)) {
            // The caller owns the device that QNetworkDiskCache::data returns, so it is deleted
            // when the bytes have been read.
            std::unique_ptr<QIODevice> stored(cache()->data(url));
            const CannedReply fromCache{200, stored->readAll(), true};
            reply = new FakeReply(request, fromCache, true, this);
        } else {
            networkRequests << url;
            const CannedReply canned = replies.value(url, CannedReply{404, "missing", true});
            store(url, canned);
            reply = new FakeReply(request, canned, false, this);
        }
        // Counts each finish, and each cancellation among them, for settle() and the cancellation
        // checks.
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            ++finishedCount;
            if (reply->error() == QNetworkReply::OperationCanceledError)
                ++cancelledCount;
        });
        return reply;
    }

private:
    // prepare() returns no device when the cache will not take the entry, and then nothing is
    // stored. insert() commits the written bytes.
    void store(const QUrl &url, const CannedReply &canned) {
        QNetworkCacheMetaData meta;
        meta.setUrl(url);
        meta.setSaveToDisk(true);
        meta.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, canned.status}});
        QIODevice *device = cache()->prepare(meta);
        if (!device)
            return;
        device->write(canned.body);
        cache()->insert(device);
    }
};

// A picture of one colour, encoded in the given format (PNG unless stated).
QByteArray encoded(QSize size, QColor color, const char *format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

const QUrl pictureUrl(QStringLiteral("https://pictures.orvane.example/benefits/7/logo.png"));
const QUrl otherPictureUrl(QStringLiteral("https://pictures.orvane.example/benefits/8/logo.png"));

// A 20 x 20 white SVG picture with `content` drawn over it.
QByteArray svgPicture(const QByteArray &content, const QByteArray &prologue = {}) {
    // The prologue goes before the root element, so tests can add a document type or a style-sheet
    // instruction.
    return prologue +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" height=\"20\">"
           "<rect width=\"20\" height=\"20\" fill=\"#ffffff\"/>" +
           content + "</svg>";
}

// An image element covering the whole 20 × 20 picture.
QByteArray imageElement(const QByteArray &link) {
    return "<image x=\"0\" y=\"0\" width=\"20\" height=\"20\" xlink:href=\"" + link + "\"/>";
}

// Converts to RGB32 first, so pixel() values compare directly with QColor::rgb() whatever the
// source format. True if any single pixel matches exactly.
bool shows(const QImage &image, QColor color) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixel(x, y) == color.rgb())
                return true;
    return false;
}

// Colours that appear nowhere else: what a picture shows of them came from where they are kept.
const QColor localColor(0x13, 0x57, 0x9b);
const QColor embeddedColor(0x24, 0x68, 0xac);

QUrl rowPictureUrl(int row) {
    return QUrl(QStringLiteral("https://pictures.orvane.example/rows/%1.png").arg(row));
}
QColor rowColor(int row) {
    // 37 and 360 share no factor, so any 360 consecutive rows get distinct hues; row 10, for
    // example, gets hue 370 mod 360 = 10.
    return QColor::fromHsv((row * 37) % 360, 200, 220);
}

// A long list of benefits, each with a picture of its own.
class ManyBenefits final : public QObject, public kit::TableViewDataSource {
public:
    // Each cell is filled with its own row's title and picture address. A reused cell therefore
    // gets a new address each time it is filled.
    explicit ManyBenefits(int count) : count(count) {}
    int numberOfRowsInSection(kit::TableView *, int) override { return count; }
    kit::TableViewCell *cellForRowAt(kit::TableView *table, const kit::IndexPath &path) override {
        auto *cell = static_cast<BenefitTableViewCell *>(
            table->dequeueReusableCell(BenefitTableViewCell::reuseIdentifier, path));
        Benefit benefit;
        benefit.title = QStringLiteral("Benefit %1").arg(path.row);
        benefit.thumbnail = rowPictureUrl(path.row).toString();
        cell->fill(benefit);
        return cell;
    }

private:
    int count;
};

} // namespace

// Remote pictures on image views: when a request goes out, what is shown, how, and what the
// cache keeps.
class TestRemoteImages final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addressThatIsNotAnHttpsUrlSendsNothing_data();
    void addressThatIsNotAnHttpsUrlSendsNothing();
    void firstLoadFadesInAndSecondLoadComesFromTheCacheAtOnce();
    void rejectedReplyChangesNothingAndStoresNothing_data();
    void rejectedReplyChangesNothingAndStoresNothing();
    void lateReplyForAGoneViewIsDropped();
    void laterLoadOnTheSameViewSupersedesTheEarlierOne_data();
    void laterLoadOnTheSameViewSupersedesTheEarlierOne();
    void rowsScrolledPastDoNotKeepDownloadsAlive();
    void pictureIsDecodedAtTheSizeShown_data();
    void pictureIsDecodedAtTheSizeShown();
    void decodedPicturesStayWithinTheirBound();
    void svgDrawsNothingFromOutsideItself_data();
    void svgDrawsNothingFromOutsideItself();
    void svgSanitiserRewritesOrRefuses_data();
    void svgSanitiserRewritesOrRefuses();
    void cacheFoldersAreOwnerOnly();

private:
    // Waits until the network has answered and the loader has done all it will do.
    void settle(int replies);

    // Shared with the environment override, which holds the network and the clock while a test
    // runs.
    std::unique_ptr<QTemporaryDir> cacheFolder;
    std::shared_ptr<FakePictureNetwork> network;
    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;
};

// Each test gets an empty cache folder, so nothing cached by one test is seen by another.
void TestRemoteImages::init() {
    cacheFolder = std::make_unique<QTemporaryDir>();
    network = std::make_shared<FakePictureNetwork>(cacheFolder->path());
    clock = std::make_shared<kit::ManualClock>();
    scope = std::make_unique<kit::EnvironmentOverride>([this](kit::Environment &e) {
        e.pictures = network;
        e.clock = clock;
    });
}

void TestRemoteImages::cleanup() {
    // The environment is restored first, then the network and its cache are released, and only
    // then is the cache's folder removed.
    scope.reset();
    network.reset();
    cacheFolder.reset();
}

// First waits, spinning the event loop, until the given number of replies have finished. It then
// waits for work on the global thread pool, delivers the events that work posted, and runs
// deferred deletes.
void TestRemoteImages::settle(int replies) {
    QTRY_COMPARE(network->finishedCount, replies);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRemoteImages::addressThatIsNotAnHttpsUrlSendsNothing_data() {
    // None of these rows is a well-formed https address with a host.
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString();
    QTest::newRow("not an address") << QStringLiteral("not a url at all");
    QTest::newRow("broken") << QStringLiteral("https://exa mple.com/%zz");
    QTest::newRow("no host") << QStringLiteral("https:///logo.png");
    QTest::newRow("plain http") << QStringLiteral("http://pictures.orvane.example/logo.png");
    QTest::newRow("a file") << QStringLiteral("file:///etc/passwd");
}

void TestRemoteImages::addressThatIsNotAnHttpsUrlSendsNothing() {
    QFETCH(QString, address);
    kit::ImageView view;
    QImage placeholder(8, 8, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    view.setImage(placeholder);
    loadImage(&view, address);
    // Gives any queued request a chance to go out before checking that none did.
    QCoreApplication::processEvents();
    QVERIFY(network->networkRequests.isEmpty());
    QCOMPARE(network->finishedCount, 0);
    QCOMPARE(view.image(), placeholder);
}

void TestRemoteImages::firstLoadFadesInAndSecondLoadComesFromTheCacheAtOnce() {
    network->replies.insert(pictureUrl, {200, encoded({40, 20}, Qt::red)});

    kit::ImageView first;
    loadImage(&first, pictureUrl.toString());
    QTRY_VERIFY(!first.image().isNull());
    QCOMPARE(first.image().size(), QSize(40, 20));
    QCOMPARE(first.image().pixelColor(0, 0), QColor(Qt::red));
    // A network load fades in, starting at progress 0, and only the manual clock moves it. 0.15 s
    // gives 0.5, so the fade lasts 0.3 s.
    QVERIFY(first.isTransitioning());
    QCOMPARE(first.transitionProgress(), 0.0);
    clock->advance(kit::seconds(0.15));
    QCOMPARE(first.transitionProgress(), 0.5);
    clock->advance(kit::seconds(0.15));
    QVERIFY(!first.isTransitioning());
    // A picture that was accepted stays in the disk cache.
    QVERIFY(network->isCached(pictureUrl));

    kit::ImageView second;
    loadImage(&second, pictureUrl.toString());
    QTRY_VERIFY(!second.image().isNull());
    // The second view is served from the cache and shown without a fade, and the network count
    // stays at 1.
    QVERIFY(!second.isTransitioning());
    QCOMPARE(second.image().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(network->networkRequests.size(), 1);
}

void TestRemoteImages::rejectedReplyChangesNothingAndStoresNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("declareLength");
    const QByteArray picture = encoded({10, 10}, Qt::blue);
    QTest::newRow("404 with a picture") << 404 << picture << true;
    QTest::newRow("301 with a picture") << 301 << picture << true;
    QTest::newRow("200 with a web page") << 200 << QByteArrayLiteral("<html>Oops</html>") << true;
    QTest::newRow("200 with nothing") << 200 << QByteArray() << true;
    // One pixel wider than maximumPictureSide.
    QTest::newRow("200 with a picture too large to decode")
        << 200 << encoded({maximumPictureSide + 1, 2}, Qt::blue) << true;
    QTest::newRow("200 with a JPEG of more scans than an encoder writes")
        << 200 << JpegScans::withScans(JpegScans::progressive({10, 10}), kit::maximumJpegScans + 1)
        << true;
    QByteArray huge = picture;
    // The body is a valid picture followed by maximumPictureBytes zero bytes, so it is over the
    // limit by the picture's own size. With a declared length it can be refused from the header;
    // when streamed, only while it is being read.
    huge.append(QByteArray(maximumPictureBytes, '\0'));
    QTest::newRow("body over the limit, declared") << 200 << huge << true;
    QTest::newRow("body over the limit, streamed") << 200 << huge << false;
}

void TestRemoteImages::rejectedReplyChangesNothingAndStoresNothing() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, declareLength);
    network->replies.insert(pictureUrl, {status, body, declareLength});

    kit::ImageView view;
    QImage placeholder(16, 16, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    view.setImage(placeholder);
    loadImage(&view, pictureUrl.toString());
    // settle(1) waits for the reply to finish and for everything the loader did after it.
    settle(1);
    QCOMPARE(network->networkRequests.size(), 1);
    QCOMPARE(view.image(), placeholder);
    QVERIFY(!view.isTransitioning());
    // The fake network stores every reply, so an absent entry means the loader removed it.
    QVERIFY2(!network->isCached(pictureUrl), "a rejected reply was left in the cache");
}

void TestRemoteImages::lateReplyForAGoneViewIsDropped() {
    network->replies.insert(pictureUrl, {200, encoded({10, 10}, Qt::green)});
    auto view = std::make_unique<kit::ImageView>();
    loadImage(view.get(), pictureUrl.toString());
    // The view is destroyed before the reply arrives, which then must not touch it.
    view.reset();
    settle(1);
    // Still a good picture for the next view that asks.
    QVERIFY(network->isCached(pictureUrl));
}

void TestRemoteImages::laterLoadOnTheSameViewSupersedesTheEarlierOne_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("cancelled");
    // Another address requests both pictures and cancels the first.
    QTest::newRow("another address") << otherPictureUrl.toString() << QColor(Qt::blue) << 2 << 1;
    // A reused row without a picture keeps its default one, not the last row's.
    QTest::newRow("no address") << QString() << QColor(Qt::gray) << 1 << 1;
    // An address that is no https address sends nothing and still cancels the first load, leaving
    // the placeholder.
    QTest::newRow("not an address") << QStringLiteral("nope") << QColor(Qt::gray) << 1 << 1;
    // The same address sends no second request and cancels nothing, so the first load finishes.
    QTest::newRow("the same address") << pictureUrl.toString() << QColor(Qt::red) << 1 << 0;
}

void TestRemoteImages::laterLoadOnTheSameViewSupersedesTheEarlierOne() {
    QFETCH(QString, second);
    QFETCH(QColor, shown);
    QFETCH(int, requests);
    QFETCH(int, cancelled);
    network->replies.insert(pictureUrl, {200, encoded({10, 10}, Qt::red)});
    network->replies.insert(otherPictureUrl, {200, encoded({10, 10}, Qt::blue)});

    kit::ImageView view;
    QImage placeholder(10, 10, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    view.setImage(placeholder);
    loadImage(&view, pictureUrl.toString());
    loadImage(&view, second);
    // Cancelled replies also finish, so they are part of the count waited for.
    settle(requests);
    // Moves the clock past any fade, so the final picture is read fully shown.
    clock->advance(kit::seconds(1));

    QCOMPARE(network->networkRequests.size(), requests);
    QCOMPARE(network->cancelledCount, cancelled);
    QCOMPARE(view.image().pixelColor(0, 0), shown);
}

// 10,000 rows flicked through in big steps: the rows that went by stop their downloads, only
// the rows left on screen get pictures, and each of them its own.
void TestRemoteImages::rowsScrolledPastDoNotKeepDownloadsAlive() {
    constexpr int rows = 10'000;
    ManyBenefits source(rows);
    kit::TableView table;
    table.resize(390, 700);
    table.registerCell<BenefitTableViewCell>(BenefitTableViewCell::reuseIdentifier);
    table.setRowHeight(BenefitTableViewCell::rowHeight);
    table.setDataSource(&source);
    table.show();
    // 9994 is the top row once the table is scrolled to the end. Only rows 9989 to 9999 have real
    // pictures; any other row gets a 404.
    const int lastTop = rows - 6;
    for (int row = lastTop - 5; row < rows; ++row)
        network->replies.insert(rowPictureUrl(row), {200, encoded({4, 4}, rowColor(row))});

    // Each of the 100 steps moves about 100 rows, with no event processing in between. A download
    // started for a row that is then scrolled off has not been delivered yet, since replies come
    // on a later loop turn.
    for (int step = 1; step <= 100; ++step)
        table.setContentOffset({0, BenefitTableViewCell::rowHeight * lastTop * step / 100.0});
    const QList<kit::TableViewCell *> shownCells = table.visibleCells();
    QVERIFY(shownCells.size() <= 8);
    QVERIFY2(table.cellsAlive() <= shownCells.size() + 4, "cells were kept for rows gone by");
    // Every row passed by started at most one download, and all of those but the rows on screen
    // were stopped before they finished.
    const int started = int(network->networkRequests.size());
    // Fewer than 1000 requests: only rows laid out at some step start a download.
    QVERIFY(started < rows / 10);
    settle(started);
    // Of all the downloads started, only those for the rows still on screen may complete; every
    // other one must have been cancelled.
    QCOMPARE(network->cancelledCount, started - int(shownCells.size()));
    clock->advance(kit::seconds(1));

    // Each row on screen shows the colour of its own row, not the colour of a row its cell showed
    // before.
    for (kit::TableViewCell *cell : shownCells) {
        const int row = table.indexPathForCell(cell)->row;
        const QImage shown = static_cast<BenefitTableViewCell *>(cell)->logoImageView->image();
        QVERIFY2(!shown.isNull(), qPrintable(QStringLiteral("row %1 has no picture").arg(row)));
        QCOMPARE(shown.pixelColor(0, 0), rowColor(row));
    }
}

// A picture is decoded for its view: no larger than the view shows it, in device pixels (two a
// point here), whatever the size of the source. One that would still need more than the budget
// is refused, and the view keeps its picture.
void TestRemoteImages::pictureIsDecodedAtTheSizeShown_data() {
    QTest::addColumn<kit::ImageView::ContentMode>("mode");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("expected"); // invalid: refused
    using Mode = kit::ImageView::ContentMode;
    // 96 points are 192 device pixels, so a 4096 × 4096 picture fitted into the view is decoded at
    // 192 × 192.
    QTest::newRow("thumbnail") << Mode::AspectFit << QSize(96, 96) << QSize(4096, 4096)
                               << QSize(192, 192);
    // Fitting 2:1 into 192 × 192 gives 192 × 96.
    QTest::newRow("wide, fitted") << Mode::AspectFit << QSize(96, 96) << QSize(4096, 2048)
                                  << QSize(192, 96);
    // Covering 192 × 192 with a 2:1 picture needs the full height, giving 384 × 192.
    QTest::newRow("wide, covering")
        << Mode::AspectFill << QSize(96, 96) << QSize(4096, 2048) << QSize(384, 192);
    // 390 × 203 points are 780 × 406 device pixels. Covering them with a 4:1 picture while keeping
    // its shape takes a height of 406, giving 1624 × 406.
    QTest::newRow("stretched, covering")
        << Mode::ScaleToFill << QSize(390, 203) << QSize(4096, 1024) << QSize(1624, 406);
    // A picture smaller than the view is kept at its own size, without being enlarged.
    QTest::newRow("smaller than shown")
        << Mode::AspectFit << QSize(96, 96) << QSize(100, 50) << QSize(100, 50);
    // Centred means decoding at the picture's own 4096 × 4096, which is refused.
    QTest::newRow("centred, at its own size")
        << Mode::Center << QSize(96, 96) << QSize(4096, 4096) << QSize();
    // 3000 points are 6000 device pixels a side, which is refused as well.
    QTest::newRow("view beyond the budget")
        << Mode::AspectFit << QSize(3000, 3000) << QSize(4096, 4096) << QSize();
}

void TestRemoteImages::pictureIsDecodedAtTheSizeShown() {
    QFETCH(kit::ImageView::ContentMode, mode);
    QFETCH(QSize, viewSize);
    QFETCH(QSize, source);
    QFETCH(QSize, expected);
    network->replies.insert(pictureUrl, {200, encoded(source, Qt::darkGreen)});

    kit::ImageView view;
    view.resize(viewSize);
    view.setContentMode(mode);
    // Confirms the scale factor set in main() is in effect, since the expected sizes assume it.
    QCOMPARE(view.devicePixelRatioF(), 2.0);
    QImage placeholder(8, 8, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    view.setImage(placeholder);
    loadImage(&view, pictureUrl.toString());
    settle(1);
    if (!expected.isValid()) {
        QCOMPARE(view.image(), placeholder);
        // A refused picture leaves nothing among the kept decoded pictures.
        QCOMPARE(keptPictureBytes(network.get()), qint64(0));
        return;
    }
    QCOMPARE(view.image().size(), expected);
    QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::darkGreen));
}

// Pictures decoded for views are kept for the next view of the same size, the most recent first,
// and never more of them than the bound holds.
void TestRemoteImages::decodedPicturesStayWithinTheirBound() {
    // 1024 × 1024 pixels at 4 bytes each is 4 MiB.
    const QSize viewSize(512, 512); // 1024 x 1024 device pixels: 4 MiB a picture
    // Four more pictures than the bound can hold, so older ones must be evicted.
    const int pictures = int(decodedPictureCacheBytes / (qint64{4} * 1024 * 1024)) + 4;
    for (int i = 0; i < pictures; ++i)
        network->replies.insert(rowPictureUrl(i), {200, encoded({1024, 1024}, rowColor(i))});

    for (int i = 0; i < pictures; ++i) {
        kit::ImageView view;
        view.resize(viewSize);
        loadImage(&view, rowPictureUrl(i).toString());
        // finishedCount is cumulative, so after picture i it has reached i + 1.
        settle(i + 1);
        QCOMPARE(view.image().size(), QSize(1024, 1024));
        QVERIFY2(keptPictureBytes(network.get()) <= decodedPictureCacheBytes,
                 qPrintable(QString::number(keptPictureBytes(network.get()))));
    }
    // The kept set still fills more than half the bound, so old pictures are evicted one by one
    // rather than all being dropped.
    QVERIFY(keptPictureBytes(network.get()) > decodedPictureCacheBytes / 2);

    // The last picture is shown at once, without a request; the first has made room for others
    // and comes from the disk cache again.
    kit::ImageView last;
    last.resize(viewSize);
    // Checked straight after loadImage, without waiting, so the kept picture must be shown
    // synchronously and without a fade.
    loadImage(&last, rowPictureUrl(pictures - 1).toString());
    QCOMPARE(last.image().pixelColor(0, 0).rgb(), rowColor(pictures - 1).rgb());
    QVERIFY(!last.isTransitioning());
    kit::ImageView first;
    first.resize(viewSize);
    loadImage(&first, rowPictureUrl(0).toString());
    // The first picture was evicted from memory and is read again from the disk cache. That adds
    // one finished reply but no network request.
    settle(pictures + 1);
    QCOMPARE(first.image().pixelColor(0, 0).rgb(), rowColor(0).rgb());
    QCOMPARE(int(network->networkRequests.size()), pictures);
}

// A remote SVG that points at files of this computer, by any way the renderer would follow: the
// files are not drawn, and what the document carries itself still is.
void TestRemoteImages::svgDrawsNothingFromOutsideItself_data() {
    QTest::addColumn<QByteArray>("svg");  // "LOCAL" stands for the folder of the local files
    QTest::addColumn<QString>("carried"); // as it is, "compressed", or "embedded" in another SVG
    QTest::addColumn<QColor>("shown");
    const QColor white(Qt::white);
    // "LOCAL" is replaced with the temporary folder's path before the document is served.
    const QByteArray localPicture = svgPicture(imageElement("LOCAL/secret.png"));
    QTest::newRow("a plain path") << localPicture << QString() << white;
    QTest::newRow("a file address")
        << svgPicture(imageElement("file://LOCAL/secret.png")) << QString() << white;
    QTest::newRow("a path in an embedded SVG")
        << localPicture << QStringLiteral("embedded") << white;
    QTest::newRow("a style sheet from a path")
        << svgPicture("<circle cx=\"10\" cy=\"10\" r=\"5\"/>",
                      "<?xml-stylesheet type=\"text/css\" href=\"LOCAL/secret.css\"?>")
        << QString() << white;
    // Not read at all: the sanitiser reads no compressed document.
    QTest::newRow("a path in a compressed document")
        << localPicture << QStringLiteral("compressed") << QColor(Qt::gray);
    QTest::newRow("an embedded picture")
        << svgPicture(
               imageElement("data:image/png;base64," + encoded({20, 20}, embeddedColor).toBase64()))
        << QString() << embeddedColor;
}

void TestRemoteImages::svgDrawsNothingFromOutsideItself() {
    QFETCH(QByteArray, svg);
    QFETCH(QString, carried);
    QFETCH(QColor, shown);
    QTemporaryDir local;
    // The local files are drawn or filled in localColor, so any pixel of that colour in the result
    // could only have come from them.
    QFile picture(local.filePath(QStringLiteral("secret.png")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(encoded({20, 20}, localColor));
    picture.close();
    QFile styleSheet(local.filePath(QStringLiteral("secret.css")));
    QVERIFY(styleSheet.open(QIODevice::WriteOnly));
    styleSheet.write("circle { fill: " + localColor.name().toLatin1() + " }");
    styleSheet.close();
    // Puts the real folder path where the data rows wrote "LOCAL".
    svg.replace("LOCAL", local.path().toUtf8());
    if (carried == u"compressed")
        svg = gzip(svg);
    else if (carried == u"embedded")
        svg = svgPicture(imageElement("data:image/svg+xml;base64," + svg.toBase64()));
    network->replies.insert(pictureUrl, {200, svg});

    kit::ImageView view;
    QImage placeholder(20, 20, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    view.setImage(placeholder);
    loadImage(&view, pictureUrl.toString());
    settle(1);
    // No pixel anywhere may be the local files' colour.
    QVERIFY2(!shows(view.image(), localColor), "a local file was drawn");
    // The expected colour must appear: the white background, the embedded picture's colour, or the
    // grey placeholder.
    QVERIFY(shows(view.image(), shown));
}

void TestRemoteImages::svgSanitiserRewritesOrRefuses_data() {
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QByteArrayList>("kept");
    QTest::addColumn<QByteArrayList>("dropped"); // empty "kept": the document is refused
    // The internal entity is expanded into the text, while the document type, its declarations and
    // the external entity's path are all dropped.
    QTest::newRow("document type with entities")
        << svgPicture("<text>&greeting;</text>",
                      "<!DOCTYPE svg [<!ENTITY greeting \"hello\">"
                      "<!ENTITY passwords SYSTEM \"file:///etc/passwd\">]>")
        << QByteArrayList{"<text>hello</text>"}
        << QByteArrayList{"DOCTYPE", "ENTITY", "/etc/passwd"};
    // An image element under another namespace prefix is still removed.
    QTest::newRow("an image under another prefix")
        << svgPicture("<svg:image xmlns:svg=\"http://www.w3.org/2000/svg\" "
                      "xlink:href=\"/home/ana/secret.png\"/>")
        << QByteArrayList{"<rect"} << QByteArrayList{"image", "secret.png"};
    // A link to another document is removed, leaving a bare "<use/>", while a link to a fragment
    // of this document is kept.
    QTest::newRow("links to another document and within this one")
        << svgPicture("<use xlink:href=\"/home/ana/other.svg#a\"/><use href=\"#b\"/>")
        << QByteArrayList{"<use/>", "<use href=\"#b\"/>"} << QByteArrayList{"other.svg"};
    // A document that is not well-formed, or uses an entity it does not declare, is refused with
    // an empty result.
    QTest::newRow("not well-formed") << svgPicture("<g>") << QByteArrayList() << QByteArrayList();
    QTest::newRow("an undeclared entity")
        << svgPicture("<text>&passwords;</text>") << QByteArrayList() << QByteArrayList();
}

void TestRemoteImages::svgSanitiserRewritesOrRefuses() {
    QFETCH(QByteArray, svg);
    QFETCH(QByteArrayList, kept);
    QFETCH(QByteArrayList, dropped);
    // Every input counts as SVG, so each refusal comes from sanitising itself.
    QVERIFY(SvgSanitiser::isSvg(svg));
    const QByteArray result = SvgSanitiser::sanitised(svg);
    if (kept.isEmpty()) {
        QVERIFY(result.isEmpty());
        return;
    }
    for (const QByteArray &text : std::as_const(kept))
        QVERIFY2(result.contains(text), result.constData());
    for (const QByteArray &text : std::as_const(dropped))
        QVERIFY2(!result.contains(text), result.constData());
}

// The real picture network's cache: every folder it makes, at once or for the first picture,
// is readable by the owner alone.
void TestRemoteImages::cacheFoldersAreOwnerOnly() {
    QTemporaryDir home;
    // The real picture network, with its cache under a temporary home folder.
    const auto pictures = kit::makePictureNetwork(home.path(), QString());
    auto *cache = qobject_cast<QNetworkDiskCache *>(pictures->cache());
    QVERIFY(cache);
    QNetworkCacheMetaData meta;
    meta.setUrl(QUrl(QStringLiteral("https://pictures.example/a.png")));
    meta.setSaveToDisk(true);
    // Stores one entry so that folders the cache makes only for its first picture exist too.
    QIODevice *device = cache->prepare(meta);
    QVERIFY(device);
    device->write("picture");
    cache->insert(device);

    QStringList folders{home.filePath(QStringLiteral("pictures"))};
    QDirIterator below(folders.first(), QDir::Dirs | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (below.hasNext())
        folders.append(below.next());
    // At least one subfolder below "pictures" must exist, so the folders made for the first
    // picture are checked as well.
    QVERIFY(folders.size() > 1);
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString &folder : std::as_const(folders)) {
        // The User flags describe the current user's own access and duplicate the Owner flags for
        // that user, so they are masked out. What remains must be exactly read, write and execute
        // for the owner, with no group or other bits.
        const auto mode = QFile::permissions(folder) &
                          ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QVERIFY2(mode == ownerOnly, qPrintable(folder));
    }
}

// Pictures are read for a screen of two device pixels a point, as on most phones.
int main(int argc, char *argv[]) {
    // QT_SCALE_FACTOR is read when the application starts, so it is set before QApplication is
    // created. This is why main() is written out instead of using QTEST_MAIN.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestRemoteImages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remoteimages.moc"
