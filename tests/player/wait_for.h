// Runs the event loop until `done` holds or the time is up.
#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <functional>

namespace yz {

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace yz
