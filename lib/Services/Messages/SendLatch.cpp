/*
 * Disables a send button and keeps it disabled until an input of its form reports a change. The
 * hold function finds or creates the button's latch, which then connects to the inputs present at
 * that moment. The first signal from one of them, or a noteChange call, leads to release, which
 * drops the connections and enables the button. Meanwhile an event filter on the button undoes
 * attempts to enable it.
 */
#include "Services/Messages/SendLatch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

SendLatch::SendLatch(QWidget* form, QAbstractButton* send) : QObject(form), m_form(form), m_send(send)
{
    setObjectName(QStringLiteral("sendLatch"));
    send->installEventFilter(this);
}

SendLatch* SendLatch::of(QAbstractButton* send)
{
    if (!send)
        return nullptr;
    // A latch is a direct child of its form, so each ancestor of the button is tried as a possible
    // form.
    for (QWidget* w = send->parentWidget(); w; w = w->parentWidget()) {
        for (auto* latch : w->findChildren<SendLatch*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (latch->m_send == send)
                return latch;
        }
    }
    return nullptr;
}

SendLatch* SendLatch::hold(QWidget* form, QAbstractButton* send)
{
    if (!form || !send)
        return nullptr;
    SendLatch* latch = of(send);
    if (!latch)
        latch = new SendLatch(form, send);
    latch->start();
    return latch;
}

void SendLatch::start()
{
    m_holding = true;
    if (m_send)
        m_send->setEnabled(false);
    watchInputs();
}

void SendLatch::watchInputs()
{
    // Holding again while already held would otherwise connect each input twice.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    if (!m_form)
        return;
    // Signals the user's own edits raise; the form's own filling (after a
    // save, before the hold) is over by now.
    const auto changed = [this] { release(); };
    for (QLineEdit* edit : m_form->findChildren<QLineEdit*>())
        m_watches.append(connect(edit, &QLineEdit::textEdited, this, changed));
    // Unlike textEdited, textChanged also fires for text set by code, so such an edit must be
    // filled before the hold.
    for (QPlainTextEdit* edit : m_form->findChildren<QPlainTextEdit*>())
        m_watches.append(connect(edit, &QPlainTextEdit::textChanged, this, changed));
    for (QTextEdit* edit : m_form->findChildren<QTextEdit*>())
        m_watches.append(connect(edit, &QTextEdit::textChanged, this, changed));
    for (QComboBox* box : m_form->findChildren<QComboBox*>())
        m_watches.append(connect(box, &QComboBox::activated, this, changed));
    for (QDateTimeEdit* box : m_form->findChildren<QDateTimeEdit*>())
        m_watches.append(connect(box, &QDateTimeEdit::editingFinished, this, changed));
    // A tick-box or a chip is a choice; a plain button (a picker, a
    // generator) is not a change by itself, only what it does is, which
    // its form reports (noteChange).
    for (QAbstractButton* button : m_form->findChildren<QAbstractButton*>()) {
        if (button != m_send && button->isCheckable())
            m_watches.append(connect(button, &QAbstractButton::toggled, this, changed));
    }
}

void SendLatch::noteChange(QWidget* widget)
{
    if (!widget)
        return;
    // This finds latches of widget itself and of forms inside it; the loop below adds those of
    // enclosing forms.
    QList<SendLatch*> latches = widget->findChildren<SendLatch*>();
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        for (SendLatch* latch : above->findChildren<SendLatch*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (latch->m_form && latch->m_form->isAncestorOf(widget))
                latches.append(latch);
        }
    }
    for (SendLatch* latch : std::as_const(latches))
        latch->release();
}

void SendLatch::release()
{
    if (!m_holding)
        return;
    // Cleared before the button is enabled, or eventFilter would turn it off again at once.
    m_holding = false;
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    if (m_send)
        m_send->setEnabled(true);
    emit released();
}

// Disabling the button here raises another EnabledChange, but isEnabled is false by then, so the
// filter does not repeat itself.
bool SendLatch::eventFilter(QObject* watched, QEvent* event)
{
    // The form may enable its button again when its save ends; held, it
    // stays off.
    if (m_holding && watched == m_send && event->type() == QEvent::EnabledChange && m_send->isEnabled())
        m_send->setEnabled(false);
    return QObject::eventFilter(watched, event);
}
