/*
 * Gives a line edit a leading icon: a box widget becomes a direct child of the field, and the
 * field's left text margin is set to the box's width. The box follows its field's resizes through
 * an event filter to stay vertically centred, and a repeated call deletes the old box before
 * adding a new one.
 */
#include "TextFieldExtensions.h"

#include "Accessibility.h"

#include "kit/ui/app/Assets.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int boxSide = 30;
constexpr int imageSide = 20;

// The box at the left of a field; it follows the field's height.
class LeadingImageBox final : public QWidget {
public:
    explicit LeadingImageBox(QLineEdit *field) : QWidget(field) {
        setObjectName(QStringLiteral("leadingImage"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The icon only repeats what the field's name says.
        setAccessibilityHidden(this);
        resize(boxSide, boxSide);
        picture = new QLabel(this);
        setAccessibilityHidden(picture);
        picture->setGeometry(0, 0, imageSide, imageSide);
        picture->setAlignment(Qt::AlignCenter);
        // The box watches its parent so that place() runs again on every resize of the field.
        field->installEventFilter(this);
        place();
    }
    Q_DISABLE_COPY_MOVE(LeadingImageBox)

    void setImage(const QString &name) {
        // Aspect fit inside the 20 × 20 square, rendered at that size rather than scaled.
        const QSize natural = kit::Assets::image(name).deviceIndependentSize().toSize();
        // Keeps the aspect ratio inside 20 × 20: for example, a 40 × 20 asset becomes 20 × 10.
        const QSize fitted = natural.scaled(imageSide, imageSide, Qt::KeepAspectRatio);
        picture->setPixmap(kit::Assets::image(name, fitted));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            place();
        // Returning false lets the field handle its resize as usual.
        return false;
    }

private:
    void place() {
        // Integer centring: a field 44 high gives y = (44 − 30) / 2 = 7; a field shorter than 30
        // gives a negative y.
        const int y = (parentWidget()->height() - boxSide) / 2;
        move(0, y);
        // Offsets the picture by (30 − 20) / 2 = 5 on both axes, centring it in the box.
        picture->move((boxSide - imageSide) / 2, (boxSide - imageSide) / 2);
    }

    QLabel *picture = nullptr;
};

} // namespace

void addImage(QLineEdit *field, const QString &named) {
    if (!field)
        return;
    // Found by object name among direct children only; delete on a null result does nothing.
    delete field->findChild<LeadingImageBox *>(QStringLiteral("leadingImage"),
                                               Qt::FindDirectChildrenOnly);
    auto box = new LeadingImageBox(field);
    box->setImage(named);
    box->show();
    QMargins margins = field->textMargins();
    // Only the left margin changes, and the text then starts after the 30-wide box.
    margins.setLeft(boxSide);
    field->setTextMargins(margins);
}
