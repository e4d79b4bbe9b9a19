/*
 * Shows the running score as one line: set badge, home name and points, a colon, away points and
 * name, then the rally. compute() turns the current set and the two names into a plain model
 * without touching a widget, and apply() writes that model to the labels. refresh() joins the two;
 * it runs once in the constructor and again for each batch of changes the workspace watch reports.
 * The labels must exist before the first refresh(), so it stands at the end of the constructor.
 */
#include "scouting/rally/ScoutTheaterScore.h"

#include "design/BCAccessible.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/RallyWorkspaceWatch.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

QFont theaterScoreBadgeFont() { return RallyViewSupport::styleFont(BC::TextStyle::caption, QFont::DemiBold); }
QFont theaterScoreNameFont() { return RallyViewSupport::styleFont(BC::TextStyle::callout, QFont::DemiBold); }
QFont theaterScoreCaption() { return BC::font(BC::TextStyle::caption, QFont::Normal); }

// The set badge: white text on a "CardBlue" capsule.
class TheaterScoreBadge : public BCTextLabel {
public:
    explicit TheaterScoreBadge(QWidget* parent)
        : BCTextLabel(QString(), theaterScoreBadgeFont, BCColor::fixed(0xFFFFFF, 1), parent) {
        setContentsMargins(6, 2, 6, 2);
        setTextFormat(Qt::PlainText);
        setWordWrap(false); // "Set 1" on one line at every text size
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // This painter must end before the base class opens its own on the same widget, hence
            // the inner block; the capsule is drawn first so that the text lies on top.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            // A radius of half the height rounds the ends fully: a badge 20 high gets a radius of
            // 10.
            p.fillPath(BC::roundedRect(QRectF(rect()), height() / 2.0),
                       RallyViewSupport::resolved(this, BC::Assets::cardBlue));
        }
        BCTextLabel::paintEvent(event);
    }
};

} // namespace

ScoutTheaterScore::Model ScoutTheaterScore::compute(const std::optional<CurrentSet>& current, const QString& homeName,
                                                    const QString& awayName) {
    Model m;
    m.homeName = homeName;
    m.awayName = awayName;
    // No set has begun: the scores keep their 0, and serving and rally stay empty, so apply()
    // shows neither a ball nor a rally text.
    if (!current) {
        m.badge = QStringLiteral("No set");
        m.accessibleLabel = QStringLiteral("No set started");
        return m;
    }
    m.badge = QStringLiteral("Set ") + QString::number(current->number);
    m.homeScore = current->homeScore;
    m.awayScore = current->awayScore;
    m.serving = current->servingSide;
    // A set with a result has no rally being played, so the field stays empty and its label is
    // hidden.
    if (!current->result)
        m.rally = QStringLiteral("Rally ") + QString::number(current->rallyNumber);
    const QString server = current->servingSide == ScoutSide::home ? homeName : awayName;
    // Spoken as whole sentences, for example "Set 2, Rally 19. Lions 10, Bears 8. Lions serving."
    // at 10 to 8 with home serving.
    m.accessibleLabel = QStringLiteral("Set ") + QString::number(current->number) + QStringLiteral(", Rally ") +
                        QString::number(current->rallyNumber) + QStringLiteral(". ") + homeName + QLatin1Char(' ') +
                        QString::number(current->homeScore) + QStringLiteral(", ") + awayName + QLatin1Char(' ') +
                        QString::number(current->awayScore) + QStringLiteral(". ") + server +
                        QStringLiteral(" serving.");
    return m;
}

ScoutTheaterScore::ScoutTheaterScore(ScoutingWorkspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("scoutTheaterScore"));
    BCAccessible::setCombined(this, true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_badge = new TheaterScoreBadge(this);
    m_badge->setObjectName(QStringLiteral("scoutTheaterSetBadge"));
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    // Builds one team's part and takes the member pointers by reference because it creates the
    // widgets they point to. The away side is laid out in mirror order, so both scores stand next
    // to the colon and each ball lies between score and name.
    const auto group = [this, row](BCClampedText*& name, BCSymbolLabel*& ball, BCTextLabel*& score, bool home) {
        auto* box = new QHBoxLayout;
        box->setSpacing(6);
        // One line; a name too long for the space is cut at its tail.
        name = new BCClampedText(QString(), 1, theaterScoreNameFont, BC::Assets::primaryText, this);
        ball = new BCSymbolLabel(QStringLiteral("volleyball.fill"), theaterScoreCaption, BC::Assets::rallyBlue, this);
        score = new BCTextLabel(QString(), BC::Typography::title2, BC::Assets::primaryText, this);
        score->setTextFormat(Qt::PlainText);
        if (home) {
            box->addWidget(name);
            box->addWidget(ball);
            box->addWidget(score);
        } else {
            box->addWidget(score);
            box->addWidget(ball);
            box->addWidget(name);
        }
        row->addLayout(box);
    };
    group(m_homeName, m_homeBall, m_homeScore, true);
    m_homeName->setObjectName(QStringLiteral("scoutTheaterHomeName"));
    m_homeScore->setObjectName(QStringLiteral("scoutTheaterHomeScore"));
    m_homeBall->setObjectName(QStringLiteral("scoutTheaterHomeBall"));
    auto* separator = new BCTextLabel(QStringLiteral(":"), BC::Typography::title3, BC::Assets::secondaryText, this);
    row->addWidget(separator);
    group(m_awayName, m_awayBall, m_awayScore, false);
    m_awayName->setObjectName(QStringLiteral("scoutTheaterAwayName"));
    m_awayScore->setObjectName(QStringLiteral("scoutTheaterAwayScore"));
    m_awayBall->setObjectName(QStringLiteral("scoutTheaterAwayBall"));
    m_rally = new BCTextLabel(QString(), theaterScoreCaption, BC::Assets::secondaryText, this);
    m_rally->setObjectName(QStringLiteral("scoutTheaterRally"));
    m_rally->setTextFormat(Qt::PlainText);
    m_rally->setWordWrap(false); // the names give up their room first
    row->addWidget(m_rally);

    // A child of this widget, so the watch and its callback end with it.
    new RallyWorkspaceWatch(workspace, this, [this] { refresh(); });
    refresh();
}

void ScoutTheaterScore::refresh() {
    apply(compute(m_workspace.session().state().current, m_workspace.teamName(ScoutSide::home),
                  m_workspace.teamName(ScoutSide::away)));
}

void ScoutTheaterScore::apply(const Model& model) {
    m_model = model;
    m_badge->setText(model.badge);
    m_homeName->setFullText(model.homeName);
    m_awayName->setFullText(model.awayName);
    m_homeScore->setText(QString::number(model.homeScore));
    m_awayScore->setText(QString::number(model.awayScore));
    // The serving side is optional: when empty it equals neither side, so both balls are hidden.
    m_homeBall->setVisible(model.serving == ScoutSide::home);
    m_awayBall->setVisible(model.serving == ScoutSide::away);
    m_rally->setVisible(model.rally.has_value());
    m_rally->setText(model.rally.value_or(QString()));
    setAccessibleName(model.accessibleLabel);
    BCAccessible::setLabel(this, model.accessibleLabel);
}
