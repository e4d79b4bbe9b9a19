#pragma once
// The render idiom of every view: a pure `compute()` builds a small display model from what
// it reads; the reads are tracked by a QProperty binding, so any change of a bindable it
// read (store state, environment, view state) recomputes it. The model is computed and
// applied in one queued step per batch of changes (never inside the writer's
// announcement), and applied only when it differs from the last applied one. A hidden view
// only marks itself dirty and applies when shown again. Where an apply rebuilds the control
// that had the keyboard, the keyboard goes to the one built in its place.
//
//   BCRender<Model> m_render{this, [this] { return compute(*m_store, m_state); },
//                            [this](const Model& m) { apply(m); }};
#include "design/BCFocusReturn.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace bc_render_detail {
// Watches the view for Show and runs the queued apply; not a template so it can be a QObject.
class Driver : public QObject {
public:
    Driver(QWidget* view, std::function<void()> flush);
    void schedule();
    bool isScheduled() const { return m_scheduled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_view;
    std::function<void()> m_flush;
    bool m_scheduled = false;
};
} // namespace bc_render_detail

template <typename Model>
class BCRender {
public:
    BCRender(QWidget* view, std::function<Model()> compute, std::function<void(const Model&)> apply)
        : m_view(view), m_compute(std::move(compute)), m_apply(std::move(apply)),
          m_driver(std::make_unique<bc_render_detail::Driver>(view, [this] { flush(); })) {
        m_notifier = m_changes.addNotifier([this] { m_driver->schedule(); });
        m_driver->schedule(); // the first model
    }
    BCRender(const BCRender&) = delete;
    BCRender& operator=(const BCRender&) = delete;

    // The current model, computed now.
    Model model() const { return m_compute(); }
    // The model last handed to apply(), if any.
    const std::optional<Model>& applied() const { return m_applied; }
    // Applies now, without waiting for the queued step (the view's own actions may need it).
    void flush() {
        if (!m_view)
            return;
        // A view that was shown before and is hidden now waits for its next show.
        if (m_applied && m_view->isHidden())
            return;
        Model next = track();
        if (m_applied && *m_applied == next)
            return;
        m_applied = next;
        // A view that builds its controls anew gives the keyboard to the one in the old one's place.
        BCFocusReturn::keepAcross(m_view, [this] { m_apply(*m_applied); });
    }

private:
    // Computes the model inside a binding, so that every bindable read is tracked. The
    // first change of anything it read re-evaluates the binding inside the writer's
    // announcement: there it reads nothing, only queues the next flush, and so tracks
    // nothing until that flush computes afresh. `compute` thus never runs inside another
    // object's announcement, where Qt 6.4 goes wrong when a binding reads a property of the
    // announcing object for the first time (its binding table grows under the notification:
    // an observer is skipped, or freed memory is read).
    Model track() {
        m_armed = true;
        m_computed.reset();
        m_changes.setBinding([this] {
            if (!m_armed) {
                m_driver->schedule(); // also when an update group holds the notifier back
                return ++m_generation;
            }
            m_armed = false;
            m_computed = m_compute();
            return m_generation;
        });
        (void)m_changes.value();
        Model next = m_computed ? std::move(*m_computed) : m_compute();
        m_computed.reset();
        return next;
    }

    QPointer<QWidget> m_view;
    std::function<Model()> m_compute;
    std::function<void(const Model&)> m_apply;
    std::unique_ptr<bc_render_detail::Driver> m_driver;
    std::optional<Model> m_applied;
    std::optional<Model> m_computed;
    quint64 m_generation = 0;
    bool m_armed = false;
    // Declared last: the binding and its notifier go before what they call.
    QProperty<quint64> m_changes;
    QPropertyNotifier m_notifier;
};
