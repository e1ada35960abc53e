#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kit {

class ViewController;

enum class SegueKind { Push, Present };

// A segue about to run: the source can set up the destination in prepareForSegue().
struct StoryboardSegue {
    QString identifier;
    ViewController *source = nullptr;
    ViewController *destination = nullptr;
    SegueKind kind = SegueKind::Push;
};

// Where a registered segue leads.
struct SegueRoute {
    QString destinationStoryboard;
    QString destination;
    SegueKind kind = SegueKind::Push;
};

// A named screen collection ("Main", "LoginFlow") that creates its screens by identifier from
// registered factories. The application registers its screens once at start.
class Storyboard final {
public:
    using Factory = std::function<ViewController *()>;

    explicit Storyboard(QString name);
    [[nodiscard]] QString name() const { return collection; }

    // A new screen the caller owns until it hands it to a container or presents it; nullptr
    // (with a warning) when the identifier is unknown in this collection.
    [[nodiscard]] ViewController *instantiateViewController(const QString &identifier) const;
    [[nodiscard]] bool contains(const QString &identifier) const;

    // Registering the same identifier again replaces the factory.
    static void registerViewController(const QString &storyboard, const QString &identifier,
                                       Factory factory);
    static void registerSegue(const QString &storyboard, const QString &sourceIdentifier,
                              const QString &segueIdentifier, SegueRoute route);
    [[nodiscard]] static std::optional<SegueRoute>
    segue(const QString &storyboard, const QString &sourceIdentifier,
          const QString &segueIdentifier);

private:
    QString collection;
};

} // namespace kit
