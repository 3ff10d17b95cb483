#include "windows/find/index_steps.h"

#include <QElapsedTimer>

#include "store/finder.h"

namespace {

constexpr qint64 kStepNs = 40'000'000;
constexpr qint64 kMostPerStep = 5000;

}  // namespace

int IndexSteps::step(store::Finder& finder, bool* more) {
  QElapsedTimer step;
  step.start();
  const int error = finder.catchUp(int(m_perStep), more);
  // The next step's size from this one's pace, at most twice as many.
  const qint64 spent = qMax<qint64>(step.nsecsElapsed(), 1);
  const qint64 paced = qMin<qint64>(2 * m_perStep, m_perStep * kStepNs / spent);
  m_perStep = qBound<qint64>(kFewestPerStep, paced, kMostPerStep);
  return error;
}
