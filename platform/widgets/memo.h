#pragma once
// TMemo: the multi-line text box the letter is composed in. It is never
// shown; it keeps the letter's lines and breaks the ones too wide for its
// text area, as a multi-line box with word wrap displays them, so that its
// lines are exactly the printed lines.
//
// Line rules. SetText: each CR LF ends a line, and the empty piece after a
// final CR LF is no line. Add(S): S goes after the last line, followed by
// CR LF, so a text without line breaks adds one line and a lone CR LF adds
// two empty lines. A lone CR or LF is an ordinary character.
//
// Word wrap, measured in the widget's font as the sum of the characters'
// advances (fractional, without kerning), a tab reaching the next tab stop
// (platform/fonts/tab_stops.h, the printed page's rule): a line wider than the text
// area is broken after a run of spaces (the spaces stay at the end of the
// upper line, as they do on screen); a word wider than the whole area is
// broken inside, after the last character that fits. The text area is the
// widget's width less the sunken border, the vertical scroll bar and the
// inner margins: 457 - 2 * 2 - 17 - 2 * 1 = 434 pixels for the letter's box.

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class MemoAdvances;

class TMemo : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorderWidth = 2;      // sunken edge, each side
    static constexpr int kScrollBarWidth = 17;  // the vertical scroll bar
    static constexpr int kInnerMargin = 1;      // between edge and text, each side

    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    void SetText(const QString& text);
    void Add(const QString& text);
    void Clear();

    // The displayed lines after word wrap, and how many there are.
    QStringList Lines() const;
    qsizetype Count() const;
    // Displayed line i, 0 <= i < Count().
    QString Line(qsizetype i) const;

    // The width in pixels that a line may take before it is broken.
    int TextAreaWidth() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Each CR LF of text ends a line; the piece after the last one is a
    // line too when keepEmptyLast is set or when it is not empty.
    void AppendPieces(const QString& text, bool keepEmptyLast);
    void AppendLine(QStringView line);
    // Wraps everything again when the font or the width has changed since
    // the lines were wrapped (a hidden widget gets no resize event).
    void EnsureWrapped() const;

    // The characters from position start to end of the lines one after the
    // other (a range within one line).
    QStringView Range(qsizetype start, qsizetype end) const;
    qsizetype Size() const;

    // The lines are held once, one after the other, so that a letter of N
    // characters takes about 2 N bytes: a line is where it starts, up to
    // where the next one starts (or the end). They are kept in blocks that
    // are never reallocated (growing one string would copy it, needing
    // twice its size for a moment); a line never spans two blocks.
    std::vector<QString> blocks_;
    std::vector<qsizetype> blockStarts_;            // position of each block's first character
    std::vector<qsizetype> logicalStarts_;          // where each line as set or added starts
    mutable std::vector<qsizetype> displayStarts_;  // the same after word wrap
    mutable std::unique_ptr<MemoAdvances> advances_;
    mutable QFont wrapFont_;
    mutable int wrapWidth_ = -1;
};
