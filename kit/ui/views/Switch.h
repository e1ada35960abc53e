#pragma once

#include <QAbstractButton>

#include <optional>

namespace kit {

// An on/off switch drawn like a phone's: a rounded track with a sliding knob.
class Switch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(Switch)

    [[nodiscard]] bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    // The track colour when on; absent: the palette's highlight.
    void setOnTintColor(const std::optional<QColor> &color);
    [[nodiscard]] QSize sizeHint() const override { return {51, 31}; }

signals:
    // Only for changes made by the user, like the phone's value-changed event.
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    std::optional<QColor> onTint;
};

} // namespace kit
