#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Stands in for the person at the keyboard: each modal dialog that shows is
// handed to the next step, in order. A step must close its dialog, by a queued
// call where closing opens another dialog (a file dialog asking before it
// replaces a file). Dialogs left over once the steps run out are rejected, so a
// test fails instead of hanging.
class ModalDriver : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalDriver(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        qApp->installEventFilter(this);
    }
    ~ModalDriver() override { qApp->removeEventFilter(this); }

    int unexpected() const { return m_unexpected; }
    bool done() const { return m_steps.isEmpty(); }

    // Steps for the common dialogs.
    static Step typeFileName(const QString& name)
    {
        return [name](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit)
                edit->setText(name);
            QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
        };
    }
    static Step reject()
    {
        return [](QWidget* w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); };
    }
    // Reads a message box into `seen` (if given) and presses `button`.
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool busyCursor = false;
    };
    static Step answerBox(QMessageBox::StandardButton button, Box* seen = nullptr)
    {
        return [button, seen](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (seen && box)
                *seen = Box{box->windowTitle(), box->text(), box->icon(), QApplication::overrideCursor() != nullptr};
            QAbstractButton* b = box ? box->button(button) : nullptr;
            if (b)
                QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        };
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && w && w->isWindow() && w->isModal()) {
            // Handled once the dialog's own event loop runs.
            QPointer<QWidget> dialog(w);
            QTimer::singleShot(0, this, [this, dialog] {
                if (dialog && dialog->isVisible())
                    handle(dialog);
            });
        }
        return false;
    }

private:
    void handle(QWidget* w)
    {
        if (m_steps.isEmpty()) {
            ++m_unexpected;
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            return;
        }
        m_steps.takeFirst()(w);
    }

    QList<Step> m_steps;
    int m_unexpected = 0;
};
