#include "design/BCComboBox.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cmath>

namespace {

struct HintKey {
    const QStyle* style = nullptr;
    QFont font;
    int dpi = 0;
    QStringList texts;
    QList<qint64> icons; // each choice's icon, by its cache key (0: none)
    QSize iconSize;
    int policy = 0;
    int leastLength = 0;
    QString placeholder;
    bool frame = true;
    bool editable = false;
    int direction = 0;
    bool least = false; // the minimum size hint, not the size hint

    bool operator==(const HintKey&) const = default;
};

size_t qHash(const HintKey& key, size_t seed = 0) {
    return qHashMulti(seed, quintptr(key.style), key.font, key.dpi, key.texts, key.icons, key.iconSize.width(),
                      key.iconSize.height(), key.policy, key.leastLength, key.placeholder, key.frame, key.editable,
                      key.direction, key.least);
}

// Sizes kept before they are all dropped: far more than the program's menus.
constexpr qsizetype keptLimit = 256;

QHash<HintKey, QSize>& kept() {
    static auto* const hints = new QHash<HintKey, QSize>; // fonts must not outlive the font machinery
    return *hints;
}

// The styles sizes were kept for: one that goes takes them all along, so that another made at
// its address finds none of its sizes.
void watchStyle(const QStyle* style) {
    static QSet<const QStyle*> watched;
    if (watched.contains(style))
        return;
    watched.insert(style);
    QObject::connect(style, &QObject::destroyed, [style] {
        watched.remove(style);
        kept().clear();
    });
}

HintKey keyOf(const QComboBox* box, bool least) {
    HintKey key;
    key.style = box->style();
    key.font = box->font();
    key.dpi = box->logicalDpiY();
    key.texts.reserve(box->count());
    key.icons.reserve(box->count());
    for (int i = 0; i < box->count(); ++i) {
        key.texts.append(box->itemText(i));
        const QIcon icon = box->itemIcon(i);
        key.icons.append(icon.isNull() ? 0 : icon.cacheKey());
    }
    key.iconSize = box->iconSize();
    key.policy = int(box->sizeAdjustPolicy());
    key.leastLength = box->minimumContentsLength();
    key.placeholder = box->placeholderText();
    key.frame = box->hasFrame();
    key.editable = box->isEditable();
    key.direction = int(box->layoutDirection());
    key.least = least;
    return key;
}

} // namespace

QSize BCComboBox::sizeHint() const { return hint(false); }

QSize BCComboBox::minimumSizeHint() const {
    if (!m_least)
        m_least = hint(true);
    return *m_least;
}

void BCComboBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange)
        m_least.reset();
    QComboBox::changeEvent(event);
}

QSize BCComboBox::hint(bool least) const {
    // Sized to its current choice, the menu's size follows what is chosen.
    if (!least && sizeAdjustPolicy() == QComboBox::AdjustToContents)
        return QComboBox::sizeHint();
    HintKey key = keyOf(this, least);
    QHash<HintKey, QSize>& hints = kept();
    if (const auto found = hints.constFind(key); found != hints.cend())
        return *found;
    const QSize size = measure(least);
    if (hints.size() >= keptLimit)
        hints.clear();
    watchStyle(key.style);
    hints.insert(std::move(key), size);
    return size;
}

// As the stock combo box measures, from what it shows now: the widest choice (with its icon)
// or the least contents length, the placeholder, a line's height, and what the style adds.
QSize BCComboBox::measure(bool least) const {
    QSize size;
    bool hasIcon = sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon;
    const QSize icons = iconSize();
    const QFontMetrics& metrics = fontMetrics();
    if (!least || minimumContentsLength() == 0) {
        if (sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon) {
            if (count() == 0)
                size.rwidth() = 7 * metrics.horizontalAdvance(u'x');
            for (int i = 0; i < count(); ++i) {
                const int text = metrics.boundingRect(itemText(i)).width();
                if (!itemIcon(i).isNull()) {
                    hasIcon = true;
                    size.setWidth(std::max(size.width(), text + icons.width() + 4));
                } else {
                    size.setWidth(std::max(size.width(), text));
                }
            }
        }
    } else {
        for (int i = 0; i < count() && !hasIcon; ++i)
            hasIcon = !itemIcon(i).isNull();
    }
    if (minimumContentsLength() > 0)
        size.setWidth(std::max(size.width(), minimumContentsLength() * metrics.horizontalAdvance(u'X') +
                                                 (hasIcon ? icons.width() + 4 : 0)));
    if (!placeholderText().isEmpty())
        size.setWidth(std::max(size.width(), metrics.boundingRect(placeholderText()).width()));
    size.setHeight(std::max(int(std::ceil(QFontMetricsF(metrics).height())), 14) + 2);
    if (hasIcon)
        size.setHeight(std::max(size.height(), icons.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, size, this);
}

QHBoxLayout* labelledPickerRow(const QString& text, QComboBox* picker) {
    auto* row = new QHBoxLayout;
    // The settings' own label look: every control of a settings form is labelled alike.
    auto* label = new BCTextLabel(text, [] { return BC::Typography::subheadline(); }, BC::Colors::muted);
    label->setBuddy(picker);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(picker);
    return row;
}
