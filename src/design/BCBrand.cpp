/*
 * Draws the brand artwork and builds the widgets that show it: a scrolling page with band, symbol,
 * heading and content, a claim line and an icon tile. Artwork comes from a library that is opened
 * on first use. renderer() keeps one result per asset name, and painting does nothing where that
 * result is null, so the widgets also stand without their art. On the page, the symbol lies
 * outside the layout and the band positions it whenever the band moves or resizes, or the type
 * size changes.
 */
#include "design/BCBrand.h"

#include "BrandArtPath.h"
#include "base/OnDemandLibrary.h"
#include "design/BCComponentKit.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "design/BrandArtCore.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <memory>

// Q_INIT_RESOURCE must not be used inside a namespace, hence this function at file scope.
static void initBrandResources() {
    Q_INIT_RESOURCE(brand);
}

namespace BCBrandArt {

namespace {
// The brand-art library, opened the first time an artwork is asked for.
std::unique_ptr<BrandArtCore> loadBrandArt(const QString& fileName) {
    // Static, so one library object serves every artwork for as long as the program runs.
    static OnDemandLibrary library(QStringLiteral("libbrindlecot-brand-art.so"),
                                   QStringLiteral(BC_BRAND_ART_BUILD_PATH));
    const auto make = reinterpret_cast<MakeBrandArtCore>(library.resolve("brindlecot_make_brand_art_core"));
    // If the function cannot be resolved, the result is null, just as when it makes nothing.
    // Otherwise the unique_ptr takes over the object.
    return std::unique_ptr<BrandArtCore>(make ? make(fileName) : nullptr);
}

// The returned pointer stays owned by the cache, which never drops an entry, so callers must not
// delete it.
BrandArtCore* renderer(const QString& asset) {
    static QHash<QString, std::shared_ptr<BrandArtCore>> cache;
    static bool initialised = false;
    if (!initialised) {
        // Must come before the first ":/brand/" path is opened, or the file would not be found.
        initBrandResources();
        initialised = true;
    }
    auto it = cache.find(asset);
    if (it == cache.end()) {
        std::shared_ptr<BrandArtCore> r = loadBrandArt(QStringLiteral(":/brand/%1.svg").arg(asset));
        // A missing or invalid artwork is stored as null, so a failure is not tried again at each
        // paint.
        it = cache.insert(asset, r && r->isValid() ? r : nullptr);
    }
    return it.value().get();
}
} // namespace

bool exists(const QString& asset) {
    return renderer(asset) != nullptr;
}

void paint(QPainter& painter, const QRectF& rect, const QString& asset) {
    BrandArtCore* r = renderer(asset);
    if (!r)
        return;
    QSizeF size = r->defaultSize();
    // Fits the art inside `rect` and centres it: a 200 by 100 artwork in a 100 by 100 rectangle
    // becomes 100 by 50 and starts 25 down.
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                        size.width(), size.height());
    // Keeps the render hints, and whatever render() sets, from reaching the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    r->render(painter, target);
    painter.restore();
}

} // namespace BCBrandArt

namespace {

// The luminous band; the symbol is a sibling so it may overhang a short band unclipped.
class BCBrandBand : public QWidget {
public:
    BCBrandBand(QWidget* mark, QWidget* parent) : QWidget(parent), m_mark(mark) {
        setObjectName(QStringLiteral("bc-brand-band"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        BCKit::setHidden(this);
    }

    // The band's geometry can be used directly because band and symbol share a parent. A symbol of
    // 180 on a band 160 high starts (160 - 180) / 2 = -10, so 10 above the band's top.
    void placeMark() {
        const double m = BCBrandHero::displayedMarkSize();
        const int side = static_cast<int>(std::round(m));
        m_mark->setGeometry(geometry().left() + (width() - side) / 2,
                            geometry().top() + (height() - side) / 2, side, side);
        // The band is created after the symbol and would otherwise cover it.
        m_mark->raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        BC::paintGradient(p, QRectF(rect()), BC::Gradients::luminous());
    }
    void resizeEvent(QResizeEvent*) override { placeMark(); }
    // A move without a resize also shifts the band under the symbol, so both events are handled.
    void moveEvent(QMoveEvent*) override { placeMark(); }

private:
    QWidget* m_mark;
};

class BCBrandMark : public QWidget {
public:
    explicit BCBrandMark(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("bc-brand-mark"));
        // Clicks on the symbol pass through to what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        BCKit::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        BCBrandArt::paint(p, QRectF(rect()), QStringLiteral("BrandSymbolLuminous"));
    }
};

} // namespace

// ---- BCBrandHero ---------------------------------------------------------------------

BCBrandHero::BCBrandHero(const QString& heading, bool showsClaim, QWidget* content, QWidget* parent)
    : BCCanvas(parent), m_content(content) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // a page container, no Tab stop of its own
    // The column takes the viewport's width, so text wraps to it and only vertical scrolling is
    // needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false); // the canvas shows through
    outer->addWidget(m_scroll);

    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Created before the band, which takes the pointer, and not added to `stack`, since
    // placeMark() sets its geometry.
    m_mark = new BCBrandMark(column);
    m_band = new BCBrandBand(m_mark, column);
    stack->addWidget(m_band);

