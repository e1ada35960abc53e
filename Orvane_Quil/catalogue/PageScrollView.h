#pragma once

#include <QScrollArea>

// The scroll view of a page that is laid out once and usually fits the screen: its content
// widget takes the view's width and its own height. Scrolling, when enabled, follows drags
// (kinetically), the wheel and the keyboard; no scroll bars take space from the content. What
// takes the focus inside it is scrolled into view.
class PageScrollView final : public QScrollArea {
    Q_OBJECT

public:
    // The room kept above and below a focused widget brought into view, for its focus ring.
    static constexpr int focusMargin = 8;

    explicit PageScrollView(QWidget *parent = nullptr);
    ~PageScrollView() override;
    Q_DISABLE_COPY_MOVE(PageScrollView)

    [[nodiscard]] bool isScrollEnabled() const { return scrollEnabled; }
    void setScrollEnabled(bool enabled);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool scrollEnabled = true;
};
