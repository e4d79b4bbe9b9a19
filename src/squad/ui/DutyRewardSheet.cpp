/*
 * Keeps the coach's choice in a few members and mirrors them into the widgets. Input from a widget
 * goes to setKind(), setAmount() or setNote(); the first two end in refresh(), which writes the
 * state back to the controls, the give button and the error banner. submit() starts runGive(), a
 * coroutine that works on copies and reaches the sheet through a QPointer, since the sheet may be
 * gone when the give ends. m_giving locks the sheet meanwhile, and m_amountShown blocks a give
 * while the amount box shows a text it refuses.
 */
#include "squad/ui/DutyRewardSheet.h"
#include "design/BCRefusal.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCAvatar.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSpinEntry.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

using PlayerCards::RewardKind;

namespace {

// One keeper for all sheets, created on first use. It belongs to no sheet, so a give that is under
// way is not ended by the deletion of the sheet that started it.
TaskKeeper& dutyRewardSheetTasks() {
    static TaskKeeper keeper;
    return keeper;
}

BCColor dutySheetKindColor(RewardKind kind) {
    return kind == RewardKind::teamPoints ? BC::Colors::accent : BC::Colors::violet;
}

BCColor dutySheetKindSurface(RewardKind kind) {
    return kind == RewardKind::teamPoints ? BC::Colors::selected : BC::Colors::violetSurface;
}

QString dutySheetRewardText(RewardKind kind, qint64 amount) {
    return PlayerCards::RewardAmount{kind, amount}.label();
}

BCTextLabel* dutySheetText(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// --- Choice button -------------------------------------------------------------------

DutyRewardChoiceButton::DutyRewardChoiceButton(Shape shape, QWidget* parent) : QAbstractButton(parent), m_shape(shape) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(shape == Shape::row ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The chosen look is set from outside and is not the button's checked state: a click alone changes
// nothing until the sheet's refresh() calls this again.
void DutyRewardChoiceButton::setLook(const QString& text, RewardKind kind, bool chosen) {
    setText(text);
    m_kind = kind;
    m_chosen = chosen;
    BCAccessible::setSelected(this, chosen);
    updateGeometry();
    update();
}

// A row reserves room for the checkmark even when it isn't chosen, so choosing it doesn't change
// its width. The height is at least 44: a text 20 high asks for 32 and gets 44, one 40 high gets
// 52.
QSize DutyRewardChoiceButton::sizeHint() const {
    const QFontMetricsF metrics(BC::Typography::label());
    const double padding = m_shape == Shape::row ? 16 : 12;
    double width = padding * 2 + metrics.horizontalAdvance(text());
    if (m_shape == Shape::row)
        width += 12 + BCIcon::boxSize(BC::Typography::label().pixelSize());
    return {int(std::ceil(width)), std::max(44, int(std::ceil(metrics.height())) + 12)};
}

void DutyRewardChoiceButton::paintEvent(QPaintEvent*) {
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF box(rect());
    const bool row = m_shape == Shape::row;
    if (row)
        p.setBrush((m_chosen ? dutySheetKindSurface(m_kind) : BC::Colors::inset).resolve(scheme));
    else
        p.setBrush((m_chosen ? dutySheetKindColor(m_kind) : BC::Colors::inset).resolve(scheme));
    p.drawPath(BC::roundedRect(box, row ? 12 : box.height() / 2));
    QColor ink;
    if (row)
        ink = (m_chosen ? dutySheetKindColor(m_kind) : BC::Colors::ink).resolve(scheme);
    else
        ink = (m_chosen ? BC::Colors::surface : dutySheetKindColor(m_kind)).resolve(scheme);
    const QFont font = BC::Typography::label();
    p.setFont(font);
    p.setPen(ink);
    const double padding = row ? 16 : 12;
    p.drawText(box.adjusted(padding, 0, -padding, 0), (row ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter,
               text());
    if (row && m_chosen) {
        const double icon = BCIcon::boxSize(font.pixelSize());
        BCIcon::paint(p, QRectF(box.right() - padding - icon, (box.height() - icon) / 2, icon, icon),
                      QStringLiteral("checkmark"), ink, font.pixelSize());
    }
    // The pen is 2 wide and centred on its path, so the path moves in by 1 to keep the ring inside
    // the widget, and the radius shrinks with it: 12 becomes 11 for a row, 22 becomes 21 for a
    // capsule 44 high.
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(BC::Colors::accent.resolve(scheme), 2));
        p.drawPath(BC::roundedRect(box.adjusted(1, 1, -1, -1), row ? 11 : box.height() / 2 - 1));
    }
}

// --- Sheet ---------------------------------------------------------------------------

QString DutyRewardSheet::giveTitle(RewardKind kind, qint64 amount, bool accessibilitySize) {
    if (accessibilitySize)
        return QStringLiteral("Give +") + QString::number(amount);
    return QStringLiteral("Give ") + dutySheetRewardText(kind, amount);
}

QString DutyRewardSheet::noteHint(const QString& memberName) {
    return DutyRewards::firstName(memberName) + QStringLiteral(" sees it with the reward on their Player Card.");
}

DutyRewardSheet::DutyRewardSheet(DutyRewards::Duty duty, Give give, QWidget* parent)
    : BCSheet(QStringLiteral("Reward duty"), parent), m_duty(std::move(duty)), m_give(std::move(give)) {
    setObjectName(QStringLiteral("duty-reward-sheet"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(20);

    // Header: who did which duty, and when.
    auto* header = new QWidget(body);
    BCAccessible::setCombined(header);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    m_avatar = new BCAvatar(m_duty.member.name, std::nullopt, BCAvatar::Size::md, false, header);
    headerRow->addWidget(m_avatar, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(dutySheetText(m_duty.member.name, [] { return BC::Typography::headline(); }, BC::Colors::ink, header));
    lines->addWidget(dutySheetText(m_duty.title + QStringLiteral(" \u00B7 ") + m_duty.context,
                               [] { return BC::Typography::footnote(); }, BC::Colors::muted, header));
    lines->addWidget(dutySheetText(shortWeekdayDayMonthText(m_duty.at), [] { return BC::Typography::footnote(); },
                               BC::Colors::muted, header));
    headerRow->addLayout(lines, 1);
    m_column->addWidget(header);

    // Kind: a segmented control, or a list of full-width rows at accessibility sizes.
    m_kindControl = BCSegmentedControl::create<int>(
        QStringLiteral("Reward"), {0, 1}, 0,
        [](const int& index) { return PlayerCards::label(PlayerCards::allRewardKinds.at(index)); }, body);
    m_kindControl->setObjectName(QStringLiteral("duty-reward-kind"));
    connect(m_kindControl, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& value) { setKind(PlayerCards::allRewardKinds.at(value.toInt())); });
    m_column->addWidget(m_kindControl);
    m_column->addWidget(kindRows());

    // Amount: preset chips and the stepper, on one line when they fit.
    m_amountBox = new QWidget(body);
    // Its width comes from the column, never from the chips: it rearranges them instead.
    m_amountBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_amountBox->installEventFilter(this);
    m_amountLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_amountBox);
    m_amountLayout->setContentsMargins(0, 0, 0, 0);
    m_chipRow = new QHBoxLayout;
    m_chipRow->setSpacing(8);
    for (int preset : presets) {
        auto* chip = new DutyRewardChoiceButton(DutyRewardChoiceButton::Shape::capsule, m_amountBox);
        chip->setObjectName(QStringLiteral("duty-reward-amount-") + QString::number(preset));
        // Both calls are needed: refresh() writes to the stepper only when its value differs from
        // m_amount, so with the amount already at 5, setAmount(5) alone would leave a refused text
        // in the box.
        connect(chip, &QAbstractButton::clicked, this, [this, preset] {
            // The preset fills the box, in place of any text it refused.
            BC::showSpinValue(m_stepper, preset);
            setAmount(preset);
        });
        m_chipRow->addWidget(chip);
        m_chips.append(chip);
    }
    m_amountLayout->addLayout(m_chipRow);
    m_stepper = new BCSpinBox(m_amountBox);
    m_stepper->setObjectName(QStringLiteral("duty-reward-stepper"));
    m_stepper->setAccessibleName(QStringLiteral("Amount"));
    // Range and value are set before the signals are connected: a change at this point would
    // otherwise run setAmount() and refresh() while the give button and other widgets that
    // refresh() uses are still null.
    m_stepper->setRange(minimumAmount, maximumAmount);
    m_stepper->setSingleStep(1);
    m_stepper->setValue(int(m_amount));
    m_stepper->setFont(BC::Typography::label());
    m_stepper->setMinimumHeight(44);
    connect(m_stepper, &QSpinBox::valueChanged, this, [this](int value) { setAmount(value); });
    // A typed amount out of range stays on screen, so the sheet gives nothing until it is mended.
    BC::onShownSpinValue(m_stepper, this, [this](std::optional<int> value) {
        // Without a value m_amount keeps the last good number; this flag is what stops submit()
        // from giving it.
        m_amountShown = value.has_value();
        if (value)
            setAmount(*value);
        else
            refresh();
    });
    m_amountLayout->addWidget(m_stepper, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_column->addWidget(m_amountBox);
    m_amountError = dutySheetText(BC::spinRangeText(*m_stepper), [] { return BC::Typography::footnote(); },
                                  BCRefusal::reasonColor, body);
    m_amountError->setObjectName(QStringLiteral("duty-reward-amount-error"));
    m_amountError->setVisible(false);
    m_column->addWidget(m_amountError);

    // Note.
    m_noteField = new BCTextField(QStringLiteral("Note"), QString(), QStringLiteral("Thanks for helping out!"),
                                  noteHint(m_duty.member.name), std::nullopt, std::nullopt, true, false, body);
    m_noteField->setObjectName(QStringLiteral("duty-reward-note"));
    m_noteField->setCharacterLimit(DutyRewards::noteLimit);
    connect(m_noteField, &BCTextField::textChanged, this, [this](const QString& text) { setNote(text); });
    m_column->addWidget(m_noteField);

    m_bannerSlot = new QVBoxLayout;
    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_bannerSlot);

    m_giveButton = new BCButton(QString(), QStringLiteral("gift.fill"), BCButton::Variant::primary,
                                BCButton::Size::large, true, false, [this] { submit(); }, body);
    m_giveButton->setObjectName(QStringLiteral("duty-reward-give"));
    setDefaultButton(m_giveButton);
    m_column->addWidget(m_giveButton);

    auto* footnote = dutySheetText(QStringLiteral("A reward stays once given, and each duty is rewarded once."),
                               [] { return BC::Typography::footnote(); }, BC::Colors::muted, body);
    footnote->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(footnote);
    m_column->addStretch(1);

    scroll->setWidget(body);
    setContent(scroll);
    resize(520, 640);
    refresh();
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        refresh();
        // A new text size changes the width of chips and stepper, and a resize of the box need not
        // follow, so the fit is measured again here.
        arrangeAmount();
    });
}

QWidget* DutyRewardSheet::kindRows() {
    // Bears the same object name as the segmented control; refresh() shows exactly one of the two,
    // by text size. It has no parent until the column takes it in.
    m_kindList = new QWidget;
    m_kindList->setObjectName(QStringLiteral("duty-reward-kind"));
    auto* rows = new QVBoxLayout(m_kindList);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (RewardKind kind : PlayerCards::allRewardKinds) {
        auto* row = new DutyRewardChoiceButton(DutyRewardChoiceButton::Shape::row, m_kindList);
        row->setObjectName(QStringLiteral("duty-reward-kind-") + coding::raw(kind));
        connect(row, &QAbstractButton::clicked, this, [this, kind] { setKind(kind); });
        rows->addWidget(row);
        m_kindRows.append(row);
    }
    return m_kindList;
}

void DutyRewardSheet::setKind(RewardKind kind) {
    m_kind = kind;
    refresh();
}

void DutyRewardSheet::setAmount(qint64 amount) {
    // Brings any number into 1 to 100: 0 becomes 1 and 250 becomes 100. The casts of m_amount to
    // int rely on this range.
    m_amount = std::clamp<qint64>(amount, minimumAmount, maximumAmount);
    refresh();
}

void DutyRewardSheet::setNote(const QString& note) {
    m_note = DutyRewards::noteLimited(note);
    // Setting the text can bring textChanged and so this method again; the comparison ends that
    // round once field and m_note agree.
    if (m_noteField->text() != m_note)
        m_noteField->setText(m_note);
}

void DutyRewardSheet::submit() {
    // Ignores a press while a give runs, which would start it twice, and while the box shows a
    // refused text, when m_amount is not what the coach sees.
    if (m_giving || !m_amountShown)
        return;
    m_giving = true;
    m_error.reset();
    refresh();
    dutyRewardSheetTasks().keep(runGive(QPointer(this), m_give, m_kind, m_amount, m_note));
}

// Static, with its arguments by value, so that all it needs lives in the coroutine's frame. That
// includes give: the function object has to exist as long as the task it returned may still use
// its captures.
QCoro::Task<void> DutyRewardSheet::runGive(QPointer<DutyRewardSheet> self, Give give, RewardKind kind, qint64 amount,
                                           QString note) {
    std::exception_ptr failure;
    try {
        co_await give(kind, amount, std::move(note));
    } catch (...) {
        failure = std::current_exception();
    }
    // The sheet can be deleted while the give is awaited; no member may be touched before this
    // check.
    if (!self)
        co_return;
    if (!failure) {
        self->m_giving = false;
        // refresh() refused dismissal at the start of the give, and success doesn't run it again,
        // so the refusal is lifted by hand before closing.
        self->setDismissRefused(false);
        self->accept();
        co_return;
    }
    // A cancelled give (the board went away or changed team) shows no banner.
    if (isCancellation(failure))
        self->m_error.reset();
    else
        self->m_error = APIError::userMessage(failure);
    // Cleared before refresh(), which derives the pending look, the cancel button and the
    // dismissal from it.
    self->m_giving = false;
    self->refresh();
}

bool DutyRewardSheet::amountIsNarrow() const {
    return m_amountLayout->direction() == QBoxLayout::TopToBottom;
}

bool DutyRewardSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_amountBox && event->type() == QEvent::Resize)
        arrangeAmount();
    return BCSheet::eventFilter(watched, event);
}

