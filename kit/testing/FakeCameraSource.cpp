/*
 * Builds capture sessions whose device abilities copy the source's flags, and lets a test push
 * codes or frames into the newest one. Every session shares the source's Counts block, so starts
 * and stops are totalled over all sessions and stay readable after a session is gone. The newest
 * session is held by a guarded pointer, so deliver() and deliverFrame() return false rather than
 * touch a destroyed session.
 */
#include "FakeCameraSource.h"

#include "kit/ui/camera/QrDecoder.h"

namespace kit {

// A session that does what the source's flags say and nothing more: no frames, a black preview.
class FakeCameraSource::Session final : public CaptureSession {
public:
    // The flags are copied here, so changing them on the source affects only sessions made
    // afterwards.
    Session(const FakeCameraSource &source, std::shared_ptr<Counts> counts)
        : device(source.hasDevice), inputFails(source.inputFails),
          refusesInput(source.refusesInput), refusesOutput(source.refusesOutput),
          counts(std::move(counts)) {
        setCodeReader(&QrDecoder::decode);
    }

    [[nodiscard]] bool hasVideoDevice() const override { return device; }

    bool createInput() override {
        // Succeeds only with a device and no forced failure; a failing call also clears an earlier
        // success.
        inputCreated = device && !inputFails;
        return inputCreated;
    }

    [[nodiscard]] bool canAddInput() const override {
        // Allowed once: after a successful add, inputAdded makes this false, so a second add is
        // refused.
        return inputCreated && !refusesInput && !inputAdded;
    }

    // Records the add only when it was allowed, so a refused add leaves the session without input.
    void addInput() override { inputAdded = canAddInput(); }

    [[nodiscard]] bool canAddMetadataOutput() const override {
        return !refusesOutput && CaptureSession::canAddMetadataOutput();
    }

    void deliver(const QStringList &codes) { deliverCodes(codes); }
    void deliverFrame(const QImage &frame) { showFrame(frame); }

protected:
    void startCapture() override { ++counts->starts; }
    void stopCapture() override { ++counts->stops; }

private:
    bool device;
    bool inputFails;
    bool refusesInput;
    bool refusesOutput;
    std::shared_ptr<Counts> counts;
    bool inputCreated = false;
    bool inputAdded = false;
};

FakeCameraSource::FakeCameraSource() : counts(std::make_shared<Counts>()) {}

std::unique_ptr<CaptureSession> FakeCameraSource::makeSession() {
    auto session = std::make_unique<Session>(*this, counts);
    newest = session.get();
    ++made;
    return session;
}

bool FakeCameraSource::deliver(const QStringList &codes) {
    // The cast holds because newest is only ever set from a Session made in makeSession().
    auto *session = static_cast<Session *>(newest.data());
    if (!session || !session->isRunning() || !session->hasMetadataOutput())
        return false;
    session->deliver(codes);
    return true;
}

bool FakeCameraSource::deliverFrame(const QImage &frame) {
    auto *session = static_cast<Session *>(newest.data());
    if (!session || !session->isRunning())
        return false;
    session->deliverFrame(frame);
    return true;
}

} // namespace kit
