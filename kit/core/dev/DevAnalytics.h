#pragma once

#include "kit/core/Analytics.h"
#include "kit/core/Clock.h"
#include "kit/core/Timer.h"
#include "kit/core/net/Transport.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace kit {

// The development analytics client: each event becomes one JSON line {"name","time"} in an
// owner-only file, and batches of lines are uploaded to the configured collector (a JSON array,
// POST) at start, every few events and every few seconds. Uploaded lines leave the file; lines
// that could not be uploaded stay for the next attempt. An absent collector costs a console line.
class DevAnalytics final : public Analytics {
public:
    struct Options {
        QString dataDirectory; // the file is <dataDirectory>/analytics.jsonl
        QUrl endpoint;         // the collector; empty: events stay in the file
        QString devSecretFile; // sent as "X-Dev-Secret" when given
        int batchSize = 10;    // events that trigger an upload
        Duration uploadInterval = std::chrono::seconds(30);
        qint64 maxBatchBytes = qint64{256} * 1024;
    };

    DevAnalytics(Options options, std::shared_ptr<net::Transport> transport);
    ~DevAnalytics() override;
    DevAnalytics(const DevAnalytics &) = delete;
    DevAnalytics &operator=(const DevAnalytics &) = delete;

    void start() override;
    void logEvent(const QString &name) override;

    [[nodiscard]] QString filePath() const;
    // Sends the waiting lines now (also what the timer and the batch size do).
    void upload();

private:
    Options options;
    std::shared_ptr<net::Transport> transport;
    QByteArray secret;
    Timer timer;
    int eventsSinceUpload = 0;
    bool uploading = false;
    bool failing = false;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace kit
