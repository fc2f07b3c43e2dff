#pragma once
// Keeps an add form from publishing the same thing twice: after a stored
// add the form's send button stays off until the user changes something on
// the form (types, picks a choice in a list, toggles a tick-box), so a
// second press on send sends nothing. A press on another button is no change
// by itself: a picker opened and cancelled leaves send off. What such a
// button changes outside the form's inputs (a file or picture picked, a
// generated value) the form reports with noteChange.
//
//   SendLatch::hold(form, form->saveButton());   // after a stored add
//   SendLatch::noteChange(this);                 // a file was picked
//
// The button stays off while held, whatever the form does with it in the
// meantime (a form that shows it again after saving enables it).

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

class SendLatch : public QObject {
    Q_OBJECT
public:
    // Holds send of form until the user changes something on form; the
    // latch of that button is made on first use and kept (a child of form).
    static SendLatch* hold(QWidget* form, QAbstractButton* send);
    // The latch of send, or null when it was never held.
    static SendLatch* of(QAbstractButton* send);

    bool holding() const { return m_holding; }
    // A change the form's inputs do not show (a file picked outside it).
    void release();
    // Releases the latches of the form holding widget (or held inside it):
    // the user changed something the latch cannot see.
    static void noteChange(QWidget* widget);

signals:
    void released();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SendLatch(QWidget* form, QAbstractButton* send);
    void start();
    void watchInputs();

    QPointer<QWidget> m_form;
    QPointer<QAbstractButton> m_send;
    bool m_holding = false;
    QList<QMetaObject::Connection> m_watches;
};
