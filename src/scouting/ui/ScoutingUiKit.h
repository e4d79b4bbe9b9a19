#pragma once
// Small pieces the scouting views share: display words of skills and qualities,
// the painted entry button, and a watcher that redraws a view once per batch of
// workspace changes.
#include "design/BCSegmentedControl.h"
#include "design/BrindleTokens.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSkill.h"

#include <QAbstractButton>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <functional>

class BCFormLayout;
class ScoutingWorkspace;
class ScoutingSession;

QString scoutSkillName(ScoutSkill skill);
QString scoutSkillCode(ScoutSkill skill);
QString scoutQualitySymbol(ScoutQuality quality);
// The word of a quality for the skill it is entered for ("Ace", "Kill", "Blocked" …).
QString scoutQualityWord(ScoutQuality quality, ScoutSkill skill);

// The font of a scouting text, asked again whenever the text size changes.
using ScoutFont = std::function<QFont()>;

// A plain label drawn in one of the scouting colours, in a font that follows the text size.
QLabel* makeScoutLabel(const QString& text, ScoutFont font, BCColor color, QWidget* parent = nullptr);
void setScoutLabelColor(QLabel* label, BCColor color);

// A label on a rounded rectangle: "CardBlue" with white text when chosen or active,
// "ControlSurface" at rest; an optional inner outline; at least 44 points high. Its fonts
// follow the text size.
class ScoutEntryButton : public QAbstractButton {
    Q_OBJECT
public:
    ScoutEntryButton(const QString& title, ScoutFont font, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle, ScoutFont font);
    void setSymbol(const QString& sfName);
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    void setOutlined(bool outlined);
    bool isOutlined() const { return m_outlined; }
    void setMaximumTextWidth(int width) { m_maxWidth = width; }
    // A row short of room shrinks this button no narrower than its text up to this width.
    void setMinimumTextWidth(int width) { m_minTextWidth = width; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont subtitleFont() const;

    ScoutFont m_subFont;
    QString m_subtitle;
    QString m_symbol;
    bool m_chosen = false;
    bool m_outlined = false;
    int m_maxWidth = 0;
    int m_minTextWidth = 0;
};

// Calls `refresh` once (queued) after any batch of changes of the workspace, its
// session, its draft or the library; the callback runs only while `owner` lives.
class ScoutWorkspaceWatcher : public QObject {
    Q_OBJECT
public:
    ScoutWorkspaceWatcher(ScoutingWorkspace& workspace, QObject* owner, std::function<void()> refresh);
    // Runs the refresh now (first appearance, tests).
    void refreshNow();
    // Asks for a refresh after the current batch.
    void schedule();

private:
    void watchSession();
    ScoutingWorkspace& m_workspace;
    std::function<void()> m_refresh;
    QList<QMetaObject::Connection> m_sessionConnections;
    bool m_queued = false;
};

// A segmented choice of a few options, each a title and an integer value: the kit's control
// with the first option chosen, which reports a change of value (not a choice that repeats it).
class ScoutSegmented : public BCSegmentedControl {
    Q_OBJECT
public:
    using Option = std::pair<QString, int>;
    ScoutSegmented(const QString& title, const QList<Option>& options, QWidget* parent = nullptr);
    int value() const { return m_value; }
    // Chooses `value` (one of the options' values) and reports it when it changes.
    void setValue(int value);
    QAbstractButton* option(int index) const { return segment(index); }
    qsizetype count() const { return segmentCount(); }

Q_SIGNALS:
    void valueChanged(int value);

private:
    int m_value = -1;
};

// One section of a sheet's form: a header, its rows, an optional footer.
class ScoutFormSection : public QWidget {
    Q_OBJECT
public:
    ScoutFormSection(const QString& header, QWidget* parent = nullptr);
    void setHeader(const QString& header);
    QString header() const;
    void setFooter(const QString& footer);
    void addRow(QWidget* row);
    void addRow(const QString& label, QWidget* field);
    BCFormLayout* form() const { return m_form; }

private:
    QLabel* m_header;
    QLabel* m_footer = nullptr;
    BCFormLayout* m_form;
};

// The workspace's failure text as the last row of a sheet, in "NotGoing"; hidden without one.
QLabel* makeScoutFailureRow(QWidget* parent);
void showScoutFailure(QLabel* row, const std::optional<QString>& failure);
