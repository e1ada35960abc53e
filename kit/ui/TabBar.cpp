#include "TabBar.h"

#include <QPainter>
#include <QToolButton>

namespace kit {

TabBar::TabBar(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabBar"));
    setFixedHeight(height);
}

QSize TabBar::sizeHint() const { return {390, height}; }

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

void TabBar::resizeEvent(QResizeEvent *) { relayout(); }

} // namespace kit
