// SPDX-License-Identifier: MIT
#include "ui/common/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace tarvesko {
namespace {

// Waits as an event filter for the window's first paint event, then runs the work from the event
// loop and deletes itself; as the window's child it goes with the window, and the pending call
// with it.
class FirstPaintWatch final : public QObject {
  public:
    FirstPaintWatch(QWidget& window, std::function<void()> work)
        : QObject(&window), work_(std::move(work)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Later paint events must not queue the work a second time.
            watched->removeEventFilter(this);
            // Once the painting is done, not in the middle of it.
            QTimer::singleShot(0, this, [this] {
                std::exchange(work_, nullptr)();
                deleteLater();
            });
        }
        return false;
    }

  private:
    std::function<void()> work_;
};

}  // namespace

void afterFirstPaint(QWidget& window, std::function<void()> work) {
    new FirstPaintWatch(window, std::move(work));
}

}  // namespace tarvesko
