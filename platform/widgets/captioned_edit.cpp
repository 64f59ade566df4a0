#include "platform/widgets/captioned_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "platform/fonts/text_cell.h"

namespace {

QPoint Offset(TProLabelEdit::Direction direction, int distance) {
    switch (direction) {
        case TProLabelEdit::drUp:
            return {0, -distance};
        case TProLabelEdit::drDown:
            return {0, distance};
        case TProLabelEdit::drLeft:
            return {-distance, 0};
        case TProLabelEdit::drRight:
            return {distance, 0};
        case TProLabelEdit::drUpLeft:
            return {-distance, -distance};
        case TProLabelEdit::drUpRight:
            return {distance, -distance};
        case TProLabelEdit::drDownLeft:
            return {-distance, distance};
        case TProLabelEdit::drDownRight:
            return {distance, distance};
    }
    return {};
}

constexpr int kCaptionIndent = 4;  // logical pixels before the caption's text

}  // namespace

// The edit box reports a focus loss once it has handled it itself, so a
// handler of Exit that opens a dialog or moves the focus finds the edit
// box in its settled state.
class TProLabelEdit::ExitReportingEdit final : public QLineEdit {
public:
    ExitReportingEdit(TProLabelEdit* owner) : QLineEdit(owner), owner_(owner) {}

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // QApplication::focusWidget() already names the widget taking the
        // focus when FocusOut is sent.
        const auto reason = event->reason();
        const QWidget* next = QApplication::focusWidget();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next &&
            next != this && next->window() == window())
            Q_EMIT owner_->Exit();
    }

private:
    TProLabelEdit* owner_;
};

TProLabelEdit::TProLabelEdit(QWidget* parent)
    : QWidget(parent),
      edit_(new ExitReportingEdit(this)),
      color_(kilovue::clWindow),
      labelColor_(kilovue::clBtnFace) {
    SetColor(color_);
    // The class library's edit box takes text of any length; QLineEdit
    // would cut it at 32767 characters.
    edit_->setMaxLength(std::numeric_limits<int>::max());
    connect(edit_, &QLineEdit::textChanged, this, [this] { Q_EMIT Change(); });
    LayoutEdit();
}

void TProLabelEdit::SetCaption(const QString& caption) {
    caption_ = caption;
    edit_->setAccessibleName(caption);
    update();
}

QString TProLabelEdit::Text() const { return edit_->text(); }

// QLineEdit::setText reports textChanged only for a different text. It
// leaves the cursor at the end, so a long text would show its end; a text
// set by the program shows its start, as a freshly loaded edit box does.
void TProLabelEdit::SetText(const QString& text) {
    edit_->setText(text);
    edit_->setCursorPosition(0);
}

void TProLabelEdit::SetFocus() { edit_->setFocus(Qt::OtherFocusReason); }

void TProLabelEdit::SetColor(const QColor& color) {
    color_ = color;
    QPalette colours = edit_->palette();
    colours.setColor(QPalette::Base, color);
    edit_->setPalette(colours);
}

void TProLabelEdit::SetLabelColor(const QColor& color) {
    labelColor_ = color;
    update();
}

void TProLabelEdit::SetLabelWidth(int pixels) {
    labelWidth_ = std::max(pixels, 0);
    LayoutEdit();
    update();
}

void TProLabelEdit::SetLabelHeight(int pixels) {
    labelHeight_ = std::max(pixels, 0);
    update();
}

void TProLabelEdit::SetGap(int pixels) {
    gap_ = std::max(pixels, 0);
    LayoutEdit();
    update();
}

void TProLabelEdit::SetLabelShadowStyle(ShadowStyle style) {
    shadowStyle_ = style;
    update();
}
void TProLabelEdit::SetLabelShadowDirection(Direction direction) {
    shadowDirection_ = direction;
    update();
}
void TProLabelEdit::SetLabelShadowSize(int pixels) {
    shadowSize_ = std::max(pixels, 0);
    update();
}
void TProLabelEdit::SetLabelShadowDepth(int pixels) {
    shadowDepth_ = std::max(pixels, 0);
    update();
}
void TProLabelEdit::SetLabelHighlightDirection(Direction direction) {
    highlightDirection_ = direction;
    update();
}
void TProLabelEdit::SetLabelHighlightDepth(int pixels) {
    highlightDepth_ = std::max(pixels, 0);
    update();
}

QSize TProLabelEdit::sizeHint() const {
    const QSize edit = edit_->sizeHint();
    return {labelWidth_ + gap_ + edit.width(), std::max(labelHeight_, edit.height())};
}

void TProLabelEdit::resizeEvent(QResizeEvent*) { LayoutEdit(); }

void TProLabelEdit::LayoutEdit() {
    const int left = std::min(labelWidth_ + gap_, width());
    edit_->setGeometry(left, 0, width() - left, height());
}

void TProLabelEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area(0, 0, std::min(labelWidth_, width()), std::min(labelHeight_, height()));
    if (area.isEmpty()) return;
    painter.fillRect(area, labelColor_);
    painter.setClipRect(area);
    // The caption's text cell centred in the caption area, as the designed
    // window draws it; Qt's own centring would use the font file's
    // typographic metrics and set the text higher.
    const kilovue::TextCell cell = kilovue::CellOf(font());
    const QPoint baseline(kCaptionIndent,
                          area.top() + (area.height() - cell.Height()) / 2 + cell.ascent);
    const QColor text = isEnabled() ? palette().color(QPalette::WindowText)
                                    : palette().color(QPalette::Disabled, QPalette::WindowText);
    auto draw = [&](QPoint offset, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(baseline + offset, caption_);
    };
    switch (shadowStyle_) {
        case ssNone:
            break;
        case ssRecessedColor:
            // Engraved: a dark edge on one side, a light one on the other.
            for (int d = 1; d <= shadowSize_; ++d)
                draw(Offset(shadowDirection_, d), kilovue::clBtnShadow);
            for (int d = 1; d <= highlightDepth_; ++d)
                draw(Offset(highlightDirection_, d), kilovue::clBtnHighlight);
            break;
        case ssThickShadow:
            for (int d = shadowSize_; d >= 1; --d)
                draw(Offset(shadowDirection_, d), kilovue::clBtnShadow);
            break;
    }
    draw({0, 0}, shadowStyle_ == ssThickShadow && isEnabled() ? kilovue::clBlack : text);
}
