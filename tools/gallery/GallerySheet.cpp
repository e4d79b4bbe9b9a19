#include "GallerySheet.h"

#include "design/BCTextLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <algorithm>

GallerySheet::GallerySheet(const QString& title, int width) : m_width(width) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(12);
    auto* heading = new BCTextLabel(title, &BC::Typography::title1, BC::Colors::ink, this);
    m_column->addWidget(heading);
    setFixedWidth(width);
}

void GallerySheet::section(const QString& title, int columns) {
    auto* label = new BCTextLabel(title, &BC::Typography::headline, BC::Colors::muted, this);
    m_column->addSpacing(8);
    m_column->addWidget(label);
    // Columns share the page's width like the columns of a screen: each cell gets its column's
    // width and the height it asks for at that width.
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(16);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
    m_column->addLayout(m_grid);
    m_columns = columns;
    m_count = 0;
}

namespace {
// A column of a fixed width: its height is the height its content needs at that width, whatever
// width the cell offers. (It has no layout of its own: a layout item asks a widget's layout
// directly, at the offered width.)
class FixedColumn : public QWidget {
public:
    FixedColumn(QWidget* content, int width, QWidget* parent) : QWidget(parent), m_content(content), m_width(width) {
        setFixedWidth(width);
        content->setParent(this);
        QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override {
        const int h =
            m_content->hasHeightForWidth() ? m_content->heightForWidth(m_width) : m_content->sizeHint().height();
        return std::clamp(h, m_content->minimumHeight(), m_content->maximumHeight());
    }
    QSize sizeHint() const override { return {m_width, heightForWidth(m_width)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest)
            updateGeometry(); // the content's height may have changed
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        m_content->setGeometry(rect());
    }

private:
    QWidget* m_content;
    int m_width;
};
} // namespace

void GallerySheet::add(QWidget* sample, const QString& caption, int width) {
    if (!m_grid)
        section(QString());
    auto* cell = new QWidget(this);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    sample->setParent(cell);
    if (width > 0) {
        // A column of that width, as a screen would give it.
        layout->addWidget(new FixedColumn(sample, width, cell), 0, Qt::AlignLeft);
    } else if (!qobject_cast<QAbstractButton*>(sample) &&
               (sample->hasHeightForWidth() || (sample->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag))) {
        layout->addWidget(sample); // takes the column's width
    } else {
        layout->addWidget(sample, 0, Qt::AlignLeft); // a control at its own size
    }
    auto* text = new BCTextLabel(caption, &BC::Typography::footnote, BC::Colors::subtle, cell);
    layout->addWidget(text);
    // Top-aligned: the cell gets the height it needs at its column's width.
    m_grid->addWidget(cell, m_count / m_columns, m_count % m_columns, Qt::AlignTop);
    ++m_count;
}

namespace {
class PixmapView : public QWidget {
public:
    explicit PixmapView(QPixmap pixmap) : m_pixmap(std::move(pixmap)) {
        setFixedSize((QSizeF(m_pixmap.size()) / m_pixmap.devicePixelRatio()).toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, m_pixmap);
    }

private:
    QPixmap m_pixmap;
};
} // namespace

QWidget* gallerySnapshot(QWidget* sample, const std::function<void(QWidget*)>& prepare, int width, int pad) {
    auto* stage = new BCCanvas;
    stage->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(stage);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->addWidget(sample);
    if (width > 0)
        stage->setFixedWidth(width + 2 * pad);
    stage->show();
    stage->adjustSize();
    QApplication::setActiveWindow(stage);
    QCoreApplication::processEvents();
    // Activation focuses the first control; only `prepare` decides what has focus.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    if (prepare)
        prepare(sample);
    QCoreApplication::processEvents();
    const QPixmap pixmap = stage->grab();
    stage->hide();
    delete stage;
    QCoreApplication::processEvents();
    return new PixmapView(pixmap);
}
