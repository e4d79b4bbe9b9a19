#pragma once
// Plain text in a type token and a colour token. The colour resolves against the
// appearance each time it paints and the font follows the text size, so one label
// serves light, dark and every text size. Wraps by default: nothing is truncated, and a word
// wider than the label (a long name at a large text size) breaks inside instead of being cut.
#include "design/BrindleTokens.h"

#include <QLabel>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

class BCTextLabel : public QLabel {
    Q_OBJECT
public:
    using FontFunction = std::function<QFont()>;

    BCTextLabel(const QString& text, FontFunction font, BCColor color, QWidget* parent = nullptr);
    ~BCTextLabel() override;

    void setColorToken(BCColor color);
    BCColor colorToken() const { return m_color; }
    void setFontFunction(FontFunction font);
    // Applied to the token's font each time it is rebuilt (weight, strike-out, tracking).
    void setFontAdjustment(std::function<void(QFont&)> adjust);
    // The colour the label paints with now.
    QColor resolvedColor() const;
    // Ask for the text's whole single-line width (the default; a stock wrapping QLabel asks
    // for a narrow block, which a layout with a horizontal alignment then gives it, with the
    // height of the full width: the text is clipped). The label still wraps when given less.
    void setPrefersNaturalWidth(bool on);
    QSize sizeHint() const override;
    // At accessibility text sizes a wrapping label may narrow below its longest word (which
    // then breaks), down to six of its em: its column need not widen for one long name.
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    // True when at `width` some word is wider than the line and breaks inside.
    bool breaksWordsAt(int width) const;

    // What a label in `font` with no margins, indent or minimum size of its own measures for a
    // plain `text` (one run the toolkit lays out on one line, left aligned): the width its one
    // line asks for, wrapping or not, the line's height and the widest unbreakable run. The
    // measure is the one every label showing that text in that font shares; none where the
    // text is not such a run. A table can size its rows from it without a label per row.
    struct PlainRun {
        int width = 0;
        int height = 0;
        int widest = 0;
    };
    static std::optional<PlainRun> plainRun(const QString& text, const QFont& font, int dpi);

private:
    struct Shaped;
    struct Measures;

public:
    // A plain text measured and drawn as a label of this kind (wrapping, at its natural width,
    // left aligned and centred down its box, with no margins, indent or minimum size of its
    // own) shows it in `font` on a device of `dpi`, without a label: for a view that draws its
    // texts itself. Its measures are the ones every label showing that text in that font
    // shares, and it wraps, breaks words and draws as such a label does.
    class Drawn {
    public:
        Drawn(QString text, QFont font, int dpi);
        const QString& text() const { return m_text; }
        const QFont& font() const { return m_font; }
        QSize sizeHint() const;
        QSize minimumSizeHint() const;
        int heightForWidth(int width) const;
        bool breaksWordsAt(int width) const;
        // Draws the text into `rect` as the label would paint it there, in `color`.
        void paint(QPainter& painter, const QRect& rect, const QColor& color) const;

    private:
        QSize natural() const;
        int widest() const;
        int measureHeightForWidth(int width) const;
        Measures& kept() const;
        QString m_text;
        QFont m_font;
        int m_dpi = 0;
        std::shared_ptr<Shaped> m_shaped;
        mutable std::shared_ptr<Measures> m_kept;
        mutable std::optional<QSize> m_natural;
        mutable std::optional<int> m_widest;
        mutable std::optional<int> m_oneBlockFrom;
        mutable std::pair<int, int> m_heights[4] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
        mutable int m_nextHeight = 0;
    };

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshFont();
    // Puts the token's colour for the scheme in effect into the palette; true when it changed.
    bool applyColor();
    // Draws a text that QLabel would draw as one plain line from the layout kept for it
    // (shaping it again at every paint was most of a repaint); false where QLabel paints.
    bool paintKeptLine();
    // The text laid out in `width`, breaking inside words where one is wider; its height.
    double layOutBreakingWords(QTextLayout& layout, double width) const;
    // True when QLabel measures the text as one plain block inside the margins, with no
    // indent, minimum width or mnemonic of its own: its answers then follow from the measures
    // kept here.
    bool measuresPlainly() const;
    // The text's one-block extent, measured once (a wrapping label's the way its natural width
    // is measured, another's the way QLabel measures it).
    QSize naturalText() const;
    // QLabel's size hint for an unwrapped text and minimum size hint for either, from the
    // measures kept here.
    QSize plainSizeHint() const;
    QSize plainMinimumSizeHint() const;
    // The height of the text laid out as one line per paragraph.
    int oneBlockHeight() const;
    int widestWord() const;
    // Everything a measure depends on besides the width: font (which follows the text size
    // and the style), text and the label's own layout settings.
    struct MeasureInputs {
        QFont font;
        QString text;
        int alignment = 0;
        bool wordWrap = false;
        int indent = 0;
        int margin = 0;
        QMargins contentsMargins;
        int textFormat = 0;
        QSize minimumSize;
        bool plain = false;
        bool accessible = false;
        bool operator==(const MeasureInputs&) const = default;
    };
    MeasureInputs measureInputs() const;
    // Forgets every measure taken when an input has changed since.
    void checkMeasures() const;
    int measureHeightForWidth(int width) const;
    QSize measureSizeHint() const;

