// The brand-art library: QSvgRenderer behind BrandArtCore. Only this library links
// Qt Svg; it links none of our libraries.
#include "design/BrandArtCore.h"

#include <QSvgRenderer>

namespace {

class SvgBrandArtCore final : public BrandArtCore {
public:
    explicit SvgBrandArtCore(const QString& fileName) : m_renderer(fileName) {}

    bool isValid() const override { return m_renderer.isValid(); }
    QSizeF defaultSize() const override { return QSizeF(m_renderer.defaultSize()); }
    void render(QPainter& painter, const QRectF& target) override { m_renderer.render(&painter, target); }

private:
    QSvgRenderer m_renderer;
};

} // namespace

extern "C" Q_DECL_EXPORT BrandArtCore* brindlecot_make_brand_art_core(const QString& fileName) {
    return new SvgBrandArtCore(fileName);
}
