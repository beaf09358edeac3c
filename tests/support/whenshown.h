#pragma once
// Acting on a modal dialog from a test: the action runs on the dialog of
// the class once the event loop of the dialog about to be shown runs.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

template <class T>
void whenShown(std::function<void(T *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(d);
    });
}