    FontFunction m_font;
    std::function<void(QFont&)> m_adjust;
    BCColor m_color;
    bool m_naturalWidth = true;
    // The measures taken for m_measured (a layout asks for the same ones again and again,
    // and each answer lays the whole text out).
    mutable MeasureInputs m_measured;
    // The widest unbreakable run.
    mutable std::optional<int> m_widest;
    mutable std::optional<QSize> m_natural;
    // The narrowest width measured to hold the text in one block per paragraph: every wider
    // one does too.
    mutable std::optional<int> m_oneBlockFrom;
    // For the natural width and for an accessibility text size, the paths that measure here.
    mutable std::optional<QSize> m_sizeHint;
    mutable std::optional<QSize> m_minimumSizeHint;
    // The last heights measured, one per width.
    struct MeasuredHeight {
        int width = -1;
        int height = 0;
    };
    mutable MeasuredHeight m_heights[4];
    mutable int m_nextHeight = 0;
    // The text shaped once in the label's font, for a text the toolkit lays out as one plain
    // run (no line breaks, tabs or mnemonics, nothing after its last word): measuring and
    // painting lay its first line out again at each width (which reuses the shaping, most of
    // what a measure or a first paint costs) instead of shaping the text for each answer.
    // Null where the text is not such a run.
    QTextLayout* shapedText() const;
    // Lays the shaped text's first line out in `width`; true when the whole text holds on it.
    bool shapedHolds(double width) const;
    // The height of the shaped text wrapped in `width` at word boundaries, as QLabel measures
    // it; none where its lines cannot be found among the shaped ones.
    std::optional<double> shapedWrappedHeight(double width) const;
    // The shaped text, with what was measured on it, is shared by every label showing the same
    // text in the same font at the same resolution (rows of a table repeat their lengths and
    // times, a view built again shows the texts the last one did).
    // The shared shaped text of `text` in `font`, shaped now if no label holds it; null where
    // the text is not one plain run.
    static std::shared_ptr<Shaped> sharedShape(const QString& text, const QFont& font, int dpi);
    static bool holds(Shaped& shaped, double width);
    // The height of `shaped` wrapped greedily at word boundaries in `width`, as QLabel
    // measures it; none where its lines cannot be found among the shaped ones.
    static std::optional<double> wrappedHeight(Shaped& shaped, const QFont& font, double width);
    // `text` laid out in `width`, breaking inside words where one is wider; its height.
    static double layOutBreakingWords(QTextLayout& layout, const QString& text, const QFont& font,
                                      Qt::Alignment alignment, double width);
    mutable std::shared_ptr<Shaped> m_shaped;
    mutable bool m_shapedKnown = false;
    // What was measured of the text in the font at the resolution, whichever label measured
    // it (its extent as one block, its widest run, its height broken inside words at a width),
    // shared by every label showing the same text in the same font: a view built again, or a
    // row repeated, measures nothing again.
    static std::shared_ptr<Measures> sharedMeasures(const QString& text, const QFont& font, int dpi);
    Measures& keptMeasures() const;
    mutable std::shared_ptr<Measures> m_kept;
    // The one-line layout paintKeptLine() draws where it paints in another font than the
    // label's own, and what it was made for.
    struct KeptLineKey {
        QFont font;
        int dpi = 0; // fonts compare equal across devices of another resolution
        QString text;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        double lineWidth = 0;
        bool operator==(const KeptLineKey&) const = default;
    };
    KeptLineKey m_keptLineKey;
    std::unique_ptr<QTextLayout> m_keptLine;
};
