#include "TabBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QToolButton>

namespace kit {

namespace {

// A screen reader announces the bar as a list of page tabs and each item as a tab that is
// selected or not, as it does for a phone's tab bar; a checkable tool button would read as a
// check box that can be ticked off.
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
    for (int i = 0; i < tabs.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setText(tabs[i].title);
        button->setIcon(tabs[i].icon);
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(tabs[i].icon.isNull() ? Qt::ToolButtonTextOnly
                                                         : Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(tabs[i].title);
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
    }
    relayout();
    setCurrentIndex(current);
}

void TabBar::setCurrentIndex(int index) {
    current = index;
    for (int i = 0; i < tabButtons.size(); ++i) {
        tabButtons[i]->setChecked(i == index);
        QPalette pal = tabButtons[i]->palette();
        pal.setColor(QPalette::ButtonText, i == index ? palette().color(QPalette::Highlight)
                                                      : palette().color(QPalette::Dark));
        tabButtons[i]->setPalette(pal);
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