    auto* headingBlock = new QWidget(column);
    headingBlock->setObjectName(QStringLiteral("bc-brand-heading-block"));
    auto* headingColumn = new QVBoxLayout(headingBlock);
    headingColumn->setContentsMargins(20, 24, 20, 0);
    headingColumn->setSpacing(6);
    m_heading = new BCTextLabel(heading, &BC::Typography::title2, BC::Colors::ink, headingBlock);
    m_heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_heading->setAccessibleName(heading);
    BCKit::setHeading(m_heading);
    headingColumn->addWidget(m_heading);
    if (showsClaim) {
        m_claim = new BCClaim(headingBlock);
        headingColumn->addWidget(m_claim, 0, Qt::AlignHCenter);
    }
    stack->addWidget(headingBlock);

    auto* contentBlock = new QWidget(column);
    contentBlock->setObjectName(QStringLiteral("bc-brand-content-block"));
    auto* contentColumn = new QVBoxLayout(contentBlock);
    contentColumn->setContentsMargins(20, 24, 20, 24);
    contentColumn->setSpacing(0);
    // Adding the content makes it a child of the block, so the page owns it from here. Null leaves
    // just the block's margins.
    if (m_content)
        contentColumn->addWidget(m_content);
    stack->addWidget(contentBlock);
    // Takes up spare height, so that the blocks stay together at the top of a tall window.
    stack->addStretch(1);

    m_scroll->setWidget(column);
    // QScrollArea::setWidget() turns background filling on, so it has to be turned off again after
    // that call.
    m_scroll->widget()->setAutoFillBackground(false);
    // Needs the band and symbol in place, so it runs last; later changes of type size repeat it.
    applyTypeSize();
    BCKit::onTypeSizeChanged(this, [this] { applyTypeSize(); });
}

double BCBrandHero::markSize() {
    return BC::scaled(148, BC::TextStyle::largeTitle);
}

double BCBrandHero::displayedMarkSize() {
    // The symbol grows with the type size only up to 180.
    return std::min(markSize(), 180.0);
}

double BCBrandHero::bandHeight() {
    return BCKit::accessibilitySize() ? 160 : 288;
}

void BCBrandHero::applyTypeSize() {
    m_band->setFixedHeight(static_cast<int>(bandHeight()));
    // Called outright because the symbol's size can change while the band's height does not, and
    // then no resize event comes. The cast holds because the constructor makes m_band a
    // BCBrandBand.
    static_cast<BCBrandBand*>(m_band)->placeMark();
}

// ---- BCClaim -------------------------------------------------------------------------

BCClaim::BCClaim(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new BCTextLabel(text(), &BC::Typography::claim, BC::Colors::muted, this);
    m_label->setWordWrap(false);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFontAdjustment([](QFont& f) {
        // Capitals come from the font alone, so text() and the accessible name keep their mixed
        // case.
        f.setCapitalization(QFont::AllUppercase);
        f.setLetterSpacing(QFont::AbsoluteSpacing, BC::Typography::claimTracking);
    });
    BCKit::setHidden(m_label);
    layout->addWidget(m_label);
    setAccessibleName(text());
}

QString BCClaim::text() {
    return QCoreApplication::translate("BCClaim", "Plan. Play. Grow.");
}

// ---- BCAppIconTile -------------------------------------------------------------------

BCAppIconTile::BCAppIconTile(double size, QWidget* parent) : QWidget(parent), m_size(size) {
    // Rounded up to whole pixels while the art keeps the exact size: 28.5 gives a widget of 29
    // with art 28.5 wide.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    BCKit::setHidden(this);
}

QString BCAppIconTile::assetName() const {
    // The switch is at 40: a tile of 39.5 uses the primary icon, one of exactly 40 the luminous
    // one.
    return m_size < 40 ? QStringLiteral("BrandIconPrimary") : QStringLiteral("BrandIconLuminous");
}

QSize BCAppIconTile::sizeHint() const {
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void BCAppIconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    BCBrandArt::paint(p, QRectF(0, 0, m_size, m_size), assetName());
}
