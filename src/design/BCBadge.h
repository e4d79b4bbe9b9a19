#pragma once
// Small pills that label a row or card: a tone badge (text with an optional symbol), the
// response badge and the position badge. They wrap rather than truncate.
#include "records/ResponseStatus.h"
#include "design/BrindleTokens.h"

#include <QFont>
#include <QWidget>
#include <memory>
#include <optional>

class BCBadge : public QWidget {
    Q_OBJECT
public:
    enum class Tone { neutral, accent, success, warning, danger, violet };

    BCBadge(const QString& text, const QString& systemImage, Tone tone, bool compact = false,
            QWidget* parent = nullptr);
    // The response badge: fixed words, symbols and tones; nothing = "No response".
    static BCBadge* response(std::optional<ResponseStatus> response, bool compact = false, QWidget* parent = nullptr);

    static BCColor foreground(Tone tone);
    static BCColor background(Tone tone);

    QString text() const { return m_text; }
    QString systemImage() const { return m_systemImage; }
    Tone tone() const { return m_tone; }
    bool isCompact() const { return m_compact; }
    void setContent(const QString& text, const QString& systemImage, Tone tone);

    BCColor foregroundToken() const { return m_foreground; }
    BCColor backgroundToken() const { return m_background; }
    double horizontalPadding() const { return m_compact ? 6 : 8; }
    double minimumHeight() const { return m_compact ? 20 : 24; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Draws the badge as its paint does into `r` (an antialiasing painter): for a surface
    // that draws its badges itself and keeps one hidden to measure and colour them.
    void paint(QPainter& painter, const QRectF& r) const;

protected:
    BCBadge(QWidget* parent, bool compact);
    void paintEvent(QPaintEvent* event) override;
    void setColors(BCColor foreground, BCColor background);
    void setTextOnly(const QString& text, bool bold, double minTextWidth);
    virtual QFont textFont() const;

private:
    // What the badge's text measures in its font; shared by the badges of one text and font.
    struct Measures {
        QFont font;
        QString fontKey;
        QSizeF natural;     // on one line
        double longestWord; // the widest word, where more words wrap
    };
    const Measures& measures() const;
    double leadWidth() const;
    QSizeF textSize(double maxWidth) const;
    void refresh();

    QString m_text;
    QString m_systemImage;
    Tone m_tone = Tone::neutral;
    bool m_compact;
    bool m_bold = false;
    double m_minTextWidth = 0;
    BCColor m_foreground;
    BCColor m_background;
    // Kept until the text, its font or the text size changes; layouts ask again and again.
    mutable std::shared_ptr<const Measures> m_measures;
    mutable int m_measuredTypeSize = -1;
};

class BCPositionBadge : public BCBadge {
    Q_OBJECT
public:
    explicit BCPositionBadge(std::optional<QString> code, bool compact = false, QWidget* parent = nullptr);
    std::optional<QString> code() const { return m_code; }
    // What assistive technologies read in place of the abbreviation.
    static QString accessibilityLabel(const std::optional<QString>& code);
    static std::pair<BCColor, BCColor> colors(const std::optional<QString>& code);

private:
    std::optional<QString> m_code;
};
