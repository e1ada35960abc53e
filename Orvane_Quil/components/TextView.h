#pragma once

#include <QPlainTextEdit>

#include <functional>

// A multi-line text view that asks before every user edit and reports editing like a phone's
// text view: begin and end of editing with the focus, and a change after each user edit (text
// set through setText() reports none).
//
// Every way a person changes the text passes the question first: typed keys, committed input
// method text, and pasted or dropped text (refused as a whole). Deletions are always allowed.
class TextView final : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextView)

public:
    explicit TextView(QWidget *parent = nullptr);

    // Asked with the edited range of toPlainText() and the text that would replace it; an edit
    // is refused when it answers false. Unset, every edit is allowed.
    std::function<bool(qsizetype position, qsizetype length, const QString &replacement)>
        shouldChangeText;

    // Replaces the whole text without a didChange().
    void setText(const QString &text);
    [[nodiscard]] QString text() const { return toPlainText(); }

signals:
    void didBeginEditing();
    void didEndEditing();
    void didChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    [[nodiscard]] bool allowsReplacingSelection(const QString &replacement) const;
    bool programmatic = false;
    bool editing = false;
};