// Chips and stepper on one line when they fit the column, else the chips above the
// stepper, which then shows its label.
void DutyRewardSheet::arrangeAmount() {
    int wide = 0;
    // The added 8 per chip covers the gaps between chips and the one before the stepper. Chips of
    // 50, 50 and 60 need 184; with a stepper of 100 that is 284, so a box 280 wide stacks them and
    // one 284 wide doesn't.
    for (DutyRewardChoiceButton* chip : m_chips)
        wide += chip->sizeHint().width() + 8;
    // Measured without the label: setting a prefix rewrites the shown text, which would wipe
    // what is being typed, so the prefix is only set when it changes.
    wide += m_stepper->sizeHint().width() - m_stepper->fontMetrics().horizontalAdvance(m_stepper->prefix());
    // At width 0 there is nothing to measure against yet; the parts stay on one line until a
    // resize brings a real width.
    const bool narrow = wide > m_amountBox->width() && m_amountBox->width() > 0;
    m_amountLayout->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_amountLayout->setSpacing(narrow ? 12 : 8);
    const QString prefix = narrow ? QStringLiteral("Amount: ") : QString();
    if (m_stepper->prefix() != prefix)
        m_stepper->setPrefix(prefix);
}

void DutyRewardSheet::refresh() {
    const bool large = BCEnvironment::instance().isAccessibilitySize();
    m_avatar->setVisible(!large);
    m_kindControl->setVisible(!large);
    m_kindList->setVisible(large);
    m_kindControl->setSelection(int(m_kind == RewardKind::teamPoints ? 0 : 1));
    for (qsizetype i = 0; i < m_kindRows.size(); ++i) {
        const RewardKind kind = PlayerCards::allRewardKinds.at(i);
        m_kindRows.at(i)->setLook(PlayerCards::label(kind), kind, kind == m_kind);
    }
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const int preset = presets.at(i);
        // A chip is lit by the amount, however it was set: typing 10 marks +10, and 7 marks none.
        m_chips.at(i)->setLook(QStringLiteral("+") + QString::number(preset), m_kind, m_amount == preset);
        BCAccessible::setLabel(m_chips.at(i), QStringLiteral("+") + QString::number(preset) + u' ' +
                                                  PlayerCards::label(m_kind));
    }
    // setValue() emits valueChanged, which leads through setAmount() back here; the second pass
    // finds equal numbers and stops. The test also leaves a text being typed alone when its value
    // is already m_amount.
    if (m_stepper->value() != m_amount)
        m_stepper->setValue(int(m_amount));
    BCAccessible::setValue(m_stepper, dutySheetRewardText(m_kind, m_amount));
    m_amountError->setVisible(!m_amountShown);
    BCRefusal::apply(m_giveButton, m_amountShown ? std::nullopt : std::optional(BC::spinRangeText(*m_stepper)), m_giving);
    // With a refused text on screen, title and label name no amount, because m_amount still holds
    // an earlier one.
    if (m_amountShown) {
        m_giveButton->setTitle(giveTitle(m_kind, m_amount, large));
        BCAccessible::setLabel(m_giveButton, QStringLiteral("Give ") + dutySheetRewardText(m_kind, m_amount) +
                                                 QStringLiteral(" to ") + m_duty.member.name);
    } else {
        m_giveButton->setTitle(QStringLiteral("Give"));
        BCAccessible::setLabel(m_giveButton, QStringLiteral("Give to ") + m_duty.member.name);
    }
    m_giveButton->setPending(m_giving);
    cancelButton()->setEnabled(!m_giving);
    setDismissRefused(m_giving);
    // A banner goes when the error is cleared or its text differs, and stays when the same text is
    // still due. The pointer must be nulled, as the next test decides by it whether to build a new
    // one.
    if (m_banner && (!m_error || m_banner->messageLabel()->text() != *m_error)) {
        delete m_banner;
        m_banner = nullptr;
    }
    if (m_error && !m_banner) {
        m_banner = new BCBanner(QString::fromUtf8("Couldn’t give the reward"), *m_error, BCBanner::Tone::danger);
        m_banner->setObjectName(QStringLiteral("duty-reward-error"));
        m_bannerSlot->addWidget(m_banner);
    }
}
