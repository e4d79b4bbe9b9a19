#pragma once
// The render idiom of every view: a pure `compute()` builds a small display model from what
// it reads; the reads are tracked by a QProperty binding, so any change of a bindable it
// read (store state, environment, view state) recomputes it. The model is applied in one
// queued step per batch of changes, and only when it differs from the last applied one.
// A hidden view only marks itself dirty and applies when shown again.
//
//   BCRender<Model> m_render{this, [this] { return compute(*m_store, m_state); },
//                            [this](const Model& m) { apply(m); }};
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
        : m_view(view), m_apply(std::move(apply)),
          m_driver(std::make_unique<bc_render_detail::Driver>(view, [this] { flush(); })) {
        m_model.setBinding(std::move(compute));
        m_notifier = m_model.addNotifier([this] { m_driver->schedule(); });
        m_driver->schedule(); // the first model
    }
    BCRender(const BCRender&) = delete;
    BCRender& operator=(const BCRender&) = delete;

    // The current model (computed now if anything it read changed).
    Model model() const { return m_model.value(); }
    // The model last handed to apply(), if any.
    const std::optional<Model>& applied() const { return m_applied; }
    // Applies now, without waiting for the queued step (the view's own actions may need it).
    void flush() {
        if (!m_view)
            return;
        // A view that was shown before and is hidden now waits for its next show.
        if (m_applied && m_view->isHidden())
            return;
        Model next = m_model.value();
        if (m_applied && *m_applied == next)
            return;
        m_applied = next;
        m_apply(*m_applied);
    }

private:
    QPointer<QWidget> m_view;
    std::function<void(const Model&)> m_apply;
    QProperty<Model> m_model;
    QPropertyNotifier m_notifier;
    std::optional<Model> m_applied;
    std::unique_ptr<bc_render_detail::Driver> m_driver;
};
