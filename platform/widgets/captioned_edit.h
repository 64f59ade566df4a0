#pragma once
// A caption and an edit box in one control. The caption area, LabelWidth x
// LabelHeight at the left in LabelColor, shows the caption (plain text) in
// one of the shadow styles; the edit box (a QLineEdit in Color, white by
// default) fills the rest of the width, Gap pixels to the right of the
// caption area, over the control's height. The control itself takes no
// focus and has no place in the tab chain: the edit box has; SetFocus puts
// the focus there.
//
// Change: every change of the edit box's text (typing, pasting, deleting,
// or the program setting a different text), as QLineEdit::textChanged.
// Exit: the keyboard focus left the edit box for another widget of the same
// window; not when the window only deactivates (another program, a popup
// or a dialog took the focus) and not when nothing takes it.
// The edit box's accessible name is the caption. Its text has no length
// limit.

#include <QColor>
#include <QWidget>
#include <concepts>
#include <cstdint>

#include "platform/widgets/colors.h"

class QLineEdit;

class TProLabelEdit : public QWidget {
    Q_OBJECT

public:
    enum ShadowStyle {
        ssNone,
        ssRecessedColor,  // engraved: shadow up-left, highlight down-right
        ssThickShadow,    // the caption over a thick shadow LabelShadowSize deep
    };
    enum Direction { drUp, drDown, drLeft, drRight, drUpLeft, drUpRight, drDownLeft, drDownRight };

    explicit TProLabelEdit(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    QString Text() const;
    // Sets the edit box's text with the cursor at its start.
    void SetText(const QString& text);
    QLineEdit* Edit() const { return edit_; }
    // Puts the keyboard focus into the edit box.
    void SetFocus();

    // The edit box's background; a whole number is a 24-bit colour value as
    // FromTColor reads it.
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    template <std::integral T>
    void SetColor(T bgr) {
        SetColor(kilovue::FromTColor(static_cast<std::uint32_t>(bgr)));
    }
    QColor LabelColor() const { return labelColor_; }
    void SetLabelColor(const QColor& color);
    template <std::integral T>
    void SetLabelColor(T bgr) {
        SetLabelColor(kilovue::FromTColor(static_cast<std::uint32_t>(bgr)));
    }

    // Sizes in logical pixels, never negative.
    int LabelWidth() const { return labelWidth_; }
    void SetLabelWidth(int pixels);
    int LabelHeight() const { return labelHeight_; }
    void SetLabelHeight(int pixels);
    int Gap() const { return gap_; }
    void SetGap(int pixels);

    ShadowStyle LabelShadowStyle() const { return shadowStyle_; }
    void SetLabelShadowStyle(ShadowStyle style);
    Direction LabelShadowDirection() const { return shadowDirection_; }
    void SetLabelShadowDirection(Direction direction);
    int LabelShadowSize() const { return shadowSize_; }
    void SetLabelShadowSize(int pixels);
    int LabelShadowDepth() const { return shadowDepth_; }
    void SetLabelShadowDepth(int pixels);
    Direction LabelHighlightDirection() const { return highlightDirection_; }
    void SetLabelHighlightDirection(Direction direction);
    int LabelHighlightDepth() const { return highlightDepth_; }
    void SetLabelHighlightDepth(int pixels);

    QSize sizeHint() const override;

Q_SIGNALS:
    void Change();
    void Exit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ExitReportingEdit;
    void LayoutEdit();

    QLineEdit* edit_;
    QString caption_;
    QColor color_;
    QColor labelColor_;
    int labelWidth_ = 100;
    int labelHeight_ = 21;
    int gap_ = 0;
    ShadowStyle shadowStyle_ = ssNone;
    Direction shadowDirection_ = drDownRight;
    int shadowSize_ = 1;
    int shadowDepth_ = 1;
    Direction highlightDirection_ = drUpLeft;
    int highlightDepth_ = 1;
};
