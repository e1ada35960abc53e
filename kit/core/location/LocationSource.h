#pragma once

#include "kit/core/UserDefaults.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kit {

// Whether the app may use the position; the raw values are the platform's.
enum class AuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

// A position in degrees.
struct LocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const LocationCoordinate2D &, const LocationCoordinate2D &) = default;
};

// Where positions come from (the platform's positioning, a fixed or replayed position, a fake in
// tests), and the user's consent to use them. One source serves every location manager: updates
// run while at least one manager that is allowed to receive them wants them. Everything happens
// on the main thread.
class LocationSource : public QObject {
    Q_OBJECT

public:
    // Puts the question to the user and hands the answer to `answer` later; false when it
    // could not be asked (nowhere to show it), which leaves the status undetermined.
    using AuthorizationPrompt = std::function<bool(std::function<void(bool allowed)> answer)>;

    explicit LocationSource(QObject *parent = nullptr);
    ~LocationSource() override;
    Q_DISABLE_COPY_MOVE(LocationSource)

    // False when there is no way to know the position (services off).
    [[nodiscard]] virtual bool servicesEnabled() const = 0;
    [[nodiscard]] AuthorizationStatus authorizationStatus() const { return status; }

    // Reads the user's earlier answer from the store and writes the next one there.
    void rememberConsentIn(std::shared_ptr<UserDefaults> defaults);
    // Consent given another way (a position on the command line): nothing is asked or stored.
    void grantForThisRun();
    void setAuthorizationPrompt(AuthorizationPrompt prompt);
    // Asks once, while the answer is undetermined and services are on; otherwise nothing.
    void requestWhenInUseAuthorization();

    // Counted over all managers; updates begin with the first and end with the last.
    void retainUpdates();
    void releaseUpdates();
    [[nodiscard]] bool isUpdating() const { return retainCount > 0; }
    [[nodiscard]] std::optional<LocationCoordinate2D> lastPosition() const { return last; }

    // The store key of the user's answer.
    static const QString consentKey;

signals:
    void positionUpdated(kit::LocationCoordinate2D coordinate);
    void authorizationChanged(kit::AuthorizationStatus status);
    void updateFailed(const QString &message);

protected:
    virtual void beginUpdates() = 0;
    virtual void endUpdates() = 0;
    // A new position from the platform; passed on while updates run.
    void deliver(LocationCoordinate2D coordinate);
    void changeAuthorizationStatus(AuthorizationStatus next);

private:
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    std::shared_ptr<UserDefaults> consentStore;
    AuthorizationPrompt prompt;
    bool asking = false;
    int retainCount = 0;
    std::optional<LocationCoordinate2D> last;
};

} // namespace kit

Q_DECLARE_METATYPE(kit::LocationCoordinate2D)
