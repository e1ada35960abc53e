#include "TabBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <functional>

namespace kit {

namespace {

// A screen reader announces the bar as a list of page tabs and each item as a tab that is
// selected or not, as it does for a phone's tab bar; a checkable tool button would read as a
// check box that can be ticked off. A tab's position ("4 of 4") is its index among the bar's
// children, which are the tabs alone, in the order shown.
class AccessibleTab final : public QAccessibleWidget {
public:
    explicit AccessibleTab(QToolButton *button) : QAccessibleWidget(button, QAccessible::PageTab) {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = button()->isChecked();
        return state;
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override {
        if (action == pressAction() && button()->isEnabled())
            button()->click();
    }

private:
    [[nodiscard]] QToolButton *button() const { return static_cast<QToolButton *>(widget()); }
};

// A tab shows that it is selected by its colour alone, never by a pressed-in panel, which would
// put the selected title on a grey face of its own and take away its contrast.
//
// The tabs are one stop for Tab (the selected one); the arrow keys, Home and End move along them
// and select, as in a desktop's tab list.
class TabButton final : public QToolButton {
public:
    using QToolButton::QToolButton;
    std::function<void(int key)> arrowed;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (event->modifiers() == Qt::NoModifier && arrowed) {
                arrowed(event->key());
                return;
            }
            break;
        default:
            break;
        }
        QToolButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.state &= ~(QStyle::State_On | QStyle::State_Sunken);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

QAccessibleInterface *tabBarAccessibility(const QString &className, QObject *object) {
    if (className == QLatin1StringView(TabBar::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<TabBar *>(object), QAccessible::PageTabList);
    // The bar's children are its tabs; other tool buttons keep Qt's reading. Decided by the
    // parent, which is there from construction on, before anything asks for the interface.
    if (className == QLatin1StringView("QToolButton") && qobject_cast<TabBar *>(object->parent()))
        return new AccessibleTab(static_cast<QToolButton *>(object));
    return nullptr;
}

} // namespace

TabBar::TabBar(QWidget *parent) : QWidget(parent) {
    // Before any interface for the bar or its buttons is asked for; the latest factory wins.
    static const bool installed = [] {
        QAccessible::installFactory(tabBarAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("tabBar"));
    setFixedHeight(height);
}

QSize TabBar::sizeHint() const {
    return {390, height};
}

void TabBar::setTabs(const QList<Tab> &tabs) {
    qDeleteAll(tabButtons);
    tabButtons.clear();
    icons.clear();
    for (int i = 0; i < tabs.size(); ++i) {
        auto *button = new TabButton(this);
        button->setText(tabs[i].title);
        button->setIcon(tabs[i].icon);
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(tabs[i].icon.isNull() ? Qt::ToolButtonTextOnly
                                                         : Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setAccessibleName(tabs[i].title);
        button->arrowed = [this, i](int key) { moveAlong(i, key); };
        button->setCursor(Qt::PointingHandCursor);
        QFont f = button->font();
        f.setPointSizeF(10);
        button->setFont(f);
        connect(button, &QToolButton::clicked, this, [this, i] {
            // The checked state follows the controller, not the click.
            setCurrentIndex(current);
            emit tabTapped(i);
        });
        button->show();
        tabButtons.append(button);
        icons.append(tabs[i].icon);
    }
    relayout();
    setCurrentIndex(current);
}

void TabBar::setCurrentIndex(int index) {
    current = index;
    const bool anySelected = index >= 0 && index < tabButtons.size();
    for (int i = 0; i < tabButtons.size(); ++i) {
        tabButtons[i]->setChecked(i == index);
        // Only the selected tab is a Tab stop (the first one while none is selected).
        const bool stop = anySelected ? i == index : i == 0;
        tabButtons[i]->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    applyTints();
}

void TabBar::moveAlong(int from, int key) {
    const int count = int(tabButtons.size());
    if (count == 0)
        return;
    int to = from;
    if (key == Qt::Key_Left)
        to = (from + count - 1) % count;
    else if (key == Qt::Key_Right)
        to = (from + 1) % count;
    else if (key == Qt::Key_Home)
        to = 0;
    else if (key == Qt::Key_End)
        to = count - 1;
    QToolButton *target = tabButtons[to];
    target->setFocus(Qt::TabFocusReason);
    if (to != from)
        target->click();
}

void TabBar::setTintColors(const QColor &selected, const QColor &unselected) {
    selectedTint = selected;
    unselectedTint = unselected;
    applyTints();
}

// Icons are drawn as shapes in the title's colour, so a tab reads as one piece and the selected
// one stands out by more than its title.
void TabBar::applyTints() {
    const QColor selected =
        selectedTint.isValid() ? selectedTint : palette().color(QPalette::Highlight);
    const QColor unselected =
        unselectedTint.isValid() ? unselectedTint : palette().color(QPalette::Dark);
    for (int i = 0; i < tabButtons.size(); ++i) {
        const QColor color = i == current ? selected : unselected;
        QPalette pal = tabButtons[i]->palette();
        pal.setColor(QPalette::ButtonText, color);
        tabButtons[i]->setPalette(pal);
        if (icons[i].isNull() || (!selectedTint.isValid() && !unselectedTint.isValid())) {
            tabButtons[i]->setIcon(icons[i]);
            continue;
        }
        const QSize size = tabButtons[i]->iconSize();
        const qreal scale = tabButtons[i]->devicePixelRatioF();
        QPixmap shape = icons[i].pixmap(size, scale);
        QPainter painter(&shape);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shape.rect(), color);
        painter.end();
        tabButtons[i]->setIcon(QIcon(shape));
    }
}

void TabBar::relayout() {
    if (tabButtons.isEmpty())
        return;
    const int w = width() / int(tabButtons.size());
    for (int i = 0; i < tabButtons.size(); ++i)
        tabButtons[i]->setGeometry(i * w, 0, w, height);
}

void TabBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.15f);
    p.fillRect(QRect(0, 0, width(), 1), line);
}

void TabBar::resizeEvent(QResizeEvent *) {
    relayout();
}

} // namespace kit
