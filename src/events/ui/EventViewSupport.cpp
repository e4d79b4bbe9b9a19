#include "events/ui/EventViewSupport.h"

#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace eventsui {

TaskKeeper& detachedTasks() {
    static TaskKeeper keeper;
    return keeper;
}

RecoveryBlock::RecoveryBlock(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(6);
    m_title = new BCTextLabel(title, [] { return BC::Typography::headline(); }, BC::Colors::ink, this);
    m_title->setObjectName("recovery-title");
    m_message = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, this);
    m_message->setObjectName("recovery-message");
    for (auto* label : {m_title, m_message})
        label->setTextFormat(Qt::PlainText);
    m_retry = new BCButton("Try again", "arrow.clockwise", BCButton::Variant::secondary, BCButton::Size::small, false,
                           false, [this] {
                               if (m_action)
                                   m_action();
                           },
                           this);
    m_retry->setObjectName("recovery-retry");
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addWidget(m_retry, 0, Qt::AlignLeft);
}

void RecoveryBlock::setMessage(const QString& message) { m_message->setText(message); }
void RecoveryBlock::setRetry(std::function<void()> retry) { m_action = std::move(retry); }
QString RecoveryBlock::title() const { return m_title->text(); }
QString RecoveryBlock::message() const { return m_message->text(); }

QWidget* progressLine(const QString& label, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    layout->addWidget(new BCPendingIndicator(BC::Colors::muted, row));
    auto* text = new BCTextLabel(label, [] { return BC::Typography::footnote(); }, BC::Colors::muted, row);
    text->setObjectName("progress-label");
    layout->addWidget(text, 1);
    row->setAccessibleName(label);
    return row;
}

} // namespace eventsui
