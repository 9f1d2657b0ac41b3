#pragma once

class QWidget;

// A screen reader keeps the states it read of a control while the control was hidden. Qt tells it
// when the control is showing again, but never that it became visible, so the reader goes on
// passing it over, and everything inside it too. A control handed over as a new object is read
// afresh.
namespace AccessibleRenewal {
// Tells assistive tools that the control's object went away and a new one took its place.
void renew(QWidget *control);
// The same for `container` and every visible control inside it.
void renewWithVisibleDescendants(QWidget *container);
} // namespace AccessibleRenewal
