#pragma once
// What assistive technology (Qt's accessibility bridge, AT-SPI on Linux) learns of the
// toolkit's controls: a role from the control's kind, a name from its text in the current
// language (else its tooltip), its tooltip as the description, and a press action on
// clickable controls. UI thread only.
#include <QAccessible>

namespace uikit {

// Installs the interface factory once per process; later calls do nothing.
void InstallControlAccessibility();

// The accessible role of a toolkit control (a Control or one of its subclasses).
QAccessible::Role ControlRole(const QObject* control);

}  // namespace uikit
