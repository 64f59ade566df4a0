#pragma once
// Answers Qt's real print dialog as a user would, for as long as the object
// lives: every interval milliseconds it looks whether the dialog is the
// active modal window, and the first time it is, calls answer with it,
// which is to accept or reject it. PropertiesDialogAnswer does the same for
// the print dialog's properties dialog, from the moment Watch() is called
// (just before its button is clicked).

#include <QApplication>
#include <QPrintDialog>
#include <QTimer>
#include <functional>
#include <utility>

#include "platform/printing/qt_print_dialog_names.h"

namespace kilovue::testing {

class PrintDialogAnswer {
public:
    explicit PrintDialogAnswer(std::function<void(QPrintDialog*)> answer, int interval = 10)
        : answer_(std::move(answer)) {
        timer_.setInterval(interval);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer_.stop();
            answer_(dialog);
        });
        timer_.start();
    }

private:
    std::function<void(QPrintDialog*)> answer_;
    QTimer timer_;
};

class PropertiesDialogAnswer {
public:
    explicit PropertiesDialogAnswer(std::function<void(QDialog*)> answer, int interval = 10)
        : answer_(std::move(answer)) {
        timer_.setInterval(interval);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->inherits(qt_print_dialog::kPropertiesDialogClass)) return;
            timer_.stop();
            answer_(dialog);
        });
    }

    void Watch() { timer_.start(); }

private:
    std::function<void(QDialog*)> answer_;
    QTimer timer_;
};

}  // namespace kilovue::testing
